#pragma once

#include <QFunctionPointer>

#include <memory>

class QLibrary;

namespace vexar {

// Printing and pictures live in modules of their own (libvexar_printing, libvexar_pictures), loaded
// on first use, so start-up maps neither them nor the toolkit libraries they bring. A module is looked
// for in the program's own folders (platform/files/program_tree.h). Gives the named entry point, or null
// (with a warning naming where it looked) when the module or the entry point is missing. The module stays
// loaded.
QFunctionPointer moduleFunction(const char* module, const char* entryPoint);

// The same for a module that is let go again between uses: unloading the library takes the module and
// the libraries it brought out of the process. Both null (with a warning) when it is unusable.
struct LoadedModule {
    std::unique_ptr<QLibrary> library;
    QFunctionPointer function = nullptr;
};
LoadedModule loadModule(const char* module, const char* entryPoint);

}  // namespace vexar
