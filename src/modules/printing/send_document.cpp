#include "modules/printing/send_document.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vexar {
namespace {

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

// Lays the document out on the named printer, or into the PDF file when no printer is named; false
// when the printer or the file does not take it.
bool printOn(const PrintDocument& document, const QString& printerName, const QString& pdf) {
    QPrinter printer(QPrinter::HighResolution);
    if (printerName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        printer.setPrinterName(printerName);
    }
    if (document.pageSize) {
        printer.setPageSize(*document.pageSize);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    layOut(printer, painter, document.lines);
    return painter.end();
}

}  // namespace
}  // namespace vexar

Q_DECL_EXPORT void vexarSendDocument(const vexar::PrintDocument& document, vexar::PrintOutcome& outcome) {
    vexarSendDocumentTo(document, QPrinterInfo::defaultPrinter().printerName(), outcome);
}

Q_DECL_EXPORT void vexarSendDocumentTo(const vexar::PrintDocument& document, const QString& printerName,
                                       vexar::PrintOutcome& outcome) {
    outcome = {};
    if (!printerName.isEmpty()) {
        if (vexar::printOn(document, printerName, {})) {
            outcome = {true, printerName, {}, {}};
            return;
        }
        // A printer that refuses the job must not lose the page: it goes to the PDF as where there is
        // no printer, and the pupil is told both.
        outcome.refusal = QStringLiteral("Принтер «%1» не принял задание.").arg(printerName);
    }
    outcome.where = document.pdfPath();
    if (!vexar::printOn(document, {}, outcome.where)) {
        outcome.error = (outcome.refusal.isEmpty() ? QString() : outcome.refusal + u' ') +
                        QStringLiteral("Не удалось записать файл %1.").arg(outcome.where);
    }
}
