/*
 * Drives the results screen with simulated clicks and keys, from the title screen to the end of
 * the program, and checks what the pupil sees, hears, prints and leaves in the log. Every test
 * gets a fresh trainer with a fake clock, printer and sound list, and usually goes the same way:
 * type a surname, open the results, press exit, which sends the record to the log in the
 * background, then answer the question about printing. Because the log answers later, the tests
 * wait for it before reading the file or expecting a message. Blocked folders and an unread pipe
 * stand in for a log that fails or hangs.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

#include "platform/sound/sound_names.h"
#include "platform/text/cp1251.h"
#include "results/log_spool.h"
#include "results/record_format.h"
#include "results/results_screen.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;
using namespace vexar::test;

// Makes the outcome known to Qt's type system, so it can be stored in a test table column and
// fetched from it again. It has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(vexar::PrintOutcome)

// The results screen as a pupil reaches it from the title screen: the greeting, the way back, and
// the way out through the results log and the printout.
class TestResultsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Trainer> trainer_;
    // Taken from the current trainer in init, so it is good for one test only.
    TitleScreen* title_ = nullptr;

    // Returns the fake's own list, not a copy, so clearing it here makes later checks see only the
    // sounds played afterwards.
    QStringList& played() { return trainer_->fake.sounds.played; }

    // Keys go to the control that has the focus, so the box is focused first. Typing adds to the
    // text already there; a test that changes the surname has to delete the old one itself.
    void typeSurname(const QString& surname) {
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.type(surname);
    }

    // Works only from the title screen, whose button it clicks. The sounds of that click are
    // thrown away, so a test finds only what the results screen plays.
    ResultsScreen* showResults() {
        QTest::mouseClick(title_->resultsButton, Qt::LeftButton);
        played().clear();
        return trainer_->screen<ResultsScreen>(ScreenId::Results);
    }

    // A finished run of the second Russian level, as its exercise screen leaves it in the record.
    void workSecondRussianLevel() {
        // The numbers agree with one another: 150 characters in 120 seconds make a speed of 75 a
        // minute. The tests fill the record before they open the results, as a real run would.
        LevelStats& stats = trainer_->record[Level::Russian2];
        stats.count = 150;
        stats.errors = 3;
        stats.seconds = 120;
        stats.speed = 75;
    }

    // Built from the fake clock with the same formatter as the record, so the expected beginning
    // of a record does not depend on the real time.
    QString dateTime() const { return dateTimeItem(trainer_->fake.clock.moment); }

    // What the log holds once it has answered the last record.
    QByteArray logContents() {
        // The record is written on another thread. Reading without this wait could find the file
        // missing or half filled.
        trainer_->waitForLog();
        QFile log(trainer_->logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // Alt+F4 on the focused control, or the window manager's close of the window.
    void requestClose(bool byKeys) {
        if (byKeys) {
            // Alt is pressed and released around F4 as on a real keyboard, so the screen sees the
            // whole sequence and no modifier stays down for the next keys.
            trainer_->keys.press(xkey::AltL);
            trainer_->keys.tap(xkey::F4, xmod::Alt);
            trainer_->keys.release(xkey::AltL, xmod::Alt);
        } else {
            trainer_->screens.close();
        }
        // Lets the pending events run, so that a close which was accepted by mistake would have
        // taken effect before the caller checks.
        Trainer::settle();
    }

    // The state after exit: the two ways onward are gone and only the question with its answers
    // remains, so the exit button cannot send a second record.
    void verifyOnlyYesAndNoLeft(const ResultsScreen* results) {
        QVERIFY(!results->backToStartButton->isVisible());
        QVERIFY(!results->exitButton->isVisible());
        QVERIFY(results->printQuestion->isVisible());
        QVERIFY(results->yesButton->isVisible());
        QVERIFY(results->noButton->isVisible());
    }

    // Lets the thread caught in the pipe's opening go, so that it ends with the test.
    void releaseHungLog() {
        // Opening the reading end with O_NONBLOCK returns at once, and its presence lets the
        // writer blocked in its own opening continue.
        const int reader = ::open(QFile::encodeName(trainer_->logPath).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        // The reading end stays open until the record is through. Closed earlier, it would leave
        // the writer with a pipe without a reader, and the write would fail instead of finishing.
        QTRY_COMPARE(trainer_->log.progress(), BackgroundLog::Progress::written);
        ::close(reader);
    }

  private slots:
    // Runs before every test and every table row, so no surname, record or screen state passes
    // from one to the next.
    void init() {
        trainer_ = std::make_unique<Trainer>();
        title_ = trainer_->screen<TitleScreen>(ScreenId::Title);
        QVERIFY(title_);
    }

    void cleanup() {
        // The log's folder may have been replaced by a plain file, which the folder's own removal
        // leaves behind.
        const QString folder = trainer_->folder.path();
        // Done before the trainer is released, while its folder path can still be asked for. In
        // the usual case the path is a folder and is left to its owner.
        if (QFileInfo(folder).isFile()) {
            QFile::remove(folder);
        }
        trainer_.reset();
    }

    // Only the last character counts, and only as a small letter: а or я gives the feminine form,
    // everything else the masculine. Capitals and a trailing space therefore fall to the
    // masculine, and so does an empty surname. Two spaces stand between the greeting and the name
    // in every row.
    void greetsBySurnameEnding_data() {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("ends in а") << "Иванова"
                                   << "Уважаемая  Иванова!";
        QTest::newRow("ends in я") << "Илья"
                                   << "Уважаемая  Илья!";
        QTest::newRow("surname and name") << "Петрова Анна"
                                          << "Уважаемая  Петрова Анна!";
        QTest::newRow("consonant") << "Иванов"
                                   << "Уважаемый  Иванов!";
        QTest::newRow("capital А") << "ИВАНОВА"
                                   << "Уважаемый  ИВАНОВА!";
        QTest::newRow("capital Я") << "ИЛЬЯ"
                                   << "Уважаемый  ИЛЬЯ!";
        QTest::newRow("trailing space") << "Иванова "
                                        << "Уважаемый  Иванова !";
        QTest::newRow("no surname") << ""
                                    << "Уважаемый  !";
    }

    void greetsBySurnameEnding() {
        QFETCH(QString, surname);
        QFETCH(QString, greeting);
        typeSurname(surname);

        const ResultsScreen* results = showResults();

        QCOMPARE(results->greetingLabel->caption(), greeting);
    }

    void beforeAnyExerciseEveryLevelLineIsEmpty() {
        const ResultsScreen* results = showResults();

        QCOMPARE(trainer_->active(), results);
        QCOMPARE(results->heading->caption(), QStringLiteral("Результаты работы"));
        // A level without a finished run has an empty caption, not a line of zeros.
        for (Level level : kAllLevels) {
            QCOMPARE(results->resultLabel(level)->caption(), QString());
        }
        QVERIFY(results->backToStartButton->isVisible());
        QVERIFY(results->exitButton->isVisible());
        QVERIFY(!results->printQuestion->isVisible());
        QVERIFY(!results->yesButton->isVisible());
        QVERIFY(!results->noButton->isVisible());
    }

    void backToStartClearsTheGradeButKeepsTheLines() {
        ResultsScreen* results = showResults();
        // The captions and pictures are set by hand, so the test does not depend on an exercise
        // having been worked and can tell exactly what going back clears.
        results->resultLabel(Level::English2)->setCaption(QStringLiteral("Ан2: зн 10"));
        results->gradeText->setCaption(QStringLiteral("Отлично!"));
        results->goodGradePicture->show();
        results->poorGradePicture->show();

        QTest::mouseClick(results->backToStartButton, Qt::LeftButton);

        QCOMPARE(trainer_->active(), title_);
        // value(0) gives an empty string when nothing was played, so a missing sound fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(played().value(0), QString::fromUtf8(sound::kClick));
        QCOMPARE(results->gradeText->caption(), QString());
        // The results screen is no longer the active one here, so isVisible could be false for
        // that reason alone. isHidden reads the picture's own state.
        QVERIFY(results->goodGradePicture->isHidden());
        QVERIFY(results->poorGradePicture->isHidden());
        QCOMPARE(results->resultLabel(Level::English2)->caption(), QStringLiteral("Ан2: зн 10"));
    }

    void greetingStaysAsFirstShownWhileTheLogTakesTheNewSurname() {
        typeSurname(QStringLiteral("Петрова"));
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->backToStartButton, Qt::LeftButton);
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        // Seven strokes, one for each letter of the surname typed first.
        for (int i = 0; i < 7; ++i) {
            trainer_->keys.tap(xkey::Backspace);
        }
        trainer_->keys.type(QStringLiteral("Иванов"));

        // The same screen object comes back on the second visit, which is why its greeting is
        // still the first one, while the record takes the surname from the title screen at exit.
        QCOMPARE(showResults(), results);
        QCOMPARE(results->greetingLabel->caption(), QStringLiteral("Уважаемая  Петрова!"));

        QTest::mouseClick(results->exitButton, Qt::LeftButton);
        QVERIFY(logContents().startsWith(cp1251::encode(dateTime() + QStringLiteral("Иванов\r\n"))));
    }

    void exitAppendsTheLogAndAsksAboutPrinting() {
        typeSurname(QStringLiteral("Иванов"));
        workSecondRussianLevel();
        ResultsScreen* results = showResults();

        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        // Exactly one click sound is expected: the list was emptied when the results were opened.
        QCOMPARE(played(), QStringList{sound::kClick});
        verifyOnlyYesAndNoLeft(results);
        QCOMPARE(results->printQuestion->caption(), QStringLiteral("Хотите напечатать результаты?"));
        QVERIFY(results->notesLabel->isHidden());
        const QByteArray log = logContents();
        QVERIFY2(log.startsWith(cp1251::encode(dateTime() + QStringLiteral("Иванов\r\n"))), log.constData());
        // In the log a level's line starts after CR LF with one space. The printed version of the
        // same record has neither.
        QVERIFY(log.contains(cp1251::encode(QStringLiteral("\r\n Ру2: зн 150 ош 3 вр 120 сек"))));
        QVERIFY(log.endsWith("\r\n"));
    }

    void aLogThatCannotBeWrittenIsToldAndStillOffersThePrintout() {
        const QString folder = trainer_->folder.path();
        // The folder is replaced by a plain file after the trainer has started, so nothing can be
        // created below that path any more; cleanup removes the file again.
        QVERIFY(QDir(folder).removeRecursively());
        QFile plain(folder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        typeSurname(QStringLiteral("Иванов"));
        ResultsScreen* results = showResults();

        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        // Neither the log's folder nor the spool beside it can be written: the record is lost, and
        // the pupil is told.
        QTRY_VERIFY(results->notesLabel->isVisible());
        const QString message = results->notesLabel->caption();
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось записать результаты в файл")),
                 qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(trainer_->logPath)), qPrintable(message));
        verifyOnlyYesAndNoLeft(results);
    }

    void aLogThatRefusesTheRecordLeavesItInTheSpool() {
        QVERIFY(QDir().mkpath(trainer_->logPath));  // a folder where the file should be
        typeSurname(QStringLiteral("Иванов"));
        ResultsScreen* results = showResults();

        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        QTRY_VERIFY(results->notesLabel->isVisible());
        QCOMPARE(results->notesLabel->caption(),
                 QStringLiteral("Файл %1 сейчас недоступен (на месте файла стоит папка с тем же именем): "
                                "результаты сохранены на этом компьютере и будут дописаны в него при "
                                "следующем запуске программы.")
                     .arg(QDir::toNativeSeparators(trainer_->logPath)));
        // The spool is opened a second time from its folder, which shows that the record is really
        // on disk and not just held in the running program.
        const std::vector<LogSpool::Entry> spooled =
            LogSpool(trainer_->folder.filePath(QStringLiteral("spool"))).entries();
        // The size is checked first: a failed comparison ends the test before the first entry is
        // touched.
        QCOMPARE(spooled.size(), std::size_t(1));
        // No exercise was worked, so the record is just its first line. It is stored as the same
        // bytes the log would have received, along with the path it is meant for.
        QCOMPARE(spooled[0].record, cp1251::encode(dateTime() + QStringLiteral("Иванов\r\n")));
        QCOMPARE(spooled[0].logPath, trainer_->logPath);
        verifyOnlyYesAndNoLeft(results);
    }

    // A log on a share that hangs (here a pipe nobody reads, whose opening blocks the same way): the
    // question comes at once, the screens go on answering, and past the time limit the pupil is told
    // that the record waits on this computer.
    void aHungLogHoldsNothingUpAndIsToldAfterItsTimeLimit() {
        // Opening a pipe for writing blocks until somebody opens it for reading. The pipe is made
        // before the exit click, so the background thread finds it in place of the log.
        QCOMPARE(::mkfifo(QFile::encodeName(trainer_->logPath).constData(), 0600), 0);
        typeSurname(QStringLiteral("Иванов"));
        ResultsScreen* results = showResults();

        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        verifyOnlyYesAndNoLeft(results);
        QVERIFY(results->notesLabel->isHidden());
        // The question is already on the screen while the write is still under way, so the click
        // did not wait for the log.
        QCOMPARE(trainer_->log.progress(), BackgroundLog::Progress::writing);
        // The two seconds beyond the limit leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(results->notesLabel->isVisible(), BackgroundLog::kTimeLimitMs + 2000);
        const QString message = results->notesLabel->caption();
        QVERIFY2(message.contains(QStringLiteral("(он не ответил за 5 секунд): результаты сохранены на этом "
                                                 "компьютере")),
                 qPrintable(message));
        // The record is in the spool although its writer is still stuck, so it would survive the
        // program ending now.
        QCOMPARE(LogSpool(trainer_->folder.filePath(QStringLiteral("spool"))).entries().size(),
                 std::size_t(1));

        // The pupil has already been told where the record is, so the answer ends the program at
        // once, unlike in the next test, where it comes before the time limit.
        QTest::mouseClick(results->noButton, Qt::LeftButton);
        QVERIFY(trainer_->screens.isEnding());
        releaseHungLog();
    }

    // "Нет" while the record is on its way: the program says what it waits for, and ends once the log
    // has answered or, past the time limit, once the pupil has read that the record is kept here.
    void noWaitsForTheLogWithinItsTimeLimit() {
        QCOMPARE(::mkfifo(QFile::encodeName(trainer_->logPath).constData(), 0600), 0);
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        QTest::mouseClick(results->noButton, Qt::LeftButton);

        // The answer is taken but held back: the buttons vanish so that it cannot be given twice,
        // and the end waits for the log.
        QVERIFY(!trainer_->screens.isEnding());
        QVERIFY(results->yesButton->isHidden());
        QVERIFY(results->noButton->isHidden());
        QCOMPARE(results->notesLabel->caption(), QStringLiteral("Результаты записываются…"));
        // Past the limit the pupil reads where the record went, and then the program ends.
        QTRY_VERIFY_WITH_TIMEOUT(results->notesLabel->caption().contains(QStringLiteral("сейчас недоступен")),
                                 BackgroundLog::kTimeLimitMs + 2000);
        // The program must not end in the same moment as the message appears, or nobody could read
        // it. The end has to follow within five seconds.
        QVERIFY(!trainer_->screens.isEnding());
        QTRY_VERIFY_WITH_TIMEOUT(trainer_->screens.isEnding(), 5000);
        releaseHungLog();
    }

    void noEndsTheProgram() {
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->exitButton, Qt::LeftButton);
        // Drops the exit click's sound, so that the comparison below is about the answer alone.
        played().clear();

        QTest::mouseClick(results->noButton, Qt::LeftButton);

        QCOMPARE(played(), QStringList{sound::kClick});
        // The record may still be on its way when the answer comes, so the end is awaited and not
        // expected at once.
        QTRY_VERIFY(trainer_->screens.isEnding());
        QVERIFY(trainer_->fake.printer.lines.isEmpty());
    }

    void yesPrintsTheResultsOnA5() {
        typeSurname(QStringLiteral("Иванов"));
        workSecondRussianLevel();
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->exitButton, Qt::LeftButton);
        played().clear();

        QTest::mouseClick(results->yesButton, Qt::LeftButton);

        const FakePrinter& printer = trainer_->fake.printer;
        QCOMPARE(played(), QStringList{sound::kClick});
        // The size code the printer is expected to receive for A5, the paper the pupil is then
        // asked to insert.
        QCOMPARE(printer.paperSize, 11);
        QCOMPARE(printer.lines.size(), 2);
        QCOMPARE(printer.lines[0], QStringLiteral("Результаты работы на клавиатурном тренажёре"));
        // The record goes to the printer as one line without breaks, so the level follows the
        // surname directly.
        QVERIFY2(
            printer.lines[1].startsWith(dateTime() + QStringLiteral("ИвановРу2: зн 150 ош 3 вр 120 сек")),
            qPrintable(printer.lines[1]));
        QVERIFY(printer.finished);
        QCOMPARE(results->printQuestion->caption(),
                 QStringLiteral("Вставьте в принтер лист А5 и подтвердите печать"));
        // Once the answer is given both buttons go, so the same results cannot be printed twice.
        QVERIFY(results->yesButton->isHidden());
        QVERIFY(results->noButton->isHidden());
        QTRY_VERIFY(trainer_->screens.isEnding());
    }

    // The outcomes are filled in by position. With only a path in the second place the message
    // says that no printer was found and names the file; with the refusal in the fourth place as
    // well, that text takes the place of the first sentence. A text in the third place is shown as
    // it stands, whether the first value is true or false.
    void aPrintoutThatMissedThePrinterIsToldBeforeTheEnd_data() {
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::addColumn<QString>("message");
        const QString pdf = QStringLiteral("/home/pupil/vexa-2026-12-20-090507.pdf");
        const QString refused = QStringLiteral("Принтер «Кабинет 12» не принял задание.");
        QTest::newRow("written to a PDF")
            << PrintOutcome{false, pdf, {}, {}}
            << QStringLiteral("Принтер не найден. Результаты сохранены в файл %1").arg(pdf);
        QTest::newRow("nothing written")
            << PrintOutcome{false, {}, QStringLiteral("Печать не удалась: нет места на диске."), {}}
            << QStringLiteral("Печать не удалась: нет места на диске.");
        QTest::newRow("refused, written to a PDF")
            << PrintOutcome{false, pdf, {}, refused}
            << refused + QStringLiteral(" Результаты сохранены в файл %1").arg(pdf);
        QTest::newRow("refused by the printer")
            << PrintOutcome{true, QStringLiteral("Кабинет 12"), refused, {}} << refused;
    }

    void aPrintoutThatMissedThePrinterIsToldBeforeTheEnd() {
        QFETCH(PrintOutcome, outcome);
        QFETCH(QString, message);
        // The fake printer's answer has to be in place before "yes" is clicked, since the message
        // is expected right after that click.
        trainer_->fake.printer.outcome = outcome;
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->exitButton, Qt::LeftButton);

        QTest::mouseClick(results->yesButton, Qt::LeftButton);

        QVERIFY(results->notesLabel->isVisible());
        QCOMPARE(results->notesLabel->caption(), message);
        QVERIFY(!trainer_->screens.isEnding());  // the pupil is given time to read it
    }

    void closeRequestsAreRefusedSoEveryRunLeavesOneRecord_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("Alt+F4") << true;
        QTest::newRow("the window's close") << false;
    }

    // A close is tried twice, before the exit button and while the question stands. Before it,
    // closing would lose the record; after it, closing would skip the answer. Both times the
    // screen must stay as it was.
    void closeRequestsAreRefusedSoEveryRunLeavesOneRecord() {
        QFETCH(bool, byKeys);
        typeSurname(QStringLiteral("Иванов"));
        workSecondRussianLevel();
        ResultsScreen* results = showResults();
        // A caption set by hand serves as a marker: it would be lost if the refused close rebuilt
        // or cleared the screen.
        results->resultLabel(Level::Russian2)->setCaption(QStringLiteral("Ру2: зн 150"));

        requestClose(byKeys);
        QCOMPARE(trainer_->active(), results);
        QTest::mouseClick(results->exitButton, Qt::LeftButton);
        requestClose(byKeys);

        QCOMPARE(trainer_->active(), results);
        QCOMPARE(results->resultLabel(Level::Russian2)->caption(), QStringLiteral("Ру2: зн 150"));
        verifyOnlyYesAndNoLeft(results);
        QVERIFY(!trainer_->screens.isEnding());
        // Counts the record's beginning in the whole log, so both a lost record and one written
        // twice would fail.
        QCOMPARE(logContents().count(cp1251::encode(dateTime() + QStringLiteral("Иванов"))), 1);
    }

    void aCloseRequestDoesNotCancelTheEndAfterAPdf() {
        // The fourth value is left out and stays empty, so this is the plain case of a PDF written
        // because no printer was found.
        trainer_->fake.printer.outcome = PrintOutcome{false, QStringLiteral("/tmp/vexa.pdf"), QString()};
        ResultsScreen* results = showResults();
        QTest::mouseClick(results->exitButton, Qt::LeftButton);
        QTest::mouseClick(results->yesButton, Qt::LeftButton);

        // Both kinds of close arrive while the message is being shown. They must neither end the
        // program early nor stop the end that is already due.
        requestClose(true);
        requestClose(false);

        QCOMPARE(trainer_->active(), results);
        QVERIFY(results->notesLabel->isVisible());
        // The end comes about six seconds after the answer.
        QTRY_VERIFY_WITH_TIMEOUT(trainer_->screens.isEnding(), 8000);
    }
};

// Widgets, focus and mouse clicks need the full application object, unlike the log tests, which
// run without one.
QTEST_MAIN(TestResultsScreen)
#include "test_results_screen.moc"
