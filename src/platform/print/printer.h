#pragma once

#include <QString>

namespace vexar {

// What became of a finished print document, for the screen to tell the user.
struct PrintOutcome {
    bool sentToPrinter = false;  // true: handed to a real printer named in `where`
    QString where;               // the printer's name, or the PDF file written instead
    QString error;               // empty on success; otherwise why nothing was printed
    QString refusal;             // why the printer did not take the job, when the PDF was written instead
};

// The toolkit printer as the results screen uses it: a paper size code (11 is A5), text items written
// on the current line with or without ending it, and the document finished when the program ends.
class Printer {
  public:
    virtual ~Printer() = default;
    virtual void setPaperSize(int code) = 0;
    virtual void print(const QString& text, bool endLine) = 0;
    virtual PrintOutcome finish() = 0;
};

}  // namespace vexar
