// Start-up as a user sees it: launches the trainer and the bare window (bare_window: a label and a line
// edit over the whole display) in turn on an X display and reads the display's pixels back from the
// server, as often as it answers, from the launch on. Per launch it finds
//   - the window on the screen: the first look that differs from the empty display at all, black
//     (the window mapped before it is painted) included;
//   - the first pixels: the first look at the screen that shows anything but the empty display and
//     the black of a window mapped before it is painted;
//   - the complete screen: the first look that shows the program's settled screen, every pixel of it
//     (pixels that change on their own, a blinking text cursor, are left out);
// and the processor time the program has used 1.5 s after its launch. The trainer runs twice a round:
// with the picture cache it filled itself on an earlier start, and with an empty one, as on its first
// start on a machine. Prints medians and spread over the rounds, the ratio last.
//
// Usage: bench_first_pixels [ROUNDS [TRAINER]]   (default 15 rounds of the vexar built beside this
// benchmark; needs an X display in $DISPLAY, e.g. under xvfb-run -s '-screen 0 1280x1024x24')
// The toolkit's headers go before Xlib's, whose macros clash with their names.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The root window's pixels, read through shared memory: a whole 1280 × 1024 screen in about a
// millisecond, without the bytes passing through the socket.
class RootPixels {
  public:
    explicit RootPixels(Display* display) : display_(display) {
        const int screen = DefaultScreen(display);
        width_ = DisplayWidth(display, screen);
        height_ = DisplayHeight(display, screen);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 ZPixmap, nullptr, &segment_, unsigned(width_), unsigned(height_));
        segment_.shmid =
            shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height_), IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        XShmAttach(display, &segment_);
        XSync(display, False);
        // Marked for removal now: the segment goes when both sides have let it go, even after a crash.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    ~RootPixels() {
        XShmDetach(display_, &segment_);
        XDestroyImage(image_);
        shmdt(segment_.shmaddr);
    }

    // One look at the screen: 32 bits a pixel, row after row.
    std::span<const std::uint32_t> look() {
        XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes);
        return {reinterpret_cast<const std::uint32_t*>(image_->data), size_t(width_) * size_t(height_)};
    }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    int width_ = 0, height_ = 0;
};

constexpr std::uint32_t kColour = 0x00ffffff;

bool differs(std::span<const std::uint32_t> now, const std::vector<std::uint32_t>& empty) {
    for (size_t i = 0; i < now.size(); ++i) {
        if ((now[i] & kColour) != (empty[i] & kColour)) {
            return true;
        }
    }
    return false;
}

bool shows(std::span<const std::uint32_t> now, const std::vector<std::uint32_t>& empty) {
    for (size_t i = 0; i < now.size(); ++i) {
        if ((now[i] & kColour) != (empty[i] & kColour) && (now[i] & kColour) != 0) {
            return true;
        }
    }
    return false;
}

// A program's settled screen: its pixels, and which of them stay put.
struct Settled {
    std::vector<std::uint32_t> pixels;
    std::vector<bool> steady;
    size_t steadyCount = 0;
};

// Pixels drawn the same way alike but for rounding: a picture that lies over a background enlarged
// smoothly comes out a step or two apart where only its own part of the window was repainted.
bool alike(std::uint32_t one, std::uint32_t other) {
    constexpr int kRounding = 6;
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((one >> shift) & 0xff) - int((other >> shift) & 0xff)) > kRounding) {
            return false;
        }
    }
    return true;
}

bool showsWhole(std::span<const std::uint32_t> now, const Settled& settled) {
    for (size_t i = 0; i < now.size(); ++i) {
        if (settled.steady[i] && !alike(now[i], settled.pixels[i])) {
            return false;
        }
    }
    return true;
}

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> arguments;
    // A picture cache of its own for the launch, made afresh each time when `freshCache`.
    std::string cacheFolder;
    bool freshCache = false;
    Settled settled = {};
    std::vector<double> window = {}, first = {}, whole = {}, processorMs = {};
    int incomplete = 0;
};

pid_t launch(const Program& program) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("XDG_CACHE_HOME=", 0) != 0) {
            variables.emplace_back(*variable);
        }
    }
    if (!program.cacheFolder.empty()) {
        variables.push_back("XDG_CACHE_HOME=" + program.cacheFolder);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::vector<std::string> words{program.path};
    words.insert(words.end(), program.arguments.begin(), program.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environment.data()) != 0) {
        return 0;
    }
    return pid;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// User and system time the process has used so far, from /proc/PID/stat (fields 14 and 15).
double processorMilliseconds(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kUserAfterName = 14 - 3;
    if (fields.size() <= kUserAfterName + 1) {
        return -1;
    }
    return (fields[kUserAfterName].toDouble() + fields[kUserAfterName + 1].toDouble()) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

void emptyCache(const Program& program) {
    if (program.freshCache) {
        QDir(QString::fromStdString(program.cacheFolder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(program.cacheFolder));
    }
}

// Waits until the display shows what it showed before any launch: the last program's window is gone.
void waitForEmpty(RootPixels& root, const std::vector<std::uint32_t>& empty) {
    const auto start = Clock::now();
    while (Clock::now() - start < 3s) {
        const auto now = root.look();
        if (std::equal(now.begin(), now.end(), empty.begin())) {
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

// Launches the program once and lets it settle; its screen is looked at ten times over a second and
// a half, and the pixels that stay the same in every look make up its settled screen.
bool learnSettledScreen(RootPixels& root, Program& program) {
    emptyCache(program);
    const pid_t pid = launch(program);
    if (pid == 0) {
        return false;
    }
    std::this_thread::sleep_for(3s);
    const auto first = root.look();
    program.settled.pixels.assign(first.begin(), first.end());
    program.settled.steady.assign(first.size(), true);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(150ms);
        const auto now = root.look();
        for (size_t p = 0; p < now.size(); ++p) {
            if ((now[p] & kColour) != (program.settled.pixels[p] & kColour)) {
                program.settled.steady[p] = false;
            }
        }
    }
    program.settled.steadyCount =
        size_t(std::count(program.settled.steady.begin(), program.settled.steady.end(), true));
    end(pid);
    return true;
}

constexpr auto kGiveUp = 10s;
constexpr auto kProcessorAfter = 1500ms;

void measureOnce(RootPixels& root, const std::vector<std::uint32_t>& empty, Program& program) {
    waitForEmpty(root, empty);
    emptyCache(program);
    const auto start = Clock::now();
    const pid_t pid = launch(program);
    if (pid == 0) {
        ++program.incomplete;
        return;
    }
    std::optional<double> window, first, whole;
    while (!whole && Clock::now() - start < kGiveUp) {
        // A look is dated when it is asked for: the server copies the screen as it reads the request.
        const double at = millisecondsSince(start);
        const auto now = root.look();
        if (!window && differs(now, empty)) {
            window = at;
        }
        if (!first && shows(now, empty)) {
            first = at;
        }
        if (first && showsWhole(now, program.settled)) {
            whole = at;
        }
    }
    std::this_thread::sleep_until(start + kProcessorAfter);
    const double processor = processorMilliseconds(pid);
    end(pid);
    if (!window || !first || !whole) {
        ++program.incomplete;
        return;
    }
    program.window.push_back(*window);
    program.first.push_back(*first);
    program.whole.push_back(*whole);
    program.processorMs.push_back(processor);
}

struct Spread {
    double median, lowQuartile, highQuartile, low, high;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction) {
        return values[size_t(fraction * double(values.size() - 1) + 0.5)];
    };
    return {at(0.5), at(0.25), at(0.75), values.front(), values.back()};
}

void printFigure(const char* what, const std::vector<double>& values) {
    const Spread s = spreadOf(values);
    std::printf("  %-28s %6.1f ms  (quartiles %.1f..%.1f, lowest %.1f, highest %.1f)\n", what, s.median,
                s.lowQuartile, s.highQuartile, s.low, s.high);
}

void print(const Program& program) {
    std::printf("%s: %zu rounds", program.name, program.first.size());
    if (program.incomplete > 0) {
        std::printf(", %d without a complete screen within %lld s", program.incomplete,
                    static_cast<long long>(kGiveUp.count()));
    }
    std::printf(", settled screen of %zu steady pixels\n", program.settled.steadyCount);
    if (program.first.empty()) {
        return;
    }
    printFigure("window on the screen", program.window);
    printFigure("first pixels", program.first);
    printFigure("complete screen", program.whole);
    printFigure("processor time in 1.5 s", program.processorMs);
}

int measure(Display* display, int rounds, const std::string& trainer) {
    // The empty display is grey, so that a window mapped black before it is painted shows.
    const Window rootWindow = DefaultRootWindow(display);
    XSetWindowBackground(display, rootWindow, 0x808080);
    XClearWindow(display, rootWindow);
    XSync(display, False);
    RootPixels root(display);
    const auto emptyLook = root.look();
    const std::vector<std::uint32_t> empty(emptyLook.begin(), emptyLook.end());

    QTemporaryDir folder;
    const std::string log = folder.filePath(QStringLiteral("vexa.txt")).toStdString();
    Program bare{"bare window", BARE_WINDOW_BINARY, {}};
    Program cached{"vexar, its pictures cached",
                   trainer,
                   {"--log", log},
                   folder.filePath(QStringLiteral("cache")).toStdString()};
    Program uncached{"vexar, an empty picture cache",
                     trainer,
                     {"--log", log},
                     folder.filePath(QStringLiteral("empty-cache")).toStdString(),
                     true};
    // The cached trainer's cache is filled by its first launch, the one that learns its screen.
    for (Program* program : {&bare, &cached, &uncached}) {
        if (!learnSettledScreen(root, *program)) {
            std::fprintf(stderr, "bench_first_pixels: cannot launch %s\n", program->path.c_str());
            return 1;
        }
    }
    std::printf(
        "%d rounds on a %d x %d display, the programs in turn; from the launch to the screen read "
        "back\n",
        rounds, root.width(), root.height());
    for (int i = 0; i < rounds; ++i) {
        for (Program* program : {&bare, &cached, &uncached}) {
            measureOnce(root, empty, *program);
        }
    }
    for (const Program* program : {&bare, &cached, &uncached}) {
        print(*program);
    }
    if (!bare.first.empty() && !cached.whole.empty()) {
        const double yardstick = spreadOf(bare.first).median;
        std::printf(
            "ratio of the medians, complete title screen to the bare window's first pixels: "
            "%.2f with the pictures cached, %.2f with an empty cache\n",
            spreadOf(cached.whole).median / yardstick,
            uncached.whole.empty() ? 0.0 : spreadOf(uncached.whole).median / yardstick);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string trainer = argc > 2 ? argv[2] : VEXAR_BINARY;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display)) {
        std::fprintf(stderr,
                     "bench_first_pixels: needs an X display with the shared memory extension in $DISPLAY\n");
        return 1;
    }
    const int status = measure(display, rounds, trainer);
    XCloseDisplay(display);
    return status;
}
