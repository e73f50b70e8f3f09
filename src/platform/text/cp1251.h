#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace vexar::cp1251 {

// Windows-1251, the code page in which characters reach the screens and the results log is written.
QChar toUnicode(int code);               // 0…255; codes the page leaves undefined give U+FFFD
int fromUnicode(QChar ch);               // -1 when the page has no such character
QByteArray encode(const QString& text);  // characters outside the page become '?'
QString decode(const QByteArray& bytes);

}  // namespace vexar::cp1251
