#pragma once

#include <QPageSize>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/print/printer.h"

namespace vexar {

// A finished document, as the printer collected it: the paper asked for (the default where none),
// its lines, and where a PDF should go on a machine without a printer.
struct PrintDocument {
    std::optional<QPageSize> pageSize;
    QStringList lines;
    std::function<QString()> pdfPath;
};

}  // namespace vexar

// The printing module's entry point: lays the lines out top to bottom in the printer's own font and
// margins and sends them to the desktop's default printer, or to the PDF file where there is none.
extern "C" void vexarSendDocument(const vexar::PrintDocument& document, vexar::PrintOutcome& outcome);
using SendDocumentFunction = decltype(&vexarSendDocument);
// The same to the printer of that name, or to the PDF when the name is empty. A printer that does not
// take the job gets the page saved as the PDF instead, and the outcome says both.
extern "C" void vexarSendDocumentTo(const vexar::PrintDocument& document, const QString& printerName,
                                    vexar::PrintOutcome& outcome);
using SendDocumentToFunction = decltype(&vexarSendDocumentTo);
