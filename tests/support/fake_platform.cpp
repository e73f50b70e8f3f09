#include "fake_platform.h"

namespace vexar::test {

void FakePrinter::print(const QString& text, bool endLine) {
    // print("a", false) then print("b", true) leaves one line, "ab".
    if (!lineOpen) {
        lines << QString();
    }
    lines.last() += text;
    lineOpen = !endLine;
}

PrintOutcome FakePrinter::finish() {
    finished = true;
    return outcome;
}

double ScriptedRandom::next() {
    if (values.empty()) {
        return 0.5;
    }
    const double value = values.front();
    values.pop_front();
    return value;
}

}  // namespace vexar::test
