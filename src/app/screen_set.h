#pragma once

#include <QString>

namespace vexar {

class Screens;
struct Context;

// Tells Screens how to make each screen of the trainer when it is first shown.
void defineScreens(Screens& screens, Context& context, const QString& logPath);

}  // namespace vexar
