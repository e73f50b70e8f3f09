/*
 * Drives running exercise screens with fake keys and checks what the handling around their content
 * does with Caps Lock, the Windows and menu keys, focus, the Start button and Alt+F4. Each test
 * builds its own Trainer, whose fakes record the sounds, pointer moves and clicks that the checks
 * read back. Data rows pair a level with a key, because the same key may cost an error on one
 * level and nothing on another. The recovery tests also make keys or timer changes arrive while a
 * recovery is still under way, and then check that it ended.
 */
#include <QTest>

#include "engine/colors.h"
#include "exercise_driver.h"

using namespace vexar;
using namespace vexar::test;

// QTest keeps column values by their meta-type, so addColumn<Level> and QFETCH need this
// declaration, and it has to stand outside the namespaces.
Q_DECLARE_METATYPE(vexar::Level)

namespace {

// Opens the level, clicks Start and only then clears the sounds, so a test that compares the whole
// list sees just what its own keys played. The driver is a temporary; the form is used after it is
// gone.
ExerciseForm* started(Trainer& trainer, Level level) {
    ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
    form->startButton->click();
    trainer.fake.sounds.played.clear();
    return form;
}

}  // namespace

// The key and focus handling every exercise screen puts around its content.
class KeyboardGuardTest : public QObject {
    Q_OBJECT

  private slots:
    // The second column is a factor: the test expects it once after the first warning and twice
    // after the second, so 0 means that the warning appears but never costs an error.
    void capsLockShowsBlinkingWarningAndCountsOnSymbolLevels_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<int>("errorsPerWarning");
        QTest::newRow("Russian2") << Level::Russian2 << 1;
        QTest::newRow("English1") << Level::English1 << 1;
        QTest::newRow("Russian4") << Level::Russian4 << 0;
        QTest::newRow("English4") << Level::English4 << 0;
    }
    void capsLockShowsBlinkingWarningAndCountsOnSymbolLevels() {
        QFETCH(Level, level);
        QFETCH(int, errorsPerWarning);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level);
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(form->capsLockWarning->isVisibleTo(form));
        QCOMPARE(form->capsLockWarning->text(), QStringLiteral("Нажмите клавишу Caps Lock!"));
        QCOMPARE(trainer.fake.sounds.played, QStringList{"error"});
        QCOMPARE(trainer.record[level].errors, Int16(errorsPerWarning));

        // Two ticks in a row have to give different colours. The first may be either red or
        // yellow, so the test does not fix the colour the blinking starts with.
        ExerciseDriver::tick(form);
        const std::uint32_t first = form->capsLockWarning->backColor();
        ExerciseDriver::tick(form);
        QVERIFY(first != form->capsLockWarning->backColor());
        QVERIFY(first == bgr::kRed || first == bgr::kYellow);

        // With the lock set beforehand, this tap takes the warning away, plays "click2" and leaves
        // the errors as they were. The next tap brings the warning back, so a symbol level goes 1,
        // 1, 2.
        trainer.keys.setCapsLock(true);
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(!form->capsLockWarning->isVisibleTo(form));
        QCOMPARE(trainer.fake.sounds.played.last(), QStringLiteral("click2"));
        QCOMPARE(trainer.record[level].errors, Int16(errorsPerWarning));
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(form->capsLockWarning->isVisibleTo(form));
        QCOMPARE(trainer.record[level].errors, Int16(2 * errorsPerWarning));
    }

    // The point is where the pointer has to be sent during the recovery. It does not follow from
    // the key alone: Menu gives (600, 1) on English1 but (600, 10) on English4.
    void windowsKeysRecover_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("key");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("errors");
        QTest::newRow("Russian3 left Windows") << Level::Russian3 << xkey::SuperL << QPoint(600, 10) << 1;
        QTest::newRow("Russian2 right Windows") << Level::Russian2 << xkey::SuperR << QPoint(600, 10) << 1;
        QTest::newRow("English1 menu key, from the receiver")
            << Level::English1 << xkey::Menu << QPoint(600, 1) << 1;
        QTest::newRow("Russian4 counts nothing") << Level::Russian4 << xkey::SuperL << QPoint(600, 10) << 0;
        QTest::newRow("English4 counts nothing") << Level::English4 << xkey::Menu << QPoint(600, 10) << 0;
        QTest::newRow("Russian5 counts nothing") << Level::Russian5 << xkey::SuperR << QPoint(600, 10) << 0;
    }
    void windowsKeysRecover() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, key);
        QFETCH(QPoint, point);
        QFETCH(int, errors);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level);
        trainer.keys.tap(key);
        // Comparing with a one-element list also demands that the pointer moved just once, while
        // the number of clicks is left open.
        QCOMPARE(trainer.fake.pointer.moves, QList<QPoint>{point});
        QVERIFY(trainer.fake.pointer.clicks > 0);
        QVERIFY(trainer.fake.sounds.played.contains(QStringLiteral("error")));
        QCOMPARE(trainer.record[level].errors, Int16(errors));
        // The interval tells whether a recovery is under way: 1 while it runs, 0 once it has
        // ended.
        QCOMPARE(form->recoveryTimer->interval(), 0);
        // The screen takes keys again: a Caps Lock right after is handled as usual.
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(form->capsLockWarning->isVisibleTo(form));
    }

    // A Windows key that arrives inside a running recovery adds no error of its own and must not
    // keep the first recovery from finishing.
    void secondWindowsKeyDuringRecoveryStillEnds() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian2);
        bool pressedDuringRecovery = false;
        // The first click of the recovery lets a second Windows key arrive while the first still runs.
        QMetaObject::invokeMethod(
            form,
            [&] {
                pressedDuringRecovery = true;
                trainer.keys.tap(xkey::SuperR);
            },
            Qt::QueuedConnection);
        // The call queued above waits for the event loop, which runs inside this tap, so the
        // second key is nested in the handling of the first. Queuing it after the tap would test
        // two separate keys.
        trainer.keys.tap(xkey::SuperL);
        // Without this check the test could pass with no second key sent at all.
        QVERIFY(pressedDuringRecovery);
        // Two keys, one error: the nested one is not counted. The later tap on its own brings the
        // total to 2, which shows that the screen judges Windows keys again.
        QCOMPARE(trainer.record[Level::Russian2].errors, Int16(1));
        QCOMPARE(form->recoveryTimer->interval(), 0);
        trainer.keys.tap(xkey::SuperL);
        QCOMPARE(trainer.record[Level::Russian2].errors, Int16(2));
    }

    // The recovery may not depend on the timer alone, or this tap would never return.
    void recoveryEndsWhenTheFastTimerCannotTick() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian3);
        // Every click stops the fast timer again, so its ten ticks never come.
        trainer.fake.pointer.onClick = [form] { form->recoveryTimer->setInterval(0); };
        trainer.keys.tap(xkey::SuperL);
        // Proves that the handler ran and so really stopped the timer.
        QVERIFY(trainer.fake.pointer.clicks > 0);
        QCOMPARE(trainer.record[Level::Russian3].errors, Int16(1));
        QCOMPARE(form->recoveryTimer->interval(), 0);
        trainer.keys.tap(xkey::CapsLock);
        QVERIFY(form->capsLockWarning->isVisibleTo(form));
    }

    // Bringing up the next symbol must not reset the interval that the recovery is using.
    void aCorrectKeyDuringRecoveryLeavesItsFastTimerRunning() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian2);
        // Copied before the key is sent, because a correct key replaces the symbol on the button.
        const QString target = form->targetButton->text();
        bool typed = false;
        QList<int> intervalsAfterTheKey;
        // The first click of the recovery types the symbol shown, which brings the next one as Start does.
        trainer.fake.pointer.onClick = [&] {
            if (!typed) {
                // Set before typing, so that a click arriving while the key is handled is sampled
                // instead of typing the symbol a second time.
                typed = true;
                trainer.keys.type(target);
            } else {
                intervalsAfterTheKey << form->recoveryTimer->interval();
            }
        };

        trainer.keys.tap(xkey::SuperL);

        QCOMPARE(trainer.record[Level::Russian2].count, Int16(1));
        // An empty list would equal the expected list of length zero, and the next check would
        // pass without a single sample. With three later clicks it expects 1, 1, 1.
        QVERIFY(!intervalsAfterTheKey.isEmpty());
        QCOMPARE(intervalsAfterTheKey, QList<int>(intervalsAfterTheKey.size(), 1));
        QCOMPARE(form->recoveryTimer->interval(), 0);
    }

    // Seven keys on three levels give 21 rows. The two symbol levels count one error for each key,
    // Russian4 none.
    void leaveKeys_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("key");
        QTest::addColumn<int>("errors");
        const std::pair<const char*, std::uint32_t> keys[] = {
            {"Enter", xkey::Enter},   {"Backspace", xkey::Backspace},
            {"Delete", xkey::Delete}, {"Left", xkey::Left},
            {"Up", xkey::Up},         {"Right", xkey::Right},
            {"Down", xkey::Down}};
        for (const auto& [name, key] : keys) {
            // addRow formats the name as printf does, which gives each key a row name of its own,
            // such as "Russian2 Enter".
            QTest::addRow("Russian2 %s", name) << Level::Russian2 << key << 1;
            QTest::addRow("English2 %s", name) << Level::English2 << key << 1;
            QTest::addRow("Russian4 %s", name) << Level::Russian4 << key << 0;
        }
    }
    void leaveKeys() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, key);
        QFETCH(int, errors);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level);
        trainer.keys.tap(key);
        QCOMPARE(trainer.record[level].errors, Int16(errors));
        // The sound goes with the count: it has to be heard where an error is counted and must be
        // missing where none is.
        QCOMPARE(trainer.fake.sounds.played.contains(QStringLiteral("error")), errors > 0);
        // The key must not have left the exercise. The cast is there because QCOMPARE wants both
        // sides to have the same type.
        QCOMPARE(trainer.active(), static_cast<Form*>(form));
    }

    // On Russian2 and English1 the listed Num Lock and Slash keys are stored as 0, while Russian4
    // and English4 keep their codes, 144 and 191. The Space row shows that a symbol level does not
    // zero every key.
    void numLockAndKeyRightOfFullStopStoredAsZeroOnSymbolLevels_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("key");
        QTest::addColumn<int>("stored");
        QTest::newRow("Russian2 Num Lock") << Level::Russian2 << xkey::NumLock << 0;
        QTest::newRow("Russian2 key right of the full stop") << Level::Russian2 << xkey::Slash << 0;
        QTest::newRow("English1 Num Lock") << Level::English1 << xkey::NumLock << 0;
        QTest::newRow("Russian4 Num Lock") << Level::Russian4 << xkey::NumLock << 144;
        QTest::newRow("English4 key right of the full stop") << Level::English4 << xkey::Slash << 191;
        QTest::newRow("Russian2 Space is stored as it is") << Level::Russian2 << xkey::Space << 32;
    }
    void numLockAndKeyRightOfFullStopStoredAsZeroOnSymbolLevels() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, key);
        QFETCH(int, stored);
        Trainer trainer;
        ExerciseForm* form = started(trainer, level);
        trainer.keys.tap(key);
        // The form and the trainee's record each hold the last released key, and the two have to
        // agree.
        QCOMPARE(form->lastReleasedKey(), stored);
        QCOMPARE(int(trainer.record.lastReleasedKey), stored);
    }

    void focusReturnsToTheKeyReceiver() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian2);
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);
        // Focus is moved away on purpose; a key that types nothing, here Shift, is enough to bring
        // it back.
        form->resultButton->setFocus();
        trainer.keys.tap(xkey::ShiftL);
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);

        QTest::mousePress(form->targetButton, Qt::LeftButton);
        QTest::mouseRelease(form->targetButton, Qt::LeftButton);
        // Pending events are handled first, so the check sees where focus comes to rest after the
        // click.
        Trainer::settle();
        QCOMPARE(QApplication::focusWidget(), form->keyReceiver);

        // Russian4 is typed into a box, so there focus returns to typingBox instead of the key
        // receiver.
        ExerciseForm* words = started(trainer, Level::Russian4);
        QCOMPARE(QApplication::focusWidget(), words->typingBox);
        words->resultButton->setFocus();
        trainer.keys.tap(xkey::ShiftL);
        QCOMPARE(QApplication::focusWidget(), words->typingBox);
    }

    void startButtonKeys_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<std::uint32_t>("key");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("sound");
        QTest::newRow("Russian2 Space cancelled") << Level::Russian2 << xkey::Space << false << "";
        QTest::newRow("Russian2 Enter starts") << Level::Russian2 << xkey::Enter << true << "";
        QTest::newRow("Russian2 Alt clicks") << Level::Russian2 << xkey::AltL << false << "click2";
        QTest::newRow("Russian3 Alt silent") << Level::Russian3 << xkey::AltL << false << "";
        QTest::newRow("English1 Space starts") << Level::English1 << xkey::Space << true << "";
        QTest::newRow("English4 Alt does nothing") << Level::English4 << xkey::AltL << false << "";
    }
    void startButtonKeys() {
        QFETCH(Level, level);
        QFETCH(std::uint32_t, key);
        QFETCH(bool, starts);
        QFETCH(QString, sound);
        Trainer trainer;
        // Opened without started(), because the Start button has to be still on the screen.
        ExerciseForm* form = ExerciseDriver(trainer).open(level, QStringLiteral("5"));
        trainer.keys.tap(xkey::CapsLock);  // shows the warning, so that Alt can hide it
        form->startButton->setFocus();
        trainer.fake.sounds.played.clear();
        // Pressed and not released: the effect has to come with the key going down.
        trainer.keys.press(key);
        // A hidden Start button is the sign that the exercise began.
        QCOMPARE(form->startButton->isVisibleTo(form), !starts);
        if (!sound.isEmpty()) {
            QCOMPARE(trainer.fake.sounds.played, QStringList{sound});
        }
        if (key == xkey::AltL) {
            // Alt hides the warning on Russian2 and Russian3; on English4 it has to stay.
            QCOMPARE(form->capsLockWarning->isVisibleTo(form), level == Level::English4);
        }
    }

    void altF4_data() {
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Russian2 refuses") << Level::Russian2 << false;
        QTest::newRow("Russian4 refuses") << Level::Russian4 << false;
        QTest::newRow("Russian3 closes") << Level::Russian3 << true;
        QTest::newRow("English3 closes") << Level::English3 << true;
    }
    void altF4() {
        QFETCH(Level, level);
        QFETCH(bool, closes);
        Trainer trainer;
        ExerciseDriver driver(trainer);
        ExerciseForm* form = started(trainer, level);
        // Moves the clock on, so that a tick counter of 0 after reopening shows a fresh exercise.
        ExerciseDriver::tick(form, 3);
        trainer.keys.press(xkey::AltL);
        trainer.keys.tap(xkey::F4, xmod::Alt);
        // The release still carries the Alt modifier, since Alt is held until this event is done.
        trainer.keys.release(xkey::AltL, xmod::Alt);
        Trainer::settle();
        if (!closes) {
            QCOMPARE(trainer.active(), static_cast<Form*>(form));
            return;
        }
        QCOMPARE(trainer.active(), static_cast<Form*>(driver.title()));
        // The closed screen is gone from the driver, so the old form pointer is not used from here
        // on.
        QVERIFY(!driver.form(level));
        ExerciseForm* again = driver.open(level, QStringLiteral("5"));
        QVERIFY(again);
        QCOMPARE(again->tickCounter, 0.0);
    }

    void autoRepeatedKeysAreKeyDowns() {
        Trainer trainer;
        ExerciseForm* form = started(trainer, Level::Russian4);
        // One press and three repeats make four letters; the release adds none.
        trainer.keys.press(38);  // ф
        trainer.keys.autoRepeat(38, 3);
        trainer.keys.release(38);
        QCOMPARE(form->typingBox->text(), QStringLiteral("фффф"));
    }
};

QTEST_MAIN(KeyboardGuardTest)
#include "test_keyboard_guard.moc"
