/*
 * Turns a report into an HTML page by joining strings. paragraph escapes a text and wraps it in a
 * tag, and cells, captions, headings and notes are built through it; section gathers notes,
 * tables, charts and keyboards in that order. writeHtmlReport sends the head to the device first,
 * then the sections in the report's order, then the closing tags. Nothing is kept between calls.
 */
#include "summary/html_report.h"

#include <algorithm>

#include "summary/html_text.h"
#include "summary/keyboard_heat.h"
#include "summary/report_charts.h"
#include "summary/svg_figure.h"

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// On paper the page keeps the PDF's A4 and margins; the table's heading row is repeated by the browser
// on every page a table runs onto, and no row or picture is cut in two.
constexpr char16_t kStyle[] =
    uR"(
@page { size: A4; margin: 15mm; }
html { color: #222; background: #fff; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 11pt; line-height: 1.35;
       max-width: 1000px; margin: 24px auto; padding: 0 16px; }
h1 { font-size: 20pt; margin: 0 0 4px; }
.subtitle { margin: 0 0 12px; color: #444; }
section { margin-top: 32px; }
h2 { font-size: 15pt; margin: 0 0 8px; padding-bottom: 2px; border-bottom: 2px solid #8aa4c4; }
p { margin: 4px 0; }
table { border-collapse: collapse; margin: 12px 0 20px; font-size: 10pt; }
caption { text-align: left; font-weight: bold; padding: 0 0 4px; }
th, td { border: 1px solid #bbb; padding: 3px 8px; text-align: left; vertical-align: top; }
th { background: #e4ebf4; }
tbody tr:nth-child(even) { background: #f5f5f5; }
.number { text-align: right; font-variant-numeric: tabular-nums; }
figure { margin: 12px 0 24px; break-inside: avoid; }
figcaption { font-weight: bold; margin-bottom: 6px; }
figure svg { display: block; max-width: 100%; height: auto; }
svg text { font-family: "Liberation Sans", Arial, sans-serif; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  section { margin-top: 0; }
  section.pupil { break-before: page; }
  h2 { break-after: avoid; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
}
)";

QString paragraph(const QString& tag, const QString& text, const QString& attributes = {}) {
    // Only the text is escaped; tag and attributes go in as they are, so they must be markup from
    // the code, not from a log. The three-value arg fills all places in one pass, so a text like
    // "50 %2" stays as written.
    return u"<%1%2>%3</%1>\n"_s.arg(tag, attributes, escapedHtml(text));
}

QString cell(const QString& tag, const QString& text, bool number) {
    // The attribute begins with a space because paragraph puts it straight after the tag's name.
    return paragraph(tag, text, number ? u" class=\"number\""_s : QString());
}

QString table(const ReportTable& table) {
    QString html = u"<table>\n"_s;
    if (!table.caption.isEmpty()) {
        html += paragraph(u"caption"_s, table.caption);
    }
    if (!table.header.isEmpty()) {
        html += u"<thead><tr>\n"_s;
        for (qsizetype c = 0; c < table.header.size(); ++c) {
            // value gives false past the list's end, so a column with no alignment given is set to
            // the left.
            html += cell(u"th"_s, table.header[c], table.rightAligned.value(c));
        }
        html += u"</tr></thead>\n"_s;
    }
    html += u"<tbody>\n"_s;
    for (const QStringList& row : table.rows) {
        html += u"<tr>\n"_s;
        // A short row is filled up to the heading's width, so every row ends where the heading does.
        for (qsizetype c = 0; c < std::max(row.size(), table.header.size()); ++c) {
            // With four headings, a row of two gets two empty cells, since value gives an empty
            // string past the end; a row of five keeps its fifth.
            html += cell(u"td"_s, row.value(c), table.rightAligned.value(c));
        }
        html += u"</tr>\n"_s;
    }
    return html + u"</tbody>\n</table>\n"_s;
}

QString figureElement(const QString& kind, const figure::Figure& picture, const QString& title) {
    // The picture goes in unescaped because it is already markup; paragraph escapes the title for
    // the caption.
    return u"<figure class=\"%1\">\n"_s.arg(kind) + paragraph(u"figcaption"_s, title) +
           svgFigure(picture, title) + u"\n</figure>\n"_s;
}

QString section(const ReportSection& section, bool pupil) {
    QString html = pupil ? u"<section class=\"pupil\">\n"_s : u"<section class=\"class\">\n"_s;
    html += paragraph(u"h2"_s, section.heading);
    for (const QString& note : section.notes) {
        html += paragraph(u"p"_s, note);
    }
    for (const ReportTable& t : section.tables) {
        html += table(t);
    }
    for (const ReportChart& chart : section.charts) {
        const figure::Figure picture = chartFigure(chart);
        // A chart that yields no shapes is left out with its caption. Keyboards need no such test,
        // as keyboardFigure draws a legend even without counts.
        if (!picture.shapes.isEmpty()) {
            html += figureElement(u"chart"_s, picture, chart.title);
        }
    }
    for (const ReportKeyboard& keyboard : section.keyboards) {
        html += figureElement(u"keyboard"_s, keyboardFigure(keyboard), keyboard.title);
    }
    return html + u"</section>\n"_s;
}

}  // namespace

void writeHtmlReport(const ReportDocument& report, QIODevice& out) {
    QString html =
        u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\"/>\n"
        u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"_s;
    html += paragraph(u"title"_s, report.title);
    // The style is not escaped: browsers do not resolve references inside a style element, so a
    // font name's quotes turned into references would spoil the rule.
    html += u"<style>"_s + QString::fromUtf16(kStyle) + u"</style>\n</head>\n<body>\n<header>\n"_s;
    html += paragraph(u"h1"_s, report.title);
    if (!report.subtitle.isEmpty()) {
        html += paragraph(u"p"_s, report.subtitle, u" class=\"subtitle\""_s);
    }
    html += u"</header>\n"_s;
    out.write(html.toUtf8());
    // Written a section at a time: a school's page runs to tens of megabytes, never held whole. The
    // class's section comes first in the report; every later one is a pupil's.
    for (qsizetype i = 0; i < report.sections.size(); ++i) {
        out.write(section(report.sections[i], i > 0).toUtf8());
    }
    // A report with no sections still gets its closing tags, so the page is complete.
    out.write("</body>\n</html>\n");
}

}  // namespace vexar
