#pragma once

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vexar {

// A class's results as a printed report: a table with a heading row, and a bar chart.
struct ClassReport {
    QString title;
    QString subtitle;
    QStringList header;
    QList<bool> rightAligned;  // per column
    qsizetype rowCount = 0;
    std::function<QStringList(qsizetype)> row;  // the cells of a row, asked for as it is drawn
    QString chartTitle;
    struct Bar {
        QString label;
        double value;
        QString valueText;
    };
    QList<Bar> bars;
};

}  // namespace vexar

// The report module's entry point: writes the report as a PDF on A4 pages (the title and the chart on
// the first, the table after it, its heading row repeated on every page) to `out`. Leaves a sentence
// in `error` when it cannot.
extern "C" void vexarWriteClassReport(const vexar::ClassReport& report, QIODevice& out, QString& error);
using WriteClassReportFunction = decltype(&vexarWriteClassReport);
