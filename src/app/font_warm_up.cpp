/*
 * Has fontconfig's FcInit run on the worker thread from construction on.
 */
#include "app/font_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace vexar {

FontWarmUp::FontWarmUp() : worker_([] { FcInit(); }) {}

}  // namespace vexar
