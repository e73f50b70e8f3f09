#pragma once

namespace vexar {

class BackgroundLog;
class Screens;
struct Context;

// Tells Screens how to make each screen of the trainer when it is first shown; the results go to `log`.
void defineScreens(Screens& screens, Context& context, BackgroundLog& log);

}  // namespace vexar
