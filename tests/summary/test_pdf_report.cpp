#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "modules/class_report/class_report.h"
#include "pdf_reading.h"
#include "platform/files/module_loader.h"
#include "summary/keyboard_heat.h"

using namespace vexar;
using namespace vexar::test;
using namespace Qt::StringLiterals;

namespace {

// A class of these pupils as the report has it: the class's table of best speeds and its chart of them,
// then a section per pupil with a table of runs, the speeds over the days and the keyboard's errors.
ReportDocument classOf(const QStringList& surnames) {
    ReportDocument report{u"Результаты класса"_s, u"Учеников: %1."_s.arg(surnames.size()), {}};
    ReportSection section{u"Класс"_s, {u"Лучшая скорость каждого ученика."_s}, {}, {}, {}};
    ReportTable best{u"Лучшие скорости"_s, {u"Фамилия"_s, u"Ру2"_s}, {false, true}, {}};
    ReportChart chart{u"Лучшая скорость на Ру2"_s, u"зн/мин"_s, {}, {}};
    for (qsizetype i = 0; i < surnames.size(); ++i) {
        best.rows.append({surnames[i], QString::number(50 + i)});
        chart.bars.append({surnames[i], 50.0 + double(i), QString::number(50 + i)});
    }
    section.tables.append(best);
    section.charts.append(chart);
    report.sections.append(section);
    for (const QString& surname : surnames) {
        ReportSection pupil{surname, {u"Занятий: 4."_s}, {}, {}, {}};
        ReportTable runs{u"Занятия"_s, {u"Дата"_s, u"Уровень"_s, u"Скорость"_s}, {false, false, true}, {}};
        ReportChart::Line line{u"Ру2"_s, {}};
        for (int day = 1; day <= 4; ++day) {
            const QDate date(2026, 12, day * 3);
            runs.rows.append({date.toString(u"dd.MM.yyyy"), u"Ру2"_s, QString::number(40 + day)});
            line.points.append({date, 40.0 + day});
        }
        pupil.tables.append(runs);
        pupil.charts.append({u"Скорость по дням"_s, u"зн/мин"_s, {}, {line}});
        pupil.keyboards.append({u"Ошибки по клавишам"_s, false, {{29, 20, 0}, {33, 10, 3}}});
        report.sections.append(pupil);
    }
    return report;
}

// The page's text as pdftotext reads it, one line of the page to a line.
QStringList pageLines(const QString& pdf, int page) {
    const QString number = QString::number(page);
    QStringList lines =
        toolOutput(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, u"-layout"_s, pdf, u"-"_s})
            .split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
        line = line.simplified();
    }
    lines.removeAll(QString());
    return lines;
}

// The text at the foot of the page, below everything the page holds.
QString footerOf(const QString& pdf, int page) {
    const QString number = QString::number(page);
    return toolOutput(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, u"-x"_s, u"0"_s, u"-y"_s, u"790"_s,
                                       u"-W"_s, u"595"_s, u"-H"_s, u"52"_s, u"-layout"_s, pdf, u"-"_s})
        .simplified();
}

}  // namespace

class TestPdfReport : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;

    // The report as the module writes it, in a file of the test's folder.
    QString writtenPdf(const ReportDocument& report, const QString& name) {
        const auto write = reinterpret_cast<WriteClassReportFunction>(
            moduleFunction("vexar_class_report", "vexarWriteClassReport"));
        if (write == nullptr) {
            qFatal("no report module");
        }
        QFile file(folder_.filePath(name));
        QString error;
        if (!file.open(QIODevice::WriteOnly)) {
            qFatal("cannot write %s", qPrintable(file.fileName()));
        }
        write(report, file, error);
        file.close();
        if (!error.isEmpty()) {
            qFatal("the module says: %s", qPrintable(error));
        }
        return file.fileName();
    }

  private slots:
    // The class's page comes first, then a page for each pupil that begins with their surname; every
    // surname is there as the pupil typed it, whatever characters it holds.
    void eachPupilBeginsAPage_data() {
        QTest::addColumn<QStringList>("surnames");
        QTest::newRow("no pupils") << QStringList();
        QTest::newRow("one") << QStringList{u"Абрамова"_s};
        QTest::newRow("characters of markup and formulas")
            << QStringList{u"=1+1"_s, u"-2"_s, u"@A1"_s, u"<script>alert(1)</script>"_s, u"\"; DROP"_s};
        // A class this size is drawn in parts on several threads and the parts joined.
        QStringList large;
        for (int i = 1; i <= 40; ++i) {
            large.append(u"Ученик%1"_s.arg(i, 2, 10, QChar(u'0')));
        }
        QTest::newRow("a large class") << large;
    }
    void eachPupilBeginsAPage() {
        QFETCH(QStringList, surnames);
        const QString pdf = writtenPdf(classOf(surnames), u"class.pdf"_s);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        // The class's pages (one, or more for a large class), then one per pupil; under each page the
        // report's title and the page's number in the whole report.
        const int pages = pdfPageCount(pdf);
        const int classPages = pages - int(surnames.size());
        QCOMPARE(classPages, surnames.size() > 30 ? 2 : 1);
        QStringList classLines;
        for (int page = 1; page <= classPages; ++page) {
            const QStringList lines = pageLines(pdf, page);
            QCOMPARE(footerOf(pdf, page), u"Результаты класса %1"_s.arg(page));
            classLines += lines;
        }
        QCOMPARE(classLines.value(0), u"Результаты класса"_s);
        for (const QString& surname : surnames) {
            QVERIFY2(classLines.contains(surname + u' ' + QString::number(50 + surnames.indexOf(surname))),
                     qPrintable(surname));
        }
        for (qsizetype i = 0; i < surnames.size(); ++i) {
            const int number = classPages + int(i) + 1;
            const QStringList page = pageLines(pdf, number);
            QCOMPARE(page.value(0), surnames[i]);
            QCOMPARE(footerOf(pdf, number), u"Результаты класса %1"_s.arg(number));
            QVERIFY(page.contains(u"Дата Уровень Скорость"_s));
            QVERIFY(page.contains(u"09.12.2026 Ру2 43"_s));
        }
    }

    // A table longer than a page runs on over the next ones with its heading row at the top of each,
    // and every row is on some page, once, in order.
    void aLongTableRunsOverPagesWithItsHeading() {
        ReportTable table{{}, {u"Фамилия"_s, u"Скорость"_s}, {false, true}, {}};
        for (int i = 1; i <= 200; ++i) {
            table.rows.append({u"Ученик%1"_s.arg(i, 3, 10, QChar(u'0')), QString::number(i)});
        }
        const QString pdf = writtenPdf({u"Отчёт"_s, {}, {{u"Класс"_s, {}, {table}, {}, {}}}}, u"long.pdf"_s);
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 3);
        QStringList rows;
        for (int page = 1; page <= pages; ++page) {
            const QStringList lines = pageLines(pdf, page);
            QVERIFY2(lines.contains(u"Фамилия Скорость"_s), qPrintable(QString::number(page)));
            for (const QString& line : lines) {
                if (line.startsWith(u"Ученик"_s)) {
                    rows.append(line);
                }
            }
        }
        QCOMPARE(rows.size(), table.rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i], table.rows[i].join(u' '));
        }
    }

    // A table whose headings side by side are wider than the page wraps them rather than cut any text
    // short: every word of the headings and every cell is on the page whole.
    void aWideTableWrapsItsHeadings() {
        const QStringList header = {u"Уровень"_s,
                                    u"Занятий"_s,
                                    u"Минут"_s,
                                    u"Первая скорость"_s,
                                    u"Последняя скорость"_s,
                                    u"Лучшая скорость"_s,
                                    u"Единица"_s,
                                    u"Ошибок на 100 знаков"_s,
                                    u"Последнее занятие"_s};
        const QStringList cells = {u"Ру2"_s, u"12"_s,     u"24"_s,  u"50"_s,        u"55"_s,
                                   u"61"_s,  u"зн/мин"_s, u"6,2"_s, u"09.12.2026"_s};
        const ReportTable table{{}, header, QList<bool>(header.size(), false), {cells}};
        const QString pdf = writtenPdf({u"Отчёт"_s, {}, {{u"Иванов"_s, {}, {table}, {}, {}}}}, u"wide.pdf"_s);
        const QString text = pageLines(pdf, 1).join(u' ');
        QVERIFY(!text.contains(u'…'));
        for (const QString& word : header.join(u' ').split(u' ')) {
            QVERIFY2(text.contains(word), qPrintable(word));
        }
        QVERIFY(text.contains(cells.join(u' ')));
    }

    // The charts and the keyboard are drawn with their words (the unit, the values, the dates, the
    // legends) and their colours: on the page stand a weak key's red and a sure key's green, each over
    // about a key's area.
    void chartsAndKeyboardsAreDrawn() {
        const QString pdf = writtenPdf(classOf({u"Иванов"_s}), u"pupil.pdf"_s);
        const QString text = pageLines(pdf, 2).join(u'\n');
        for (const QString& expected : {u"зн/мин"_s, u"03.12"_s, u"12.12"_s, u"Ру2"_s,
                                        u"Ошибки по клавишам"_s, u"30 % и больше"_s, u"не задавалась"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected));
        }
        toolOutput(u"pdftoppm"_s, {u"-f"_s, u"2"_s, u"-l"_s, u"2"_s, u"-r"_s, u"50"_s, u"-png"_s,
                                   u"-singlefile"_s, pdf, folder_.filePath(u"page"_s)});
        const QImage page(folder_.filePath(u"page.png"_s));
        QVERIFY(!page.isNull());
        const auto pixelsOf = [&page](const QColor& colour) {
            int count = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const QColor pixel = page.pixelColor(x, y);
                    count += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                                 qAbs(pixel.blue() - colour.blue()) <=
                             12;
                }
            }
            return count;
        };
        // At 50 dots per inch a key of the 15 cm wide keyboard is some 17 dots across.
        QVERIFY(pixelsOf(heatColour(10, 3)) > 120);
        QVERIFY(pixelsOf(heatColour(20, 0)) > 120);
        QVERIFY(pixelsOf(heatColour(0, 0)) > 40 * 120);
    }
};

QTEST_MAIN(TestPdfReport)
#include "test_pdf_report.moc"
