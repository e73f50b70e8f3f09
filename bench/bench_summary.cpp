// Generates a results log of a school's year (100 000 records by default, as the trainer writes
// them) and times `vexar --summary` over it, as a separate process, for each output: the terminal
// table, CSV and (over a smaller log) PDF. Prints the wall time and the peak memory of each run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "results/record_format.h"

using namespace vexar;

namespace {

// Runs the trainer binary with the arguments, its output to /dev/null; gives the wall time in ms and
// the peak resident memory in kB.
std::pair<double, long> runOnce(const QByteArrayList& arguments) {
    QByteArray binary = VEXAR_BINARY;
    QByteArrayList copies = arguments;
    std::vector<char*> argv{binary.data()};
    for (QByteArray& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Spawned rather than forked: a forked child would count this process's pages (the generated log)
    // in its peak memory until it execs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vexar ended with status %d\n", WEXITSTATUS(status));
    }
    return {ms, usage.ru_maxrss};
}

QByteArray generateLog(int records) {
    std::mt19937 random(20261220);
    const QStringList surnames = [&] {
        QStringList list;
        const QStringList stems{"Иванов",   "Петров",  "Сидоров", "Ёлкин",
                                "Кузнецов", "Смирнов", "Попов",   "Соколов"};
        for (int i = 0; i < 600; ++i) {
            list.append(stems[i % stems.size()] + QString::number(i));
        }
        return list;
    }();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QDateTime moment(QDate(2026, 9, 1), QTime(8, 30));
    QByteArray log;
    log.reserve(qsizetype(records) * 110);
    for (int i = 0; i < records; ++i) {
        TraineeRecord record;
        record.surname = surnames[random() % surnames.size()];
        const int levels = 1 + int(random() % 3);
        for (int l = 0; l < levels; ++l) {
            LevelStats& stats = record[kAllLevels[random() % kLevelCount]];
            stats.count = Int16(50 + random() % 300);
            stats.errors = Int16(random() % 20);
            stats.seconds = Int16(60 + random() % 600);
            stats.speed = Int16(stats.count * 60 / stats.seconds);
        }
        moment = moment.addSecs(90 + random() % 200);
        log += logRecord(record, dateTimeItem(moment, russian));
    }
    return log;
}

void report(const char* what, const std::pair<double, long>& run) {
    std::printf("%-28s %8.0f ms %8ld kB peak RSS\n", what, run.first, run.second);
}

// Writes the generated log in a child process of its own, so that this process, whose pages a
// spawned child counts until it execs, stays small.
bool writeLog(const QString& path, int records) {
    const pid_t child = fork();
    if (child == 0) {
        QFile file(path);
        const QByteArray bytes = generateLog(records);
        _exit(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long ownPeakKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir folder;
    const QString log = folder.filePath("vexa.txt");
    const QString smallLog = folder.filePath("small.txt");
    if (!writeLog(log, records) || !writeLog(smallLog, 2000)) {
        return 1;
    }
    std::printf("log: %d records, %.1f MB; this process's own peak, a floor under the figures: %ld kB\n",
                records, double(QFileInfo(log).size()) / 1e6, ownPeakKb());
    const QByteArray logPath = log.toLocal8Bit();
    const QByteArray csvPath = folder.filePath("class.csv").toLocal8Bit();
    const QByteArray pdfPath = folder.filePath("class.pdf").toLocal8Bit();
    for (int round = 0; round < 3; ++round) {
        report("--summary (terminal table)", runOnce({"--summary", logPath}));
        report("--summary --csv", runOnce({"--summary", logPath, "--csv", csvPath}));
    }
    report("--summary --pdf, 2000 records", runOnce({"--summary", smallLog.toLocal8Bit(), "--pdf", pdfPath}));
    return 0;
}
