/*
 * Builds the escaped copy in one pass over the text's UTF-16 units, so a reference just written is
 * never escaped again: "a<b" becomes "a&lt;b".
 */
#include "summary/html_text.h"

namespace vexar {

QString escapedHtml(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                escaped += u"&amp;";
                break;
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            case u'"':
                escaped += u"&quot;";
                break;
            case u'\'':
                escaped += u"&#39;";
                break;
            // These need a case of their own, as the default would replace them as controls below
            // 0x20.
            case u'\t':
            case u'\n':
            case u'\r':
                escaped += c;
                break;
            default:
                escaped +=
                    c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() >= 0xFFFE ? QChar(0xFFFD) : c;
        }
    }
    return escaped;
}

}  // namespace vexar
