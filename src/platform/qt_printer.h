#pragma once

#include <QPageSize>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/printer.h"

namespace vexar {

// The desktop's default printer through Qt. A machine without one gets the page as a PDF file instead,
// at the path `pdfPath` gives; it is asked only when that happens. The page is collected here; the
// printing module that sends it is loaded only at the end, as most runs never print.
class QtPrinter : public Printer {
  public:
    explicit QtPrinter(std::function<QString()> pdfPath);

    void setPaperSize(int code) override;
    void print(const QString& text, bool endLine) override;
    // Sends the document. Nothing printed, nothing sent.
    PrintOutcome finish() override;

  private:
    std::function<QString()> pdfPath_;
    std::optional<QPageSize> pageSize_;
    QStringList lines_;
    bool lineOpen_ = false;
};

}  // namespace vexar
