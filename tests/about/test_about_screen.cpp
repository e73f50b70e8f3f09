/*
 * Checks the wording and spacing of the About text, and how its page is opened and left. The text
 * tests call aboutText() with a fixed log path and look at the lines it returns. The page tests
 * click through a Trainer that init() builds afresh and cleanup() destroys, so no state passes
 * from one test to the next.
 */
#include <QTest>
#include <memory>

#include "about/about_screen.h"
#include "about/about_text.h"
#include "platform/sound/sound_names.h"
#include "trainee/title_screen.h"
#include "trainer.h"

using namespace vexar;
using namespace vexar::test;

namespace {

// The space and the Cyrillic letters show that the path goes into the text unchanged.
const QString kLogPath = QStringLiteral("/srv/класс 5Б/vexa.txt");

// The About text's six lines, without their CR LF ends.
QStringList aboutLines() {
    // Text that ends in CR LF splits into one empty piece too many at the end. Just that piece is
    // removed, so an empty line elsewhere would still be counted.
    QStringList lines = aboutText(kLogPath).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

qsizetype leadingSpaces(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ') {
        ++count;
    }
    return count;
}

// The size check comes first and stops the loop on an empty line or one of spaces alone; for the
// latter this count and leadingSpaces() both give the whole length.
qsizetype trailingSpaces(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() && line[line.size() - 1 - count] == u' ') {
        ++count;
    }
    return count;
}

}  // namespace

// The About page: its text keeps its own spacing and names the real log, and "Меню" leads back.
class TestAboutScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<Trainer> trainer_;
    // Belongs to the current Trainer, so init() has to fetch it again for each test.
    TitleScreen* title_ = nullptr;

    // Opens the page as a pupil would, by a click on the link, so the title screen must be the
    // active one.
    AboutScreen* openAbout() {
        QTest::mouseClick(title_->aboutLink, Qt::LeftButton);
        return trainer_->screen<AboutScreen>(ScreenId::About);
    }

  private slots:
    // Qt Test calls this before every test function and every data row, and cleanup() after each,
    // even a failed one.
    void init() {
        trainer_ = std::make_unique<Trainer>();
        title_ = trainer_->screen<TitleScreen>(ScreenId::Title);
        QVERIFY(title_);
    }

    void cleanup() { trainer_.reset(); }

    void textIsSixLinesEachEndedByCrLf() {
        const QString text = aboutText(kLogPath);
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // Six pairs together with six of each single character prove that no CR or LF stands
        // alone.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 6);
        QCOMPARE(text.count(u'\n'), 6);
        QCOMPARE(text.count(u'\r'), 6);
        QCOMPARE(aboutLines().size(), 6);
    }

    // Lines are numbered from 1 here, while the list they are looked up in starts at 0.
    void linesKeepTheirIndentsAndEndSpaces_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("trailing");
        QTest::addColumn<QString>("opening");
        QTest::newRow("1: the name") << 1 << 58 << 0 << "Вексар";
        QTest::newRow("2: the principle") << 2 << 10 << 1 << "В основу работы";
        QTest::newRow("3: levels two to five") << 3 << 10 << 0 << "На втором уровне";
        QTest::newRow("4: registering and leaving") << 4 << 9 << 1 << "Перед началом работы ученик";
        QTest::newRow("5: the layouts") << 5 << 8 << 0 << "Переключение с русской";
        QTest::newRow("6: the switcher") << 6 << 8 << 62 << "Перед началом работы необходимо";
    }

    void linesKeepTheirIndentsAndEndSpaces() {
        QFETCH(int, line);
        QFETCH(int, indent);
        QFETCH(int, trailing);
        QFETCH(QString, opening);
        // value() gives an empty string for a line that is not there, so the test fails on the
        // comparison below instead of running past the list.
        const QString text = aboutLines().value(line - 1);

        QCOMPARE(leadingSpaces(text), qsizetype(indent));
        QCOMPARE(trailingSpaces(text), qsizetype(trailing));
        // The indent was compared above, so the opening words must start right after it; on
        // failure the first 80 characters are shown.
        QVERIFY2(text.mid(indent).startsWith(opening), qPrintable(text.left(80)));
    }

    void doubleSpacesAndQuotesStand_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("words");
        // The double spaces in these fragments are meant: the test fails if they are reduced to
        // one.
        QTest::newRow("появления  знаков") << 2 << "принцип появления  знаков или";
        QTest::newRow("имеет  пять уровней  сложности") << 2 << "имеет  пять уровней  сложности на";
        QTest::newRow("знания  расположения") << 3 << "закрепление знания  расположения клавиш";
        QTest::newRow("текущее  время") << 3 << "текущее  время работы";
        QTest::newRow("знаков,  слов") << 3 << "набранных знаков,  слов или";
        QTest::newRow("уровней  и количество  ошибок") << 3 << "3 уровней  и количество  ошибок.";
        QTest::newRow("минутах.  Предусмотрена") << 4 << "в минутах.  Предусмотрена также";
        QTest::newRow("\"Результат\"") << 4 << "нажать кнопку \"Результат\", имеющуюся";
        QTest::newRow("\"Меню\"") << 4 << "нажав кнопку \"Меню\", и продолжить";
        QTest::newRow("\"Автопереключение\"") << 6 << "функцию \"Автопереключение\" в программе  ";
    }

    void doubleSpacesAndQuotesStand() {
        QFETCH(int, line);
        QFETCH(QString, words);

        QVERIFY(aboutLines().value(line - 1).contains(words));
    }

    void namesTheLogWhereItIsWritten() {
        // Index 3 is the fourth line. The words on both sides of the path are checked as well, so
        // it must stand in its place in the sentence.
        const QString line = aboutLines().value(3);

        QVERIFY2(
            line.contains(QStringLiteral("записывается в файл ") + kLogPath + QStringLiteral(", а также")),
            qPrintable(line));
        QVERIFY(!line.contains(QStringLiteral("Program Files")));
    }

    void showsTheTextWithTheTrainersLog() {
        const AboutScreen* about = openAbout();

        QVERIFY(about);
        QCOMPARE(trainer_->active(), about);
        const QString caption = about->textLabel->caption();
        // The label's lines end in LF alone, the text's in CR LF. A CR left in the caption would
        // stay at the end of a piece and make the lists differ.
        QCOMPARE(caption.split(u'\n'), aboutText(trainer_->logPath).split(QStringLiteral("\r\n")));
        QVERIFY(caption.contains(trainer_->logPath));
    }

    void menuLeadsBackToTheTitleAsItWas() {
        title_->surnameBox->setFocus(Qt::OtherFocusReason);
        trainer_->keys.type(QStringLiteral("Иванов"));
        const AboutScreen* about = openAbout();
        // Opening the page has played a click already; clearing the list leaves just the sounds of
        // the way back.
        trainer_->fake.sounds.played.clear();

        QTest::mouseClick(about->menuButton, Qt::LeftButton);

        QCOMPARE(trainer_->active(), title_);
        // The click comes from the menu button, the start-up sound from the title screen's
        // activate(), which also sets the prompt compared below.
        QCOMPARE(trainer_->fake.sounds.played, QStringList({sound::kClick, sound::kStartUp}));
        QCOMPARE(title_->surnameBox->text(), QStringLiteral("Иванов"));
        QCOMPARE(title_->promptLabel->caption(), QString::fromUtf8(TitleScreen::kPrompt));
    }

    void aSecondOpeningShowsTheSamePage() {
        AboutScreen* first = openAbout();
        const QString caption = first->textLabel->caption();
        const QRect frame = first->textLabel->geometry();
        QTest::mouseClick(first->menuButton, Qt::LeftButton);

        AboutScreen* second = openAbout();

        // The pointers are compared, so the same screen object must come back, not a new one that
        // looks alike.
        QCOMPARE(second, first);
        QCOMPARE(trainer_->active(), second);
        QCOMPARE(second->textLabel->caption(), caption);
        QCOMPARE(second->textLabel->geometry(), frame);
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below.
QTEST_MAIN(TestAboutScreen)
#include "test_about_screen.moc"
