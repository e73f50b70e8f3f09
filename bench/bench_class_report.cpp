// Times the two writers of a class report over a class of 30 pupils (or as many as the first argument
// says), each with the sections the report gives a pupil: a table of runs, charts of speeds over a
// month, the keyboard's errors. Prints the median time of each writer over 10 runs, its size, and
// keeps the last page and PDF in the folder named by the second argument, if any, to be looked at.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

#include "modules/class_report/class_report.h"
#include "platform/files/module_loader.h"
#include "summary/html_report.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

// The median is read at index kRuns / 2 of the sorted times: with 10 runs that is times[5], the
// upper of the two middle values, not their mean.
constexpr int kRuns = 10;
// This order sets the speed columns of the class table, the class charts and the lines in each
// pupil's chart.
const QStringList kLevels = {u"Ру1"_s, u"Ру2"_s, u"Ру3"_s, u"Ан2"_s};

// Fills keys 15 to 51 with 10 to 99 targets each. Errors never exceed a third of the targets, and
// the + 1 lets that third itself be drawn: 10 targets give 10 / 3 + 1 = 4, so 0 to 3 errors.
ReportKeyboard keyboardOf(std::mt19937& random, const QString& title) {
    ReportKeyboard keyboard{title, false, {}};
    for (int key = 15; key < 52; ++key) {
        const int targets = 10 + int(random() % 90);
        keyboard.keys.append({key, targets, int(random() % std::uint32_t(targets / 3 + 1))});
    }
    return keyboard;
}

// The fixed seed gives the same report for the same number of pupils, so timings of separate runs
// compare like with like. All draws come from one generator in turn, so adding or moving a draw
// changes every figure after it.
ReportDocument classOf(int pupils) {
    std::mt19937 random(20261220);
    ReportDocument report{u"Результаты класса на клавиатурном тренажёре"_s,
                          u"Учеников: %1. С 01.12.2026 по 31.12.2026."_s.arg(pupils),
                          {}};
    ReportSection classSection{
        u"Класс"_s, {u"Лучшая скорость каждого ученика на каждом уровне."_s}, {}, {}, {}};
    // The five flags match the five columns, the surname and the four levels, so a change to
    // kLevels must be carried over here.
    ReportTable best{
        u"Лучшие скорости"_s, QStringList{u"Фамилия"_s} + kLevels, {false, true, true, true, true}, {}};
    QList<ReportChart> levelCharts;
    for (const QString& level : kLevels) {
        levelCharts.append({u"Лучшая скорость на "_s + level, u"зн/мин"_s, {}, {}});
    }
    for (int p = 0; p < pupils; ++p) {
        const QString surname = u"Ученик%1"_s.arg(p + 1);
        QStringList row{surname};
        for (ReportChart& chart : levelCharts) {
            // One draw feeds both the table cell and the chart's bar, so the two agree.
            const int speed = 20 + int(random() % 100);
            row.append(QString::number(speed));
            chart.bars.append({surname, double(speed), QString::number(speed)});
        }
        best.rows.append(row);
    }
    classSection.tables.append(best);
    classSection.charts = levelCharts;
    classSection.keyboards.append(keyboardOf(random, u"Ошибки класса по клавишам"_s));
    report.sections.append(classSection);
    for (int p = 0; p < pupils; ++p) {
        ReportSection pupil{u"Ученик%1"_s.arg(p + 1), {u"Занятий: 20."_s}, {}, {}, {}};
        ReportTable runs{u"Занятия"_s, {u"Дата"_s, u"Уровень"_s, u"Скорость"_s}, {false, false, true}, {}};
        ReportChart speeds{u"Скорость по дням"_s, u"зн/мин"_s, {}, {}};
        for (const QString& level : kLevels) {
            ReportChart::Line line{level, {}};
            // Days 1, 4, 7 and so on to 31 make 11 runs a level, so 44 table rows a pupil over the
            // four levels.
            for (int day = 1; day <= 31; day += 3) {
                const int speed = 20 + int(random() % 100);
                runs.rows.append(
                    {QDate(2026, 12, day).toString(u"dd.MM.yyyy"), level, QString::number(speed)});
                line.points.append({QDate(2026, 12, day), double(speed)});
            }
            speeds.lines.append(line);
        }
        pupil.tables.append(runs);
        pupil.charts.append(speeds);
        pupil.keyboards.append(keyboardOf(random, u"Ошибки по клавишам"_s));
        report.sections.append(pupil);
    }
    return report;
}

// Runs the writer kRuns times; prints the median and the output's size, and gives the last output.
QByteArray timed(const char* what, const std::function<void(QIODevice&)>& write) {
    QList<double> times;
    QByteArray output;
    for (int i = 0; i < kRuns; ++i) {
        // A new buffer for each run keeps the output from piling up; opening it and copying the
        // result out stay outside the timed span.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QElapsedTimer timer;
        timer.start();
        write(buffer);
        times.append(double(timer.nsecsElapsed()) / 1e6);
        output = buffer.data();
    }
    std::sort(times.begin(), times.end());
    std::printf("%-6s median %7.1f ms (lowest %.1f, highest %.1f), %lld bytes\n", what, times[kRuns / 2],
                times.front(), times.back(), qsizetype(output.size()));
    return output;
}

// A failed or short write is only reported on stderr, and the exit code stays 0. The folder must
// already exist, since opening a file does not create it.
void keep(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1 pupil.
    const int pupils = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    // The cast must match the exported function's real signature, which the compiler cannot check.
    // Looking it up here keeps that cost out of the PDF times.
    const auto write = reinterpret_cast<WriteClassReportFunction>(
        moduleFunction("vexar_class_report", "vexarWriteClassReport"));
    if (write == nullptr) {
        return 1;
    }
    const ReportDocument report = classOf(pupils);
    std::printf("a class of %d pupils, %lld sections\n", pupils, qsizetype(report.sections.size()));
    const QByteArray page = timed("HTML", [&](QIODevice& out) { writeHtmlReport(report, out); });
    const QByteArray pdf = timed("PDF", [&](QIODevice& out) {
        // Fresh for each run, so one run's error is not printed again by the next.
        QString error;
        write(report, out, error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
        }
    });
    if (argc > 2) {
        keep(QString::fromLocal8Bit(argv[2]), u"class.html"_s, page);
        keep(QString::fromLocal8Bit(argv[2]), u"class.pdf"_s, pdf);
    }
    return 0;
}
