// Start-up: launches the trainer and a bare Qt Widgets window again and again, and prints how long
// each took from launch to its first painted frame and how much memory it held then.
//
// Usage: bench_startup [RUNS [TRAINER]]   (default 10 runs of the vexar built beside this benchmark;
// uses $WAYLAND_DISPLAY or $DISPLAY as Qt chooses, or the offscreen platform where there is neither)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/first_frame_report.h"

namespace {

struct Sample {
    double launchMs;    // measured here, from just before the launch to the report line
    double reportedMs;  // the program's own figure, from its start as the kernel recorded it
    double rssKb;
    double settledRssKb;  // a while after the first frame, when asked for
};

struct Spread {
    double median, low, high;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// One launch; false when the program ended or stayed silent instead of reporting a frame. With
// `settleMs`, the program runs on that long after its first frame before its memory is read again.
bool measure(const QString& program, const QStringList& arguments, Sample& sample, int settleMs = 0) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEXAR_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    static const QRegularExpression report(QStringLiteral("first-frame-ms=(\\S+) rss-kb=(\\d+)\\n"));
    QString output;
    QRegularExpressionMatch match;
    while (!match.hasMatch() && process.waitForReadyRead(20000)) {
        output += QString::fromUtf8(process.readAllStandardOutput());
        match = report.match(output);
    }
    sample.launchMs = double(clock.nsecsElapsed()) / 1e6;
    if (match.hasMatch() && settleMs > 0) {
        QThread::msleep(settleMs);
        sample.settledRssKb = double(vexar::residentKilobytes(process.processId()));
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!match.hasMatch()) {
        return false;
    }
    sample.reportedMs = match.captured(1).toDouble();
    sample.rssKb = match.captured(2).toDouble();
    return true;
}

struct Series {
    const char* name;
    QString program;
    QStringList arguments;
    std::vector<double> launch = {}, reported = {}, rss = {};
};

void launchOnce(Series& series, int run) {
    Sample sample{};
    if (!measure(series.program, series.arguments, sample)) {
        std::printf("%-12s run %d: no first frame reported\n", series.name, run);
        return;
    }
    series.launch.push_back(sample.launchMs);
    series.reported.push_back(sample.reportedMs);
    series.rss.push_back(sample.rssKb);
}

void print(const Series& series) {
    if (series.launch.empty()) {
        return;
    }
    const Spread l = spreadOf(series.launch), r = spreadOf(series.reported), m = spreadOf(series.rss);
    std::printf(
        "%-12s launch to first frame %6.1f ms (%.1f..%.1f) | own figure %4.0f ms (%.0f..%.0f) | "
        "VmRSS %6.0f kB (%.0f..%.0f) | %zu runs\n",
        series.name, l.median, l.low, l.high, r.median, r.low, r.high, m.median, m.low, m.high,
        series.launch.size());
}

// The platform Qt picks for the launched programs: the one asked for, else Wayland in a Wayland
// session or where it is the only display, else X11, else the offscreen one set above.
QByteArray platformLabel() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return qgetenv("QT_QPA_PLATFORM");
    }
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const bool x11 = qEnvironmentVariableIsSet("DISPLAY");
    if (wayland && (!x11 || qgetenv("XDG_SESSION_TYPE") == "wayland")) {
        return "wayland";
    }
    return x11 ? "xcb" : "offscreen";
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir folder;  // the trainer's log, should anything be written
    std::printf("median (lowest..highest) over %d runs, platform %s\n", runs, platformLabel().constData());
    Series bare{"bare window", QStringLiteral(BARE_WINDOW_BINARY), {}};
    const QString trainer = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VEXAR_BINARY);
    Series vexar{"vexar", trainer, {QStringLiteral("--log"), folder.filePath(QStringLiteral("vexa.txt"))}};
    // The two are launched in turn, so a machine that slows down or speeds up meanwhile weighs on both.
    for (int i = 1; i <= runs; ++i) {
        launchOnce(bare, i);
        launchOnce(vexar, i);
    }
    print(bare);
    print(vexar);
    if (!bare.launch.empty() && !vexar.launch.empty()) {
        std::printf("ratio of the medians, launch to first frame: %.2f\n",
                    spreadOf(vexar.launch).median / spreadOf(bare.launch).median);
    }
    // Once settled, the trainer also holds its sound device and its drawn pictures.
    constexpr int kSettleMs = 3000;
    for (const Series* series : {&bare, &vexar}) {
        Sample sample{};
        if (measure(series->program, series->arguments, sample, kSettleMs)) {
            std::printf("%-12s VmRSS %d s after the first frame: %.0f kB\n", series->name, kSettleMs / 1000,
                        sample.settledRssKb);
        }
    }
    return 0;
}
