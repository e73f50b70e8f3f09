#pragma once

#include <QString>

namespace vexar {

// Text from a log as it may stand in an HTML page or an SVG picture, as element content or inside a
// quoted attribute value: & < > " ' become references, and the characters no page may hold (control
// characters other than tab and line ends, U+FFFE and U+FFFF) become U+FFFD, the sign of a character lost.
QString escapedHtml(const QString& text);

}  // namespace vexar
