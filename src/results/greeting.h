#pragma once

#include <QString>

namespace vexar {

// "Уважаемая" for a surname ending in a small "а" or "я", "Уважаемый" otherwise, then two spaces,
// the surname and "!".
QString greeting(const QString& surname);

}  // namespace vexar
