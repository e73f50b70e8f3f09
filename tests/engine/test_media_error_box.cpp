/*
 * Shows the media error box over a Trainer's window and checks who gets the keys. While the box is
 * up they go to it and the exercise neither counts nor sounds; once it closes, the same keys are
 * judged again. A further message reuses the open box.
 */
#include "engine/media_error_box.h"
#include "exercise_driver.h"
#include "platform/text/cp1251.h"

#include <QMessageBox>
#include <QTest>

using namespace vexar;
using namespace vexar::test;

// The media service's message box over a running level-3 exercise.
class MediaErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void closesWithTheKeyboardAndTheKeysAreNotJudged_data() {
        QTest::addColumn<std::uint32_t>("key");
        // Used only after the box has closed, when the same key is tapped again.
        QTest::addColumn<int>("errorsWithoutTheBox");  // what the key costs on the exercise itself
        QTest::newRow("Enter") << xkey::Enter << 1;
        QTest::newRow("Space") << xkey::Space << 1;
        QTest::newRow("Esc") << xkey::Esc << 0;
    }
    void closesWithTheKeyboardAndTheKeysAreNotJudged() {
        QFETCH(std::uint32_t, key);
        QFETCH(int, errorsWithoutTheBox);
        Trainer trainer;
        ExerciseForm* form = ExerciseDriver(trainer).open(Level::Russian3, QStringLiteral("5"));
        // Fixes the draw before Start uses it. (230 - 33 + 0.5) / 223 is about 0.886; times 223
        // and cut to a whole number that is 197, and 197 + 33 = 230, the Windows-1251 code of ж.
        // The half keeps rounding from slipping to a neighbour.
        trainer.fake.random.values = {(0xE6 - 33 + 0.5) / 223.0};  // ж
        form->startButton->click();
        MediaErrorBox errors(&trainer.screens);

        // The box is modal, yet show() returns while it is still open, so the test can go on and
        // send keys.
        errors.show(QStringLiteral("Не удалось выполнить команду «Play ж230.mp3»: нет файла."));
        QMessageBox* box = errors.box();
        QVERIFY(box && box->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), box);
        // The screen went on: the symbol is set and the Start button is away.
        QCOMPARE(form->targetButton->text(), QStringLiteral("ж"));
        QVERIFY(!form->startButton->isVisible());
        // Taken after Start, so later differences come from the keys alone.
        const LevelStats before = trainer.record[Level::Russian3];
        trainer.fake.sounds.played.clear();

        trainer.keys.tap(key);
        Trainer::settle();

        QVERIFY(!errors.box());
        QCOMPARE(trainer.record[Level::Russian3].errors, before.errors);
        QCOMPARE(trainer.record[Level::Russian3].count, before.count);
        QVERIFY(trainer.fake.sounds.played.isEmpty());
        // Still one command: the key that closed the box started no further playback.
        QCOMPARE(trainer.fake.media.commands.size(), 1);
        // The window has the keyboard back, and the exercise takes keys again, judged as ever.
        QTRY_VERIFY(trainer.screens.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
        trainer.keys.type(QStringLiteral("ж"));
        QCOMPARE(trainer.record[Level::Russian3].count, Int16(before.count + 1));
        // The control: Enter and Space now cost an error each, so their costing nothing before was
        // due to the box.
        trainer.keys.tap(key);
        QCOMPARE(trainer.record[Level::Russian3].errors, Int16(before.errors + errorsWithoutTheBox));
    }

    void aSecondMessageWhileTheBoxIsUpShowsInTheSameBox() {
        Trainer trainer;
        MediaErrorBox errors(&trainer.screens);
        errors.show(QStringLiteral("первое"));
        QMessageBox* box = errors.box();
        errors.show(QStringLiteral("второе"));
        QCOMPARE(errors.box(), box);
        QCOMPARE(box->text(), QStringLiteral("второе"));
        // A letter leaves the box open; Esc then closes it.
        trainer.keys.type(QStringLiteral("ф"));
        QCOMPARE(errors.box(), box);
        trainer.keys.tap(xkey::Esc);
        QVERIFY(!errors.box());
        errors.show(QStringLiteral("третье"));
        QVERIFY(errors.box() && errors.box() != box);
    }
};

QTEST_MAIN(MediaErrorBoxTest)
#include "test_media_error_box.moc"
