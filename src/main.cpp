#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/command_line.h"
#include "app/first_frame.h"
#include "app/first_frame_report.h"
#include "app/screen_set.h"
#include "app/toolkit_threads.h"
#include "app/trainer_fonts.h"
#include "engine/form.h"
#include "engine/key_router.h"
#include "engine/media_error_box.h"
#include "engine/screens.h"
#include "platform/desktop/session_bus.h"
#include "platform/desktop/task_bar.h"
#include "platform/desktop/wayland_buffers.h"
#include "platform/desktop/x11_display_size.h"
#include "platform/desktop/x11_pointer.h"
#include "platform/files/assets.h"
#include "platform/keyboard/keyboard_grab.h"
#include "platform/keyboard/wayland_keymaps.h"
#include "platform/print/qt_printer.h"
#include "platform/sound/sound_service.h"
#include "platform/time/mixing_random.h"
#include "platform/time/system_clock.h"
#include "results/background_log.h"
#include "results/log_spool.h"
#include "results/printout_place.h"
#include "trainee/trainee_record.h"

using namespace vexar;

int main(int argc, char* argv[]) {
    // A command line that asks for something else, or is not understood, is answered on the terminal
    // before anything of the trainer starts.
    if (const CommandLine command = readCommandLine(argc, argv);
        command.action != CommandLine::Action::train) {
        return answerOnTerminal(command);
    }
    // The environment is set while no other thread reads it.
    paintWithoutOpenGlOnWayland();
    startNoSessionBus();
    // The font configuration is read while the application connects to the display; the toolkit
    // reads fonts only once the first screen is built.
    std::jthread fonts(useTrainerFonts);
    QApplication app(argc, argv);
    fonts.join();
    useTrainerDefaultFont();
    limitToolkitThreads();
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setApplicationName(QStringLiteral("vexar"));

    BackgroundLog log(logPlace(QApplication::arguments()), LogSpool::defaultFolder(),
                      {QApplication::applicationFilePath(), QStringLiteral("--deliver")});
    // Recordings are found in the program's own assets, not in the folder it was started from.
    MediaErrorBox* mediaErrors = nullptr;
    SoundService audio(assetPath(QStringLiteral("sounds")), assetPath(QStringLiteral("recordings")),
                       [&mediaErrors](const QString& message) {
                           if (mediaErrors) {
                               mediaErrors->show(message);
                           }
                       });
    KeyboardLayouts layouts;
    X11Pointer pointer;
    QtPrinter printer([&log] { return printoutPdfPath(log, QDateTime::currentDateTime()); });
    SystemClock clock;
    MixingRandom random;
    Platform platform{audio, audio, layouts, pointer, printer, clock, random};

    TraineeRecord record;
    Screens screens;
    MediaErrorBox mediaErrorBox(&screens);
    mediaErrors = &mediaErrorBox;
    Context context{platform, record, screens};
    KeyRouter router(screens, layouts);
    defineScreens(screens, context, log);

    // Asked for before the work after the first frame, the report runs ahead of it.
    reportFirstFrameWhenAsked(&screens);
    // The title screen is built before the window is shown, so the first frame already holds it.
    screens.show(ScreenId::Title);
    keepOffTaskBar(&screens);
    screens.showOnWholeDisplay();
    X11DisplaySize displaySize;
    QObject::connect(&displaySize, &X11DisplaySize::resized, &screens, &Screens::displayResized);
    // The keyboard grab and the sound device come after the first frame, so the title screen never
    // waits for them; the start-up sound plays as soon as the device is there.
    // Records an earlier run could not write to its log go there now, off the interface thread.
    afterFirstFrame(&screens, [&audio, &screens, &log, &layouts] {
        holdKeyboard(&screens, true);
        followWaylandKeymaps(layouts);
        audio.start();
        log.deliverSpooled();
    });
    const int status = QApplication::exec();
    // A thread still waiting for a delivery (caught in a hung share, in its own process) is not waited
    // for: the program ends around it, without the teardown it would race with should it wake. What
    // the delivery has not finished waits in the spool.
    if (log.threadsAtWork()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
