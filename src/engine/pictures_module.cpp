#include "engine/pictures_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

#include <mutex>

#include "modules/pictures/render_svg.h"
#include "platform/files/module_loader.h"

namespace vexar {

namespace {

// A screen's pictures are drawn together when it is shown; a screen left up draws none.
constexpr int kIdleMilliseconds = 2000;

struct PicturesModule {
    std::mutex mutex;  // guards everything below
    LoadedModule loaded;
    int drawing = 0;
    bool unusable = false;  // a module that cannot be loaded is looked for, and warned about, once
};

PicturesModule& picturesModule() {
    static PicturesModule module;
    return module;
}

void letGoIfIdle() {
    PicturesModule& module = picturesModule();
    const std::lock_guard lock(module.mutex);
    if (module.drawing == 0 && module.loaded.library) {
        module.loaded.library->unload();
        module.loaded = {};
        // What drawing had allocated and freed (the pictures' documents, the module's own) goes back
        // to the system with it.
        malloc_trim(0);
    }
}

// On the user-interface thread: the module goes once the last picture is kIdleMilliseconds old.
void restartIdleTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(kIdleMilliseconds);
        QObject::connect(timer, &QTimer::timeout, &letGoIfIdle);
    }
    timer->start();
}

RenderSvgFunction startDrawing() {
    PicturesModule& module = picturesModule();
    const std::lock_guard lock(module.mutex);
    if (!module.loaded.function && !module.unusable) {
        module.loaded = loadModule("vexar_pictures", "vexarRenderSvg");
        module.unusable = !module.loaded.function;
    }
    if (!module.loaded.function) {
        return nullptr;
    }
    ++module.drawing;
    return reinterpret_cast<RenderSvgFunction>(module.loaded.function);
}

void endDrawing() {
    {
        PicturesModule& module = picturesModule();
        const std::lock_guard lock(module.mutex);
        --module.drawing;
    }
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, &restartIdleTimer, Qt::QueuedConnection);
    }
}

}  // namespace

bool drawSvg(const QString& svgFile, QImage& image) {
    const RenderSvgFunction render = startDrawing();
    if (!render) {
        return false;
    }
    const bool drawn = render(svgFile, image);
    endDrawing();
    return drawn;
}

}  // namespace vexar
