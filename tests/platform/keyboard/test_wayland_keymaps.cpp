// Which keymaps the Wayland module takes for a PC keyboard's: those of hardware keyboards of any
// country, as a compositor sends them (compiled and written out whole), and not one a typing tool or
// an on-screen keyboard makes of the characters it needs.
#include <xkbcommon/xkbcommon.h>
#include <QTest>
#include <memory>
#include <string>

#include "modules/wayland/keymaps.h"
#include "platform/files/module_loader.h"

namespace {

// A keymap written out as a compositor sends it to its clients.
std::string sentKeymap(xkb_keymap* keymap) {
    std::unique_ptr<char, decltype(&free)> text(xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1),
                                                free);
    xkb_keymap_unref(keymap);
    return text ? std::string(text.get()) : std::string();
}

std::string keymapOfLayouts(const char* layouts) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", layouts, "", ""};
    std::string text = sentKeymap(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    xkb_context_unref(context);
    return text;
}

// The characters a tool needed, each on the next free key code from 9 on: the way typing tools and
// on-screen keyboards build their keymaps.
std::string keymapOfCharacters(const QString& characters) {
    std::string keycodes = "xkb_keycodes \"typed\" { minimum = 8; maximum = 255;";
    std::string symbols = "xkb_symbols \"typed\" {";
    for (int i = 0; i < characters.size(); ++i) {
        char keysym[16];
        std::snprintf(keysym, sizeof keysym, "U%04X", characters.at(i).unicode());
        keycodes += " <K" + std::to_string(i) + "> = " + std::to_string(9 + i) + ";";
        symbols += " key <K" + std::to_string(i) + "> { [ " + keysym + " ] };";
    }
    const std::string text = "xkb_keymap { " + keycodes +
                             " }; xkb_types \"typed\" { include \"complete\" }; " +
                             "xkb_compatibility \"typed\" { include \"complete\" }; " + symbols + " }; };";
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    std::string sent = sentKeymap(xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
    xkb_context_unref(context);
    return sent;
}

}  // namespace

class WaylandKeymapsTest : public QObject {
    Q_OBJECT

  private slots:
    void tellsPcKeyboardsFromOthers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("pcKeyboard");
        QTest::newRow("US") << "layouts:us" << true;
        QTest::newRow("Russian") << "layouts:ru" << true;
        QTest::newRow("US and Russian") << "layouts:us,ru" << true;
        QTest::newRow("German (QWERTZ)") << "layouts:de" << true;
        QTest::newRow("French (AZERTY)") << "layouts:fr" << true;
        QTest::newRow("a surname's letters") << "characters:Иванов" << false;
        // Even a keymap that happens to hold every letter of the alphabet keeps none at its place.
        QTest::newRow("the whole Russian alphabet")
            << "characters:" + QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё") << false;
        QTest::newRow("not a keymap") << "text:xkb_keymap {" << true;
    }

    void tellsPcKeyboardsFromOthers() {
        QFETCH(QString, kind);
        QFETCH(bool, pcKeyboard);
        const auto isPcKeyboard = reinterpret_cast<KeymapIsPcKeyboardFunction>(
            vexar::moduleFunction("vexar_wayland", "vexarKeymapIsPcKeyboard"));
        QVERIFY(isPcKeyboard);
        const QString what = kind.section(':', 1);
        std::string text;
        if (kind.startsWith("layouts:")) {
            text = keymapOfLayouts(qPrintable(what));
        } else if (kind.startsWith("characters:")) {
            text = keymapOfCharacters(what);
        } else {
            text = what.toStdString();
        }
        QVERIFY(!text.empty());
        // The compositor's size counts the closing zero byte.
        QCOMPARE(isPcKeyboard(text.c_str(), text.size() + 1), pcKeyboard);
    }
};

QTEST_MAIN(WaylandKeymapsTest)
#include "test_wayland_keymaps.moc"
