// Keys from a keyboard with a keymap of its own (an on-screen keyboard, a virtual one such as a
// typing tool's) through the real key path to the title screen: its key codes are numbered in the
// order the characters were first needed, as such keymaps number them, and stand for no place on a
// keyboard; what the boxes get is the character the keymap gave.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;
using namespace vexar::test;

namespace {

// One key of such a keyboard as the toolkit reports it: the key code the keymap gave the character,
// its Qt key and its text; no modifier is held.
struct ForeignKey {
    std::uint32_t keycode;
    int qtKey;
    QString text;
};

void tap(const ForeignKey& key) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key.qtKey, Qt::NoModifier, key.keycode, 0, 0, key.text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
}

// The characters of `text` on key codes 9, 10 … in the order each first appears.
QList<ForeignKey> keysTyping(const QString& text) {
    QList<ForeignKey> keys;
    QString numbered;
    for (const QChar ch : text) {
        if (!numbered.contains(ch)) {
            numbered += ch;
        }
        keys.append({std::uint32_t(9 + numbered.indexOf(ch)), QChar(ch).toUpper().unicode(), QString(ch)});
    }
    return keys;
}

}  // namespace

class KeymapCharactersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Trainer> trainer_;
    TitleScreen* title_ = nullptr;

  private slots:
    void init() {
        trainer_ = std::make_unique<Trainer>();
        trainer_->fake.layouts.setKeysByCharacter(true);
        title_ = trainer_->screen<TitleScreen>(ScreenId::Title);
        QVERIFY(title_);
    }

    void cleanup() { trainer_.reset(); }

    // The box's own rules judge the characters as they judge a PC keyboard's.
    void surnameIsWhatTheKeymapTypes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("surname") << QStringLiteral("Иванов") << QStringLiteral("Иванов");
        QTest::newRow("surname and name") << QStringLiteral("Петрова Анна") << QStringLiteral("Петрова Анна");
        QTest::newRow("capital and small yo") << QStringLiteral("Ёлкин ёжик") << QStringLiteral("Ёлкин ёжик");
        QTest::newRow("number sign kept, digit dropped") << QStringLiteral("№5") << QStringLiteral("№");
    }

    void surnameIsWhatTheKeymapTypes() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        for (const ForeignKey& key : keysTyping(typed)) {
            tap(key);
        }
        QCOMPARE(title_->surnameBox->text(), kept);
        QCOMPARE(trainer_->record.surname, kept);
    }

    // Tab, Backspace and the digits of such a keyboard act as a PC keyboard's.
    void namedKeysKeepTheirMeaning() {
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        tap({9, Qt::Key_Tab, QStringLiteral("\t")});
        QCOMPARE(QApplication::focusWidget(), title_->minutesBox);
        tap({10, Qt::Key_1, QStringLiteral("1")});
        tap({11, Qt::Key_2, QStringLiteral("2")});
        tap({12, Qt::Key_Backspace, QStringLiteral("\b")});
        tap({13, Qt::Key_5, QStringLiteral("5")});
        QCOMPARE(title_->minutesBox->text(), QStringLiteral("15"));
    }

    // Back on a PC keyboard the key codes are places again: the A key types ф on the Russian title.
    void aPcKeyboardTypesByPlaceAgain() {
        trainer_->fake.layouts.setKeysByCharacter(false);
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.tap(38);
        QCOMPARE(title_->surnameBox->text(), QStringLiteral("ф"));
    }
};

QTEST_MAIN(KeymapCharactersTest)
#include "test_keymap_characters.moc"
