#pragma once

#include <QPageSize>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/printer.h"

class QPainter;
class QPrinter;

namespace vexar {

// The desktop's default printer through Qt. A machine without one gets the page as a PDF file instead,
// at the path `pdfPath` gives; it is asked only when that happens.
class QtPrinter : public Printer {
  public:
    explicit QtPrinter(std::function<QString()> pdfPath);

    void setPaperSize(int code) override;
    void print(const QString& text, bool endLine) override;
    // Lays the lines out top to bottom in the printer's own font and margins and sends the document.
    // Nothing printed, nothing sent. The printer is set up only here, as most runs never print.
    PrintOutcome finish() override;

  private:
    PrintOutcome chooseDestination(QPrinter& printer) const;
    static void layOut(QPrinter& printer, QPainter& painter, const QStringList& lines);

    std::function<QString()> pdfPath_;
    std::optional<QPageSize> pageSize_;
    QStringList lines_;
    bool lineOpen_ = false;
};

}  // namespace vexar
