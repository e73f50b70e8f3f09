#pragma once

#include <QString>

namespace vexar {

// The About page's text, naming the results log where this machine really writes it.
QString aboutText(const QString& logPath);

}  // namespace vexar
