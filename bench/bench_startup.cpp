// Start-up: launches the trainer and a bare Qt Widgets window again and again, and prints how long
// each took from launch to its first painted frame and how much memory it held then.
//
// Usage: bench_startup [RUNS [TRAINER]]   (default 10 runs of the vexar built beside this benchmark;
// uses $DISPLAY, or the offscreen platform where there is none)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double launchMs;    // measured here, from just before the launch to the report line
    double reportedMs;  // the program's own figure, from its start as the kernel recorded it
    double rssKb;
};

struct Spread {
    double median, low, high;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// One launch; false when the program ended or stayed silent instead of reporting a frame.
bool measure(const QString& program, const QStringList& arguments, Sample& sample) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VEXAR_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("DISPLAY"))) {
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

void run(const char* name, const QString& program, const QStringList& arguments, int runs) {
    std::vector<double> launch, reported, rss;
    for (int i = 0; i < runs; ++i) {
        Sample sample{};
        if (!measure(program, arguments, sample)) {
            std::printf("%-12s run %d: no first frame reported\n", name, i + 1);
            continue;
        }
        launch.push_back(sample.launchMs);
        reported.push_back(sample.reportedMs);
        rss.push_back(sample.rssKb);
    }
    if (launch.empty()) {
        return;
    }
    const Spread l = spreadOf(launch), r = spreadOf(reported), m = spreadOf(rss);
    std::printf(
        "%-12s launch to first frame %6.1f ms (%.1f..%.1f) | own figure %4.0f ms (%.0f..%.0f) | "
        "VmRSS %6.0f kB (%.0f..%.0f) | %zu runs\n",
        name, l.median, l.low, l.high, r.median, r.low, r.high, m.median, m.low, m.high, launch.size());
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir folder;  // the trainer's log, should anything be written
    std::printf("median (lowest..highest) over %d runs, platform %s\n", runs,
                qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    run("bare window", QStringLiteral(BARE_WINDOW_BINARY), {}, runs);
    const QString trainer = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VEXAR_BINARY);
    run("vexar", trainer, {QStringLiteral("--log"), folder.filePath(QStringLiteral("vexa.txt"))}, runs);
    return 0;
}
