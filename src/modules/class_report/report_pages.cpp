/*
 * Lays the report out from top to bottom and either draws it or only counts its pages. Both modes
 * go through the same ReportPages code: each piece is measured, makeRoom() starts a new page if it
 * does not fit, and top_ moves down by its height. Counting skips the painting but not the
 * measuring or the moves, so that its page breaks are those of the drawing. A page is finished by
 * drawFooter(), which is also where the page number advances.
 */
#include "modules/class_report/report_pages.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <numeric>

#include "modules/class_report/painted_figure.h"
#include "modules/class_report/table_layout.h"
#include "summary/keyboard_heat.h"
#include "summary/report_charts.h"

namespace vexar {
namespace {

constexpr double kBodyPoints = 9;
constexpr double kCaptionPoints = 10;
constexpr double kHeadingPoints = 13;
constexpr double kTitlePoints = 16;
constexpr double kFigureWidthMm = 150;  // narrower than the page: a chart and a keyboard share one
constexpr double kCellPaddingMm = 2;
constexpr double kGapMm = 3;

const QColor kHeadingFill(0xE4, 0xEB, 0xF4);
const QColor kShade(0xF5, 0xF5, 0xF5);
const QColor kRule(0xBB, 0xBB, 0xBB);

// One object serves one run: top_ starts at 0 and draw() does not reset it.
class ReportPages {
  public:
    enum class Mode { draw, count };

    ReportPages(const ReportDocument& report, QPdfWriter& writer, QPainter& painter, Mode mode)
        : report_(report),
          drawing_(mode == Mode::draw),
          writer_(writer),
          painter_(painter),
          area_(painter.viewport()),
          dpi_(painter.device()->logicalDpiY()),
          lineHeight_(QFontMetrics(font(kBodyPoints, false), painter.device()).height() * 4 / 3),
          padding_(dots(kCellPaddingMm)),
          gap_(dots(kGapMm)) {}

    // The pages the run took.
    int draw(const SectionRun& run) {
        // page_ is the number of the last finished page. A run starting at page 5 begins with 4,
        // and three footers later it is 7, so 3 is returned.
        page_ = run.firstPage - 1;
        // Text is drawn with whatever pen is set, so code that changes the pen must put this one
        // back.
        painter_.setPen(figure::kInk);
        if (run.first == 0) {
            drawText(report_.title, font(kTitlePoints, true), gap_ / 3);
            if (!report_.subtitle.isEmpty()) {
                drawText(report_.subtitle, font(kCaptionPoints, false), gap_);
            }
            top_ += gap_;
        }
        for (qsizetype i = run.first; i < run.end; ++i) {
            // The run's first section stays on the page already open, under the title if there is
            // one.
            if (i > run.first) {
                newPage();
            }
            drawSection(report_.sections[i]);
        }
        // Page breaks draw the footer of the page they leave; the last page has no break after it.
        drawFooter();
        return page_ - (run.firstPage - 1);
    }

  private:
    QFont font(double points, bool bold) const {
        QFont font(QString::fromLatin1(figure::kFontFamily));
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // Rounds to the nearest dot: 2 mm at 300 dpi is 23.6, so 24.
    int dots(double millimetres) const { return int(millimetres * dpi_ / 25.4 + 0.5); }

    // The lowest a line may end on a page: the footer's line is below it.
    int bottom() const { return area_.height() - 2 * lineHeight_; }

    void newPage() {
        // The footer has to be drawn before the writer moves on, while its page is still the
        // current one.
        drawFooter();
        if (drawing_) {
            writer_.newPage();
        }
        top_ = 0;
    }

    // Goes on to the next page unless `height` more dots fit on this one (a page's first thing is drawn
    // wherever it ends: it would not fit on the next page either).
    void makeRoom(int height) {
        if (top_ > 0 && top_ + height > bottom()) {
            newPage();
        }
    }

    // A paragraph wrapped at the page's width, on the page of the `keepWithNext` dots that follow it.
    void drawText(const QString& text, const QFont& font, int gapAfter, int keepWithNext = 0) {
        painter_.setFont(font);
        // Measured in both modes, with the font set just above, because the wrapped height decides
        // the page breaks.
        const QRect box = painter_.boundingRect(QRect(0, 0, area_.width(), bottom()), Qt::TextWordWrap, text);
        // May start a new page and set top_ to 0, so the rectangle to draw in is made only
        // afterwards.
        makeRoom(box.height() + keepWithNext);
        if (drawing_) {
            painter_.drawText(QRect(0, top_, area_.width(), box.height()), Qt::TextWordWrap, text);
        }
        top_ += box.height() + gapAfter;
    }

    void drawFooter() {
        if (!drawing_) {
            // Counting still has to advance the number, as draw() works out its result from it.
            ++page_;
            return;
        }
        painter_.setFont(font(kBodyPoints - 1, false));
        const QRect line(0, area_.height() - lineHeight_, area_.width(), lineHeight_);
        painter_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(++page_));
        // The title gets three quarters of the line at most, which keeps it clear of the number on
        // the right.
        const QString title =
            painter_.fontMetrics().elidedText(report_.title, Qt::ElideRight, area_.width() * 3 / 4);
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
    }

    void drawSection(const ReportSection& section) {
        // Asks for three more lines below the heading, so that it does not stand alone at the foot
        // of a page.
        drawText(section.heading, font(kHeadingPoints, true), gap_ / 2, 3 * lineHeight_);
        for (const QString& note : section.notes) {
            drawText(note, font(kBodyPoints, false), gap_ / 3);
        }
        top_ += gap_ / 2;
        for (const ReportTable& table : section.tables) {
            drawTable(table);
        }
        for (const ReportChart& chart : section.charts) {
            drawFigure(chart.title, chartFigure(chart));
        }
        for (const ReportKeyboard& keyboard : section.keyboards) {
            drawFigure(keyboard.title, keyboardFigure(keyboard));
        }
    }

    // The title over the figure, both on one page.
    void drawFigure(const QString& title, const figure::Figure& picture) {
        // An empty figure takes no room, and its title is left out with it.
        if (picture.shapes.isEmpty()) {
            return;
        }
        const double width = std::min<double>(dots(kFigureWidthMm), area_.width());
        // The same proportion that paintFigure() scales by, so the room taken is the height
        // painted: a 600 by 300 figure drawn 900 wide takes 450.
        const int height = int(width * picture.size.height() / picture.size.width() + 0.5);
        drawText(title, font(kCaptionPoints, true), gap_ / 3, height);
        if (drawing_) {
            paintFigure(painter_, picture, QRectF(0, top_, width, height));
        }
        top_ += height + gap_;
    }

    void drawRow(const QStringList& cells, const ReportTable& table, const TableLayout& layout, bool heading,
                 bool shaded) {
        const int height = heading ? layout.headingHeight : lineHeight_;
        // Leaves before any painting, but with top_ moved by the row's full height.
        if (!drawing_) {
            top_ += height;
            return;
        }
        const QFont rowFont = font(kBodyPoints, heading);
        painter_.setFont(rowFont);
        const QFontMetrics metrics(rowFont, painter_.device());
        // The table's right edge, which may fall short of the page's; fills and rules stop there.
        const int right = std::accumulate(layout.widths.cbegin(), layout.widths.cend(), 0);
        if (heading || shaded) {
            painter_.fillRect(QRect(0, top_, right, height), heading ? kHeadingFill : kShade);
        }
        int left = 0;
        for (qsizetype c = 0; c < layout.widths.size(); ++c) {
            const QRect cell(left + padding_, top_, layout.widths[c] - 2 * padding_, height);
            // A row or alignment list shorter than the columns is allowed: value() gives an empty
            // text and left alignment.
            const Qt::Alignment alignment =
                (table.rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            // A heading wraps onto the lines its row was given; a cell keeps to its line.
            if (heading) {
                painter_.drawText(cell, alignment | Qt::TextWordWrap, cells.value(c));
            } else {
                painter_.drawText(cell, alignment,
                                  metrics.elidedText(cells.value(c), Qt::ElideRight, cell.width()));
            }
            left += layout.widths[c];
        }
        top_ += height;
        painter_.setPen(heading ? figure::kInk : kRule);
        painter_.drawLine(0, top_, right, top_);
        // The next row's text needs the ink colour again after a grey rule.
        painter_.setPen(figure::kInk);
    }

    void drawTable(const ReportTable& table) {
        const TableLayout layout = layTable(table, font(kBodyPoints, false), font(kBodyPoints, true),
                                            painter_.device(), area_.width(), padding_, lineHeight_);
        const bool heading = !table.header.isEmpty();
        const int headingHeight = heading ? layout.headingHeight : 0;
        if (!table.caption.isEmpty()) {
            // The caption asks for room for the heading row and one row of cells as well.
            drawText(table.caption, font(kCaptionPoints, true), gap_ / 3, headingHeight + lineHeight_);
        }
        // Does the same for a table without a caption, so its heading row is not left without a
        // row below it.
        makeRoom(headingHeight + lineHeight_);
        if (heading) {
            drawRow(table.header, table, layout, true, false);
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            // Rows of cells are one line high, so this test is enough for each of them.
            if (top_ + lineHeight_ > bottom()) {
                newPage();
                if (heading) {
                    drawRow(table.header, table, layout, true, false);
                }
            }
            // Shading follows the row's place in the whole table, so the stripes carry on over a
            // page break.
            drawRow(table.rows[r], table, layout, false, r % 2 == 1);
        }
        top_ += gap_;
    }

    const ReportDocument& report_;
    const bool drawing_;  // or only laid out, to count the pages
    QPdfWriter& writer_;
    QPainter& painter_;
    QRect area_;
    // dots() reads this while padding_ and gap_ are initialised, so it must stay declared before
    // them.
    int dpi_;
    int lineHeight_;
    int padding_;
    int gap_;
    int top_ = 0;
    int page_ = 0;
};

}  // namespace

void drawReportPages(const ReportDocument& report, const SectionRun& run, QPdfWriter& writer,
                     QPainter& painter) {
    ReportPages(report, writer, painter, ReportPages::Mode::draw).draw(run);
}

int countReportPages(const ReportDocument& report, const SectionRun& run, QPdfWriter& writer,
                     QPainter& painter) {
    return ReportPages(report, writer, painter, ReportPages::Mode::count).draw(run);
}

}  // namespace vexar
