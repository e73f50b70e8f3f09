#include "modules/printing/send_document.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vexar {
namespace {

PrintOutcome chooseDestination(QPrinter& printer, const std::function<QString()>& pdfPath) {
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    if (!installed.isNull()) {
        printer.setPrinterName(installed.printerName());
        return {true, installed.printerName(), {}};
    }
    const QString pdf = pdfPath();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return {false, pdf, {}};
}

void layOut(QPrinter& printer, QPainter& painter, const QStringList& lines) {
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

}  // namespace
}  // namespace vexar

Q_DECL_EXPORT void vexarSendDocument(const vexar::PrintDocument& document, vexar::PrintOutcome& outcome) {
    QPrinter printer(QPrinter::HighResolution);
    outcome = vexar::chooseDestination(printer, document.pdfPath);
    if (document.pageSize) {
        printer.setPageSize(*document.pageSize);
    }
    QPainter painter;
    if (!painter.begin(&printer) && outcome.sentToPrinter) {
        // A printer that refuses the job must not lose the page: it goes to the PDF as where there is
        // no printer, and the pupil is told both.
        outcome.refusal = QStringLiteral("Принтер «%1» не принял задание.").arg(outcome.where);
        outcome.sentToPrinter = false;
        outcome.where = document.pdfPath();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outcome.where);
        painter.begin(&printer);
    }
    if (!painter.isActive()) {
        outcome.error = outcome.refusal + (outcome.refusal.isEmpty() ? "" : " ") +
                        QStringLiteral("Не удалось записать файл %1.").arg(outcome.where);
        return;
    }
    vexar::layOut(printer, painter, document.lines);
    painter.end();
}
