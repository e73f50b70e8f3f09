#include "platform/qt_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <utility>

namespace vexar {
namespace {

// Paper size codes as the printer has always been told them; a code not listed keeps the default.
std::optional<QPageSize> pageSizeOfCode(int code) {
    switch (code) {
        case 9:
            return QPageSize(QPageSize::A4);
        case 11:
            return QPageSize(QPageSize::A5);
        default:
            return std::nullopt;
    }
}

}  // namespace

QtPrinter::QtPrinter(std::function<QString()> pdfPath) : pdfPath_(std::move(pdfPath)) {}

void QtPrinter::setPaperSize(int code) {
    if (auto size = pageSizeOfCode(code)) {
        pageSize_ = size;
    }
}

void QtPrinter::print(const QString& text, bool endLine) {
    if (!lineOpen_) {
        lines_.append(QString());
    }
    lines_.back() += text;
    lineOpen_ = !endLine;
}

PrintOutcome QtPrinter::finish() {
    if (lines_.isEmpty()) {
        return {};
    }
    const QStringList lines = std::exchange(lines_, {});
    lineOpen_ = false;

    QPrinter printer(QPrinter::HighResolution);
    PrintOutcome outcome = chooseDestination(printer);
    if (pageSize_) {
        printer.setPageSize(*pageSize_);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.error = outcome.sentToPrinter
                            ? QStringLiteral("Принтер «%1» не принял задание.").arg(outcome.where)
                            : QStringLiteral("Не удалось записать файл %1.").arg(outcome.where);
        return outcome;
    }
    layOut(printer, painter, lines);
    painter.end();
    return outcome;
}

PrintOutcome QtPrinter::chooseDestination(QPrinter& printer) const {
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    if (!installed.isNull()) {
        printer.setPrinterName(installed.printerName());
        return {true, installed.printerName(), {}};
    }
    const QString pdf = pdfPath_();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return {false, pdf, {}};
}

void QtPrinter::layOut(QPrinter& printer, QPainter& painter, const QStringList& lines) {
    // The painter's origin is the corner of the printable area, inside the printer's margins. Long lines
    // wrap rather than run off the sheet; a line that no longer fits starts a new page.
    const QRect area(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize());
    const int lineHeight = painter.fontMetrics().height();
    int top = 0;
    for (const QString& line : lines) {
        const int height = std::max(lineHeight, painter.boundingRect(area, Qt::TextWordWrap, line).height());
        if (top > 0 && top + height > area.height()) {
            printer.newPage();
            top = 0;
        }
        painter.drawText(QRect(0, top, area.width(), height), Qt::TextWordWrap, line);
        top += height;
    }
}

}  // namespace vexar
