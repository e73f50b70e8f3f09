/*
 * Checks what becomes of a printed record when no printer takes it: it is saved as an A5 PDF, and
 * the outcome tells where and why. The tests print through QtPrinter, or call the printing
 * module's function directly with a printer name, then read the PDF back with poppler's command
 * line tools. The path comes from a callback, which must be asked only when there is something to
 * save.
 */
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "modules/printing/send_document.h"
#include "pdf_reading.h"
#include "platform/files/module_loader.h"
#include "platform/print/qt_printer.h"
#include "results/record_format.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// The text lines of a PDF as poppler reads them, without the blanks at their ends and the empty ones.
QStringList textLinesOf(const QString& pdf) {
    QStringList lines;
    for (const QString& line : toolOutput(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).split(u'\n')) {
        const QString text = line.trimmed();
        // pdftotext ends each page with a form feed, which must not count as a line of text.
        if (!text.isEmpty() && text != u"\f") {
            lines.append(text);
        }
    }
    return lines;
}

// The first four numbers are count, errors, seconds and speed, as the expected page shows: 150
// signs in 120 seconds make 75 a minute. The last two do not appear on the page.
TraineeRecord workedRecord() {
    TraineeRecord record;
    record.surname = u"Иванова"_s;
    record[Level::Russian2] = LevelStats{150, 3, 120, 75, 2, 1};
    record[Level::English4] = LevelStats{40, 0, 300, 8, 5, 1};
    return record;
}

}  // namespace

class TestQtPrinter : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // A skip in initTestCase skips every test of the class, so no paper is used on a machine
        // with a default printer.
        if (!QPrinterInfo::defaultPrinter().isNull()) {
            QSKIP("this machine has a printer, and the page would go to it");
        }
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) {
            QSKIP("poppler's pdftotext and pdfinfo are needed to read the page back");
        }
    }

    void withoutPrinterTheRecordBecomesAnA5Pdf() {
        const QString pdf = folder_.filePath(u"vexa-2026-12-20-054307.pdf"_s);
        // The lambda holds the path by reference, so the string has to outlive the printer.
        QtPrinter printer([&] { return pdf; });
        printRecord(workedRecord(), u"20.12.2026 05:43:07"_s, printer);
        const PrintOutcome outcome = printer.finish();

        QVERIFY(!outcome.sentToPrinter);
        QCOMPARE(outcome.where, pdf);
        QCOMPARE(outcome.error, QString());
        const QString info = toolOutput(u"pdfinfo"_s, {pdf});
        // A5 is 148 by 210 mm, about 419.5 by 595.3 points; the pattern accepts the width rounded
        // either way.
        QVERIFY2(info.contains(
                     QRegularExpression(u"Page size:\\s+4(19|20)(\\.\\d+)? x 595(\\.\\d+)? pts \\(A5\\)"_s)),
                 qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
        // The first level worked continues the line of date and surname. Blanks at the ends of
        // lines are gone because textLinesOf() trims them.
        const QStringList expected{
            u"Результаты работы на клавиатурном тренажёре"_s,
            u"20.12.2026 05:43:07ИвановаРу2: зн 150 ош 3 вр 120 сек, скор 75 зн / мин;"_s,
            u"Ан4: сл 40 вр 300 сек, скор 8 сл / мин"_s};
        QCOMPARE(textLinesOf(pdf), expected);
    }

    void nothingPrintedSendsNothing() {
        bool askedForPath = false;
        QtPrinter printer([&] {
            askedForPath = true;
            return folder_.filePath(u"never.pdf"_s);
        });
        // Choosing a paper size is not printing: finish() must still see an empty job and neither
        // ask for a path nor make a file.
        printer.setPaperSize(11);
        const PrintOutcome outcome = printer.finish();
        QVERIFY(!askedForPath);
        QVERIFY(outcome.where.isEmpty() && outcome.error.isEmpty());
        QVERIFY(!QFileInfo::exists(folder_.filePath(u"never.pdf"_s)));
    }

    // A printer the print system does not know refuses the job the way a real one out of order does.
    void aRefusedJobIsSavedAsThePdfAndBothAreTold() {
        // The function is looked up by name at run time, so the compiler cannot check the cast:
        // the type must match what the module exports. The pointer is tested before it is called.
        const auto send =
            reinterpret_cast<SendDocumentToFunction>(moduleFunction("vexar_printing", "vexarSendDocumentTo"));
        QVERIFY(send);
        const QString pdf = folder_.filePath(u"refused.pdf"_s);
        const PrintDocument document{QPageSize(QPageSize::A5), {u"Результаты работы"_s}, [&] { return pdf; }};
        PrintOutcome outcome;

        send(document, u"Кабинет 12"_s, outcome);

        QVERIFY(!outcome.sentToPrinter);
        QCOMPARE(outcome.refusal, u"Принтер «Кабинет 12» не принял задание."_s);
        QCOMPARE(outcome.where, pdf);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(textLinesOf(pdf), QStringList{u"Результаты работы"_s});
    }

    void aPdfThatCannotBeWrittenIsToldInRussian() {
        // Nothing creates the folder named absent, so the file cannot be opened. The outcome still
        // names the path that was tried, along with the error.
        const QString pdf = folder_.filePath(u"absent/vexa.pdf"_s);
        QtPrinter printer([&] { return pdf; });
        printer.print(u"Результаты"_s, true);
        const PrintOutcome outcome = printer.finish();
        QCOMPARE(outcome.where, pdf);
        QCOMPARE(outcome.error, u"Не удалось записать файл %1."_s.arg(pdf));
    }
};

QTEST_MAIN(TestQtPrinter)
#include "test_qt_printer.moc"
