#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexar {

// A class report as the teacher reads it, whatever it is written as (a PDF, a page for a browser):
// sections of headings, notes, tables and charts. The class comes first, then a section per pupil. Every
// text in it is plain text, taken from the logs as it stands: each writer escapes it for its own form.
struct ReportTable {
    QString caption;
    QStringList header;
    QList<bool> rightAligned;  // per column
    QList<QStringList> rows;
};

// A chart of one unit only ("зн/мин", "сл/мин", "фр/мин"): bars side by side, or lines over dates.
struct ReportChart {
    struct Bar {
        QString label;
        double value = 0;
        QString valueText;
    };
    struct Point {
        QDate date;
        double value = 0;
    };
    struct Line {
        QString label;  // the level, "Ру2"
        QList<Point> points;
    };
    QString title;
    QString unit;
    QList<Bar> bars;    // a bar chart when there are bars,
    QList<Line> lines;  // else a line per series over the dates worked
};

// The keyboard picture of level 1, each key coloured by the share of the times it was the target that
// went wrong. `key` is the key's place in keyboard::russianKeys() or keyboard::englishKeys().
struct ReportKeyboard {
    struct Key {
        int key = 0;
        int targets = 0;
        int errors = 0;
    };
    QString title;
    bool english = false;
    QList<Key> keys;  // the keys that were ever a target
};

struct ReportSection {
    QString heading;
    QStringList notes;  // paragraphs under the heading
    QList<ReportTable> tables;
    QList<ReportChart> charts;
    QList<ReportKeyboard> keyboards;
};

struct ReportDocument {
    QString title;
    QString subtitle;
    QList<ReportSection> sections;
};

}  // namespace vexar
