/*
 * Gathers printed text into lines in memory, then passes the whole document to a function in a
 * separately loaded module. Until finish() nothing leaves this object. finish() takes the lines
 * away, so the next document starts empty but keeps the paper size.
 */
#include "platform/print/qt_printer.h"

#include <utility>

#include "platform/files/module_loader.h"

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

QtPrinter::QtPrinter(std::function<QString()> pdfPath) : document_{std::nullopt, {}, std::move(pdfPath)} {}

void QtPrinter::setPaperSize(int code) {
    if (auto size = pageSizeOfCode(code)) {
        document_.pageSize = size;
    }
}

void QtPrinter::print(const QString& text, bool endLine) {
    // print("a", false), print("b", true), print("c", true) gives two lines, "ab" and "c".
    if (!lineOpen_) {
        document_.lines.append(QString());
    }
    document_.lines.back() += text;
    lineOpen_ = !endLine;
}

PrintOutcome QtPrinter::finish() {
    if (document_.lines.isEmpty()) {
        return {};
    }
    const PrintDocument document{document_.pageSize, std::exchange(document_.lines, {}), document_.pdfPath};
    lineOpen_ = false;
    // The lookup runs once, at the first document that has lines; a null result is kept too, so
    // later calls do not search again.
    static const auto send =
        reinterpret_cast<SendDocumentFunction>(moduleFunction("vexar_printing", "vexarSendDocument"));
    if (send == nullptr) {
        return {false, {}, QStringLiteral("Модуль печати не найден: печать невозможна.")};
    }
    PrintOutcome outcome;
    send(document, outcome);
    return outcome;
}

}  // namespace vexar
