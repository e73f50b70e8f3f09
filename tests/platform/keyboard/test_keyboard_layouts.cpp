/*
 * Checks how X11 key codes and modifier bits become virtual-key codes and Windows-1251 characters
 * in the Russian and English layouts, and how the way back from a character or a Qt key finds a
 * physical key. Large tables give single cases, while loops over the key codes compare whole
 * layouts, with glibc's iconv as an independent judge of the code page. The last tests send keys
 * through the test helper Keys and record what the application receives, so a KeyRecorder has to
 * exist before the first key is sent.
 */
#include "keys.h"
#include "platform/keyboard/keyboard_layouts.h"
#include "platform/text/cp1251.h"

#include <iconv.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

using vexar::KeyboardLayouts;
namespace xmod = vexar::test::xmod;

namespace {

// These are bits of one mask and can be combined with |. They are compared directly with the
// native modifiers of recorded key events.
constexpr std::uint32_t kShift = xmod::Shift, kCaps = xmod::Lock, kCtrl = xmod::Control, kAlt = xmod::Alt,
                        kNum = xmod::NumLock;

// An id that KeyboardLayouts doesn't know is ignored by activate(), so a mistyped one would give
// the Russian layout a new object starts with, without any error.
KeyboardLayouts layoutsWith(const char* id) {
    KeyboardLayouts layouts;
    layouts.activate(QString::fromLatin1(id));
    return layouts;
}

// One Windows-1251 byte as glibc decodes it; a null string for a code the page leaves undefined.
QString iconvDecode(int code) {
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    // Codes from 128 up may turn negative where char is signed, but the byte iconv reads stays the
    // same.
    char in[1] = {char(code)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof(out);
    // iconv moves outPtr past what it wrote, so outPtr - out is the length in bytes. Code 184
    // gives the two UTF-8 bytes of "ё", hence a length of 2. Taking the length from the pointers
    // also makes code 0 a string of one null character, which is not a null string and so isn't
    // mistaken for an undefined code.
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    return result == std::size_t(-1) ? QString() : QString::fromUtf8(out, int(outPtr - out));
}

// Every character a layout types with Shift and Caps Lock in any combination, decoded by glibc.
QString charactersTypedIn(const KeyboardLayouts& layouts) {
    QString typed;
    // X11 key codes lie between 8 and 255, so this covers every possible key, including codes that
    // no key has.
    for (std::uint32_t scanCode = 8; scanCode < 256; ++scanCode) {
        // Control is left out because it would add control codes to the set, and Num Lock because
        // the keypad digits are already typed by the main keys.
        for (const std::uint32_t modifiers : {0u, kShift, kCaps, kShift | kCaps}) {
            const int character = layouts.translate(scanCode, modifiers).character;
            // Zero means that the key types nothing. A character that several keys type, such as
            // the carriage return of both Enter keys, is taken once.
            if (character != 0 && !typed.contains(iconvDecode(character))) {
                typed += iconvDecode(character);
            }
        }
    }
    // Sorting makes the result independent of key order, so it can be compared as a set with an
    // expected string sorted the same way.
    std::sort(typed.begin(), typed.end());
    return typed;
}

// One key event reduced to what the tests compare. The defaulted equality compares field by field,
// which lets QCOMPARE work on whole lists of records.
struct KeyRecord {
    QEvent::Type type;
    std::uint32_t scanCode;
    std::uint32_t modifiers;
    bool autoRepeat;
    bool operator==(const KeyRecord&) const = default;
};

// Watches the whole application the way the trainer's key path does.
class KeyRecorder : public QObject {
  public:
    // A filter on the application object sees events before the object they are sent to does,
    // whichever widget that is. It needs a living QApplication, and QObject's destructor takes the
    // filter off again.
    KeyRecorder() { qApp->installEventFilter(this); }
    QList<KeyRecord> records;

    // Rebuilds the text from the recorded key codes and modifiers alone, so it shows whether the
    // events carry enough to give back what was typed. The layout passed in has to be the one the
    // keys were sent for.
    QString translatedPresses(const KeyboardLayouts& layouts) const {
        QByteArray typed;
        for (const KeyRecord& record : records) {
            const int character = layouts.translate(record.scanCode, record.modifiers).character;
            // Releases translate to the same characters as presses, so counting both would double
            // the text. Shift and other keys without a character drop out through the zero.
            if (record.type == QEvent::KeyPress && character != 0) {
                typed += char(character);
            }
        }
        // The collected bytes are Windows-1251 codes, so they are decoded through that page and
        // not as Latin-1 or UTF-8.
        return vexar::cp1251::decode(typed);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The native codes are kept and not Qt's own key and text, because the layouts
            // translate from physical keys.
            records.append({key->type(), key->nativeScanCode(), key->nativeModifiers(), key->isAutoRepeat()});
        }
        // Returning false lets the event go on to its receiver, so recording doesn't change what
        // is being tested.
        return false;
    }
};

}  // namespace

class TestKeyboardLayouts : public QObject {
    Q_OBJECT

  private slots:
    void translatesPhysicalKeys_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<std::uint32_t>("scanCode");
        QTest::addColumn<std::uint32_t>("modifiers");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("character");

        const QString ru = KeyboardLayouts::kRussian;
        const QString us = KeyboardLayouts::kEnglish;
        // Named fields and plain braces keep the long table readable; the loop below turns it into
        // Qt Test rows.
        struct Row {
            const char* name;
            QString layout;
            std::uint32_t scanCode, modifiers;
            int virtualKey, character;
        };
        // Characters are Windows-1251 codes, with 0 for none. Caps Lock and Shift cancel each
        // other on letters: key 38 in Russian gives 244 "ф" plain, 212 "Ф" with Caps Lock and 244
        // again with both, while the virtual key stays 'A'. Caps Lock leaves digits and signs
        // alone. On the keypad Num Lock decides the virtual key too: key 79 gives 103 and '7' with
        // it, but 36 and no character without it or with Shift added.
        const Row rows[] = {
            {"ru ` key is ё", ru, 49, 0, 192, 184},
            {"ru Shift+` is Ё", ru, 49, kShift, 192, 168},
            {"ru Caps+` is Ё", ru, 49, kCaps, 192, 168},
            {"ru Caps+Shift+` is ё", ru, 49, kCaps | kShift, 192, 184},
            {"ru A key is ф", ru, 38, 0, 'A', 244},
            {"ru Caps+A is Ф", ru, 38, kCaps, 'A', 212},
            {"ru Caps+Shift+A is ф", ru, 38, kCaps | kShift, 'A', 244},
            {"ru Num Lock leaves letters alone", ru, 38, kNum, 'A', 244},
            {"ru Q key is й", ru, 24, 0, 'Q', 233},
            {"ru [ key is х", ru, 34, 0, 219, 245},
            {"ru ] key Shift is Ъ", ru, 35, kShift, 221, 218},
            {"ru ; key is ж", ru, 47, 0, 186, 230},
            {"ru ' key Caps is Э", ru, 48, kCaps, 222, 221},
            {"ru , key is б", ru, 59, 0, 188, 225},
            {"ru . key is ю", ru, 60, 0, 190, 254},
            {"ru Shift+. key is Ю", ru, 60, kShift, 190, 222},
            {"ru / key is full stop", ru, 61, 0, 191, '.'},
            {"ru Shift+/ key is comma", ru, 61, kShift, 191, ','},
            {"ru Caps leaves / key a full stop", ru, 61, kCaps, 191, '.'},
            {"ru \\ key", ru, 51, 0, 220, '\\'},
            {"ru Shift+\\ is slash", ru, 51, kShift, 220, '/'},
            {"ru key left of Z", ru, 94, kShift, 226, '/'},
            {"ru Shift+1 is !", ru, 10, kShift, '1', '!'},
            {"ru Shift+2 is quote", ru, 11, kShift, '2', '"'},
            {"ru Shift+3 is №", ru, 12, kShift, '3', 185},
            {"ru Shift+4 is ;", ru, 13, kShift, '4', ';'},
            {"ru Shift+5 is %", ru, 14, kShift, '5', '%'},
            {"ru Shift+6 is :", ru, 15, kShift, '6', ':'},
            {"ru Shift+7 is ?", ru, 16, kShift, '7', '?'},
            {"ru Shift+8 is *", ru, 17, kShift, '8', '*'},
            {"ru Shift+- is _", ru, 20, kShift, 189, '_'},
            {"ru Shift+= is +", ru, 21, kShift, 187, '+'},
            {"ru Caps leaves digits", ru, 10, kCaps, '1', '1'},
            {"us A key", us, 38, 0, 'A', 'a'},
            {"us Shift+A", us, 38, kShift, 'A', 'A'},
            {"us Caps+A", us, 38, kCaps, 'A', 'A'},
            {"us Caps+Shift+A", us, 38, kCaps | kShift, 'A', 'a'},
            {"us Caps leaves `", us, 49, kCaps, 192, '`'},
            {"us Shift+`", us, 49, kShift, 192, '~'},
            {"us , key", us, 59, 0, 188, ','},
            {"us / key", us, 61, 0, 191, '/'},
            {"us Shift+/ key", us, 61, kShift, 191, '?'},
            {"us Shift+2 is @", us, 11, kShift, '2', '@'},
            {"us Shift+; is :", us, 47, kShift, 186, ':'},
            {"us key left of Z", us, 94, 0, 226, '\\'},
            {"ru Ctrl+A key is 1", ru, 38, kCtrl, 'A', 1},
            {"us Ctrl+Z is 26", us, 52, kCtrl, 'Z', 26},
            {"ru Ctrl+Shift+A key is 1", ru, 38, kCtrl | kShift, 'A', 1},
            {"ru Ctrl+[ key is Esc", ru, 34, kCtrl, 219, 27},
            {"Ctrl+Enter is line feed", ru, 36, kCtrl, 13, 10},
            {"Ctrl+digit types nothing", us, 10, kCtrl, '1', 0},
            {"Ctrl+Shift+6", us, 15, kCtrl | kShift, '6', 30},
            {"ru Alt+A key types nothing", ru, 38, kAlt, 'A', 0},
            {"us Alt+Shift+1 types nothing", us, 10, kAlt | kShift, '1', 0},
            {"Enter", ru, 36, 0, 13, 13},
            {"Shift+Enter", ru, 36, kShift, 13, 13},
            {"keypad Enter", us, 104, 0, 13, 13},
            {"Backspace", ru, 22, 0, 8, 8},
            {"Tab", ru, 23, 0, 9, 9},
            {"Esc", us, 9, 0, 27, 27},
            {"Space", ru, 65, 0, 32, 32},
            {"Shift+Space", ru, 65, kShift, 32, 32},
            {"Delete", ru, 119, 0, 46, 0},
            {"Caps Lock", ru, 66, 0, 20, 0},
            {"left Windows", ru, 133, 0, 91, 0},
            {"right Windows", ru, 134, 0, 92, 0},
            {"Menu", ru, 135, 0, 93, 0},
            {"Num Lock", ru, 77, kNum, 144, 0},
            {"Scroll Lock", ru, 78, 0, 145, 0},
            {"Pause", ru, 127, 0, 19, 0},
            {"Print Screen", ru, 107, 0, 44, 0},
            {"left Alt", ru, 64, 0, 18, 0},
            {"right Alt", ru, 108, 0, 18, 0},
            {"left Shift", ru, 50, 0, 16, 0},
            {"right Shift", ru, 62, 0, 16, 0},
            {"left Ctrl", ru, 37, 0, 17, 0},
            {"right Ctrl", ru, 105, 0, 17, 0},
            {"up", ru, 111, 0, 38, 0},
            {"left", ru, 113, 0, 37, 0},
            {"right", ru, 114, 0, 39, 0},
            {"down", ru, 116, 0, 40, 0},
            {"Home", ru, 110, 0, 36, 0},
            {"End", ru, 115, 0, 35, 0},
            {"Page Up", ru, 112, 0, 33, 0},
            {"Page Down", ru, 117, 0, 34, 0},
            {"Insert", ru, 118, 0, 45, 0},
            {"F1", ru, 67, 0, 112, 0},
            {"F4", ru, 70, 0, 115, 0},
            {"F12", ru, 96, 0, 123, 0},
            {"keypad 7 with Num Lock", ru, 79, kNum, 103, '7'},
            {"keypad 7 without Num Lock is Home", ru, 79, 0, 36, 0},
            {"keypad 7 with Num Lock and Shift is Home", ru, 79, kNum | kShift, 36, 0},
            {"keypad 0 with Num Lock", us, 90, kNum, 96, '0'},
            {"keypad 5 without Num Lock", us, 84, 0, 12, 0},
            {"us keypad separator", us, 91, kNum, 110, '.'},
            {"ru keypad separator", ru, 91, kNum, 110, ','},
            {"keypad separator without Num Lock is Delete", ru, 91, 0, 46, 0},
            {"keypad *", ru, 63, 0, 106, '*'},
            {"keypad -", ru, 82, 0, 109, '-'},
            {"keypad +", ru, 86, 0, 107, '+'},
            {"keypad /", ru, 106, 0, 111, '/'},
            {"no such key", ru, 200, 0, 0, 0},
        };
        for (const Row& row : rows) {
            // The values have to follow the order of the columns above and have exactly their
            // types, which Qt Test checks when the row is filled.
            QTest::newRow(row.name) << row.layout << row.scanCode << row.modifiers << row.virtualKey
                                    << row.character;
        }
    }
    void translatesPhysicalKeys() {
        QFETCH(QString, layout);
        QFETCH(std::uint32_t, scanCode);
        QFETCH(std::uint32_t, modifiers);
        QFETCH(int, virtualKey);
        QFETCH(int, character);

        KeyboardLayouts layouts;
        layouts.activate(layout);
        const vexar::TranslatedKey key = layouts.translate(scanCode, modifiers);
        QCOMPARE(key.virtualKey, virtualKey);
        QCOMPARE(key.character, character);
    }

    void ignoresUnknownLayouts() {
        KeyboardLayouts layouts;
        QCOMPARE(layouts.active(), KeyboardLayouts::kRussian);
        // English is chosen first so that a kept layout can be told from a fall back to Russian,
        // the layout a new object starts with.
        layouts.activate(KeyboardLayouts::kEnglish);
        layouts.activate("0000040C");
        QCOMPARE(layouts.active(), KeyboardLayouts::kEnglish);
        // The reported id could be right while the table in use is not, so a translation is
        // checked as well: key 38 would give 244 in Russian.
        QCOMPARE(layouts.translate(38, 0).character, 'a');
    }

    void cp1251TableAgreesWithIconv() {
        for (int code = 0; code < 256; ++code) {
            const QString expected = iconvDecode(code);
            const QChar ours = vexar::cp1251::toUnicode(code);
            // A code the page leaves undefined, such as 152, has to decode to the replacement
            // character. It has no character to encode again, so the way back is skipped for it.
            if (expected.isNull()) {
                QCOMPARE(ours, QChar(QChar::ReplacementCharacter));
                continue;
            }
            QCOMPARE(QString(ours), expected);
            // Encoding the decoded character has to return the code it started from, which also
            // shows that no two defined codes share a character.
            QCOMPARE(vexar::cp1251::fromUnicode(ours), code);
        }
    }

    void layoutTypesExactlyItsCharacters_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("characters");
        // The characters of Backspace, Tab, Enter and Esc, which these keys type without Control
        // and which therefore belong to both layouts.
        const QString controls = QStringLiteral("\b\t\r\x1b");
        QTest::newRow("Russian") << QString(KeyboardLayouts::kRussian)
                                 << controls + QStringLiteral(" !\"№;%:?*()_+-=\\/.,0123456789") +
                                        QStringLiteral("йцукенгшщзхъфывапролджэячсмитьбюё") +
                                        QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
        QTest::newRow("English") << QString(KeyboardLayouts::kEnglish)
                                 << controls +
                                        QStringLiteral(" `~!@#$%^&*()-_=+[{]}\\|;:'\",<.>/?0123456789") +
                                        QStringLiteral(
                                            "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
    }
    void layoutTypesExactlyItsCharacters() {
        QFETCH(QString, layout);
        QFETCH(QString, characters);
        KeyboardLayouts layouts;
        layouts.activate(layout);
        // Sorted by UTF-16 code unit like the result of charactersTypedIn(), which puts "ё" after
        // "я" and not after "е". Each character may be listed once, since the other side holds no
        // duplicates and the lengths would differ.
        std::sort(characters.begin(), characters.end());
        QCOMPARE(charactersTypedIn(layouts), characters);
    }

    void everyTypedCharacterHasAKey_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("Russian") << QString(KeyboardLayouts::kRussian);
        QTest::newRow("English") << QString(KeyboardLayouts::kEnglish);
    }
    void everyTypedCharacterHasAKey() {
        QFETCH(QString, layout);
        KeyboardLayouts layouts;
        layouts.activate(layout);
        for (std::uint32_t scanCode = 8; scanCode < 256; ++scanCode) {
            // Num Lock is included here to bring in the characters of the keypad, which then have
            // to be found by a key without Num Lock.
            for (const std::uint32_t modifiers : {0u, kShift, kNum}) {
                const int character = layouts.translate(scanCode, modifiers).character;
                if (character == 0) {
                    // A key that types nothing gives no character to look up.
                    continue;
                }
                const std::optional<vexar::KeyStroke> stroke = layouts.keyFor(character);
                QVERIFY2(stroke, qPrintable(QString::number(character)));
                // The characters are compared, not the keys, because several keys may type the
                // same one. In Russian a slash comes from key 106 and from Shift with key 51 or
                // 94, and finding any of them is right. A stroke carries Shift as its sole
                // modifier, so a '7' found from the keypad with Num Lock has to lead to a key that
                // types it without.
                QCOMPARE(layouts.translate(stroke->scanCode, stroke->shift ? kShift : 0).character,
                         character);
            }
        }
        // Zero is the sign for no character, so it must not match the many keys that type nothing.
        QVERIFY(!layouts.keyFor(0));
    }

    void findsScanCodesOfQtKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<std::uint32_t>("scanCode");
        QTest::newRow("A") << int(Qt::Key_A) << 38u;
        QTest::newRow("Z") << int(Qt::Key_Z) << 52u;
        QTest::newRow("1") << int(Qt::Key_1) << 10u;
        // A shifted sign leads to the key it stands on, so "!" gives the same key 10 as "1".
        QTest::newRow("!") << int(Qt::Key_Exclam) << 10u;
        QTest::newRow("*") << int(Qt::Key_Asterisk) << 17u;
        // Of the two keys that carry a slash in the English layout, the main one (61) is expected
        // and not the keypad's 106.
        QTest::newRow("/") << int(Qt::Key_Slash) << 61u;
        QTest::newRow("?") << int(Qt::Key_Question) << 61u;
        QTest::newRow(".") << int(Qt::Key_Period) << 60u;
        QTest::newRow("`") << int(Qt::Key_QuoteLeft) << 49u;
        QTest::newRow("\\") << int(Qt::Key_Backslash) << 51u;
        QTest::newRow("space") << int(Qt::Key_Space) << 65u;
        QTest::newRow("Return") << int(Qt::Key_Return) << 36u;
        // Qt has separate keys for the two Enter keys, so their key codes stay apart: 36 for
        // Return and 104 for Enter.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 104u;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 22u;
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 23u;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 119u;
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << 66u;
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << 77u;
        QTest::newRow("Meta") << int(Qt::Key_Meta) << 133u;
        QTest::newRow("Super R") << int(Qt::Key_Super_R) << 134u;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 135u;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << 64u;
        QTest::newRow("Up") << int(Qt::Key_Up) << 111u;
        QTest::newRow("F4") << int(Qt::Key_F4) << 70u;
        // Cyrillic letters are given by the Unicode value of the capital, here U+0424, and lead to
        // the key that types the letter in the Russian layout.
        QTest::newRow("Cyrillic Ф") << 0x424 << 38u;
        QTest::newRow("Cyrillic Ё") << 0x401 << 49u;
        // Zero stands for a key that isn't found; it is no valid X11 key code.
        QTest::newRow("no key") << int(Qt::Key_Launch0) << 0u;
    }
    void findsScanCodesOfQtKeys() {
        QFETCH(int, qtKey);
        QFETCH(std::uint32_t, scanCode);
        QCOMPARE(KeyboardLayouts::scanCodeForQtKey(qtKey), scanCode);
    }

    // A keyboard with a keymap of its own: the character it gives and the virtual-key code of the key
    // that types it, in the active layout first; the key code it came with plays no part.
    void typesWhatAForeignKeymapGives_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<std::uint32_t>("modifiers");
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<QString>("typed");
        const QString ru = KeyboardLayouts::kRussian;
        const QString en = KeyboardLayouts::kEnglish;
        QTest::newRow("ф on a Russian screen") << ru << "ф" << 0 << 0u << int('A') << "ф";
        // The capital is kept although the modifiers say that Shift is up: the text decides the
        // character, and the modifiers don't change its case.
        QTest::newRow("И, no Shift held") << ru << "И" << 0 << 0u << int('B') << "И";
        QTest::newRow("a on a Russian screen") << ru << "a" << int(Qt::Key_A) << 0u << int('A') << "a";
        // "ж" isn't in the active English layout, so its virtual key 186 comes from the Russian
        // one.
        QTest::newRow("ж on an English screen") << en << "ж" << 0 << 0u << 186 << "ж";
        // The full stop shows why the active layout is asked first: it stands on virtual key 191
        // in Russian and on 190 in English, though the text and the Qt key are the same in both
        // rows.
        QTest::newRow("Russian full stop") << ru << "." << int(Qt::Key_Period) << 0u << 191 << ".";
        QTest::newRow("English full stop") << en << "." << int(Qt::Key_Period) << 0u << 190 << ".";
        QTest::newRow("№") << ru << "№" << 0 << 0u << int('3') << "№";
        QTest::newRow("space") << ru << " " << int(Qt::Key_Space) << 0u << int(' ') << " ";
        // Windows-1251 has this sign but no key of either layout types it, so the character is
        // kept with virtual key 0. The next row's letter isn't in the code page either, so both
        // values are 0.
        QTest::newRow("a sign of neither layout") << ru << "«" << 0 << 0u << 0 << "«";
        QTest::newRow("a letter Windows-1251 lacks") << ru << "é" << 0 << 0u << 0 << "";
        QTest::newRow("Enter") << ru << "\r" << int(Qt::Key_Return) << 0u << 13 << "\r";
        QTest::newRow("Backspace") << ru << "\b" << int(Qt::Key_Backspace) << 0u << 8 << "\b";
        QTest::newRow("Escape") << ru << "\x1b" << int(Qt::Key_Escape) << 0u << 27 << "\x1b";
        QTest::newRow("left arrow") << ru << "" << int(Qt::Key_Left) << 0u << 37 << "";
        QTest::newRow("Ctrl+A gives its control code")
            << en << "\x01" << int(Qt::Key_A) << kCtrl << int('A') << "\x01";
        // Alt takes away the character but leaves the virtual key, as it does for physical keys in
        // translatesPhysicalKeys().
        QTest::newRow("Alt with a letter types nothing")
            << ru << "ф" << int(Qt::Key_A) << kAlt << int('A') << "";
    }
    void typesWhatAForeignKeymapGives() {
        QFETCH(QString, layout);
        QFETCH(QString, text);
        QFETCH(int, qtKey);
        QFETCH(std::uint32_t, modifiers);
        QFETCH(int, virtualKey);
        QFETCH(QString, typed);
        KeyboardLayouts layouts = layoutsWith(qPrintable(layout));
        // Turns on translation by character before translateTyped() is asked, as for a keyboard
        // whose keymap isn't one of the two layouts.
        layouts.setKeysByCharacter(true);
        const vexar::TranslatedKey key = layouts.translateTyped(text, qtKey, modifiers);
        QCOMPARE(key.virtualKey, virtualKey);
        // An empty expectation means character 0. It has to be tested first, because front() may
        // not be called on an empty string.
        QCOMPARE(key.character, typed.isEmpty() ? 0 : vexar::cp1251::fromUnicode(typed.front()));
    }

    void reportsKeysAsXcbDoes_data() {
        QTest::addColumn<std::uint32_t>("scanCode");
        QTest::addColumn<std::uint32_t>("modifiers");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<std::uint32_t>("keysym");
        QTest::addColumn<QString>("text");
        QTest::newRow("a") << 38u << 0u << int(Qt::Key_A) << 0x61u << "a";
        QTest::newRow("Shift+a") << 38u << kShift << int(Qt::Key_A) << 0x41u << "A";
        // The Qt key follows the shifted sign, Key_Exclam and not Key_1, while for letters it
        // stays Key_A and Shift shows in the keysym and the text.
        QTest::newRow("Shift+1") << 10u << kShift << int(Qt::Key_Exclam) << 0x21u << "!";
        QTest::newRow("Enter") << 36u << 0u << int(Qt::Key_Return) << 0xff0du << "\r";
        QTest::newRow("Backspace") << 22u << 0u << int(Qt::Key_Backspace) << 0xff08u << "\b";
        // The report has the text "\x7f" for Delete, although translate() gives no character for
        // the same key.
        QTest::newRow("Delete") << 119u << 0u << int(Qt::Key_Delete) << 0xffffu << "\x7f";
        QTest::newRow("Caps Lock") << 66u << 0u << int(Qt::Key_CapsLock) << 0xffe5u << "";
        QTest::newRow("right Windows") << 134u << 0u << int(Qt::Key_Meta) << 0xffecu << "";
        // Num Lock changes all three values of key 79: Key_7 with the text "7" when it is on,
        // Key_Home without text when it is off.
        QTest::newRow("keypad 7") << 79u << kNum << int(Qt::Key_7) << 0xffb7u << "7";
        QTest::newRow("keypad Home") << 79u << 0u << int(Qt::Key_Home) << 0xff95u << "";
    }
    void reportsKeysAsXcbDoes() {
        QFETCH(std::uint32_t, scanCode);
        QFETCH(std::uint32_t, modifiers);
        QFETCH(int, qtKey);
        QFETCH(std::uint32_t, keysym);
        QFETCH(QString, text);
        // Called on the class and not on an object, so no active layout plays a part in the
        // report.
        const vexar::XcbKeyReport report = KeyboardLayouts::usKeyReport(scanCode, modifiers);
        QCOMPARE(report.qtKey, qtKey);
        QCOMPARE(report.keysym, keysym);
        QCOMPARE(report.text, text);
    }

    void typesTextAsPhysicalKeys() {
        QWidget receiver;
        receiver.setFocusPolicy(Qt::StrongFocus);
        // Shown, activated and given the focus so that there is a widget to take the keys.
        receiver.show();
        QApplication::setActiveWindow(&receiver);
        receiver.setFocus();
        const KeyboardLayouts layouts = layoutsWith(KeyboardLayouts::kRussian);
        vexar::test::Keys keys(layouts);
        KeyRecorder recorder;

        keys.type(QStringLiteral("Иван"));

        const auto press = [](std::uint32_t scanCode, std::uint32_t modifiers = 0) {
            return KeyRecord{QEvent::KeyPress, scanCode, modifiers, false};
        };
        const auto release = [](std::uint32_t scanCode, std::uint32_t modifiers = 0) {
            return KeyRecord{QEvent::KeyRelease, scanCode, modifiers, false};
        };
        // A modifier bit shows the state before the event, as X11 reports it. For "И", Shift (key
        // 50) goes down with no bits set, key 56 goes down and up with kShift, and Shift's own
        // release still carries it. The small letters "в", "а" and "н" are keys 40, 41 and 29
        // without modifiers.
        const QList<KeyRecord> expected = {
            press(50),   press(56, kShift), release(56, kShift), release(50, kShift), press(40),
            release(40), press(41),         release(41),         press(29),           release(29)};
        QCOMPARE(recorder.records, expected);
    }

    void typesWithCapsLockOn() {
        const KeyboardLayouts layouts = layoutsWith(KeyboardLayouts::kRussian);
        vexar::test::Keys keys(layouts);
        KeyRecorder recorder;

        keys.setCapsLock(true);
        // With Caps Lock on, capitals need no Shift and small letters do, while signs keep their
        // usual rule, so the text mixes both kinds.
        const QString text = QStringLiteral("Иванов, ЁЖ ёж: №5.");
        keys.type(text);

        QCOMPARE(recorder.translatedPresses(layouts), text);
        // The first record is already the press for "И", with the Caps Lock bit alone:
        // setCapsLock() sends no key events that the recorder would see.
        QCOMPARE(recorder.records.first().modifiers, kCaps);
        // Each character gives a press and a release, and each that needs Shift adds a press and a
        // release of Shift. The ten are "ванов", the comma, "ёж", the colon and "№", so 18
        // characters give 36 + 20 = 56 records.
        QCOMPARE(recorder.records.size(), 2 * text.size() + 2 * 10);  // ten characters need Shift
    }

    void repeatsAsX11Does() {
        const KeyboardLayouts layouts = layoutsWith(KeyboardLayouts::kEnglish);
        vexar::test::Keys keys(layouts);
        KeyRecorder recorder;

        keys.autoRepeat(38, 2);

        // X11 reports a held key as a release followed by a press, so two repeats give four
        // records. Both kinds carry the auto-repeat mark, which tells them from the key really
        // going up or down.
        const KeyRecord released{QEvent::KeyRelease, 38, 0, true};
        const KeyRecord pressed{QEvent::KeyPress, 38, 0, true};
        QCOMPARE(recorder.records, QList<KeyRecord>({released, pressed, released, pressed}));
    }
};

// This main function creates a QApplication, which the receiving widget and the recorder's event
// filter need.
QTEST_MAIN(TestKeyboardLayouts)
#include "test_keyboard_layouts.moc"
