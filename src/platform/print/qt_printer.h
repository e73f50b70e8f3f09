#pragma once

#include <functional>

#include "modules/printing/send_document.h"
#include "platform/print/printer.h"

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
    PrintDocument document_;  // what has been printed so far
    bool lineOpen_ = false;
};

}  // namespace vexar
