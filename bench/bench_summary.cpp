// Generates a school's results folder (100 000 records by default, as the trainer writes them, each log
// with its key tallies beside it) and times `vexar --summary` over it, as a separate process, for each
// output: the terminal table, CSV, PDF and the page for a browser. Prints the wall time and the peak
// memory (the child's VmHWM) of each run.
//
//   bench_summary [RECORDS [LAYOUT [FOLDER]]]
//
// LAYOUT "accounts" (the default): as a results folder holds the logs, a file per pupil's own account
// on each of the computers (of 24) that the pupil works at, mostly one. "shared": 24 logs, one per
// computer, of one account that all 600 pupils use, so that each record is any pupil's: the hardest
// for the memory's caches. The folder is kept when named.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <random>

#include "exercises/target_keys.h"
#include "results/key_tally_file.h"
#include "results/record_format.h"

using namespace vexar;
using namespace Qt::StringLiterals;

namespace {

constexpr int kComputers = 24;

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
    // Spawned rather than forked: a forked child would count this process's pages in its peak memory
    // until it execs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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

constexpr int kPupils = 600;

// A pupil of the school as they type their name: now and then in small letters, or with "е" for "ё".
QString spellingOf(std::mt19937& random, int pupil) {
    static const QStringList surnames{u"Иванов"_s,   u"Петрова"_s,  u"Сидоров"_s,    u"Ёлкина"_s,
                                      u"Кузнецов"_s, u"Смирнова"_s, u"Попов"_s,      u"Соколова"_s,
                                      u"Лебедев"_s,  u"Козлова"_s,  u"Новиков"_s,    u"Морозова"_s,
                                      u"Волков"_s,   u"Фёдорова"_s, u"Зайцев"_s,     u"Павлова"_s,
                                      u"Семёнов"_s,  u"Голубева"_s, u"Виноградов"_s, u"Орлова"_s};
    static const QStringList names{u"Артём"_s, u"Мария"_s,  u"Иван"_s,   u"Анна"_s,   u"Пётр"_s,   u"Алёна"_s,
                                   u"Денис"_s, u"Ольга"_s,  u"Сергей"_s, u"Дарья"_s,  u"Михаил"_s, u"Софья"_s,
                                   u"Илья"_s,  u"Полина"_s, u"Егор"_s,   u"Ксения"_s, u"Глеб"_s,   u"Вера"_s,
                                   u"Фёдор"_s, u"Лиза"_s,   u"Роман"_s,  u"Ева"_s,    u"Лев"_s,    u"Яна"_s,
                                   u"Марк"_s,  u"Ника"_s,   u"Тимур"_s,  u"Зоя"_s,    u"Олег"_s,   u"Рита"_s};
    QString spelling = surnames[pupil % surnames.size()] + u' ' + names[pupil / surnames.size()];
    const unsigned chance = random() % 100;
    if (chance < 4) {
        spelling = spelling.toLower();
    } else if (chance < 6) {
        spelling.replace(u'ё', u'е');
    }
    return spelling;
}

// A run's key tally: a few targets and errors on the keys of the symbol levels it worked.
KeyTally tallyOf(std::mt19937& random, bool russian, bool english) {
    KeyTally tally;
    for (const bool ofRussian : {true, false}) {
        if (!(ofRussian ? russian : english)) {
            continue;
        }
        auto& keys = ofRussian ? tally.russian : tally.english;
        for (int i = 0; i < 24; ++i) {
            const int key = int(random() % keyboard::kKeyCount);
            if (keyboard::targetOfKey(ofRussian, key) != 0) {
                keys[std::size_t(key)].targets += 1 + int(random() % 12);
                keys[std::size_t(key)].errors += int(random() % 3);
            }
        }
    }
    return tally;
}

// Writes the records over the logs, each log with its key tallies beside it, a piece at a time.
bool writeFolder(const QString& folder, int records, bool shared) {
    std::mt19937 random(20261220);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QDateTime moment(QDate(2026, 9, 1), QTime(8, 30));
    QHash<QString, std::pair<QByteArray, QByteArray>> pending;
    const auto flush = [&pending](qsizetype least) {
        for (auto log = pending.begin(); log != pending.end(); ++log) {
            auto& [records, keys] = *log;
            if (records.size() < least) {
                continue;
            }
            for (const auto& [file, bytes] :
                 {std::pair{log.key(), &records}, std::pair{keyTallyPathFor(log.key()), &keys}}) {
                QFile out(file);
                if (!out.open(QIODevice::Append) || out.write(*bytes) != bytes->size()) {
                    return false;
                }
                bytes->clear();
            }
        }
        return true;
    };
    for (int i = 0; i < records; ++i) {
        const int pupil = int(random() % kPupils);
        // A pupil works at a computer of their own, now and then at one of two others.
        const int computer = (pupil + (random() % 8 == 0 ? 1 + int(random() % 2) : 0)) % kComputers;
        TraineeRecord record;
        record.surname = spellingOf(random, pupil);
        const int levels = 1 + int(random() % 5);
        for (int l = 0; l < levels; ++l) {
            LevelStats& stats = record[kAllLevels[random() % kLevelCount]];
            stats.count = Int16(50 + random() % 300);
            stats.errors = Int16(random() % 20);
            stats.seconds = Int16(60 + random() % 600);
            stats.speed = Int16(stats.count * 60 / stats.seconds);
        }
        moment = moment.addSecs(60 + random() % 120);
        const QString dateTime = dateTimeItem(moment, russian);
        const QString log = shared
                                ? u"ws%1-class.txt"_s.arg(int(random() % kComputers) + 1, 2, 10, QChar(u'0'))
                                : u"ws%1-pupil%2.txt"_s.arg(computer + 1, 2, 10, QChar(u'0')).arg(pupil);
        auto& [text, keys] = pending[QDir(folder).filePath(log)];
        text += logRecord(record, dateTime);
        const auto worked = [&record](std::initializer_list<Level> levels) {
            return std::any_of(levels.begin(), levels.end(), [&](Level l) { return record[l].count > 0; });
        };
        keys += keyTallyRecord(tallyOf(random, worked({Level::Russian1, Level::Russian2, Level::Russian3}),
                                       worked({Level::English1, Level::English2, Level::English3})),
                               dateTime, record.surname);
        if (i % 65536 == 65535 && !flush(1 << 14)) {
            return false;
        }
    }
    return flush(0);
}

// Writes the folder in a child process of its own, so that this process, whose pages a spawned child
// counts until it execs, stays small.
bool writeFolderApart(const QString& folder, int records, bool shared) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(writeFolder(folder, records, shared) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

qint64 bytesOf(const QString& folder, const QString& pattern) {
    qint64 bytes = 0;
    QDirIterator files(folder, {pattern}, QDir::Files);
    while (files.hasNext()) {
        bytes += QFileInfo(files.next()).size();
    }
    return bytes;
}

qint64 filesOf(const QString& folder) {
    return QDir(folder).entryList({u"*.txt"_s}, QDir::Files).size();
}

void report(const char* what, const std::pair<double, long>& run) {
    std::printf("%-28s %8.0f ms %8ld kB peak RSS\n", what, run.first, run.second);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool shared = argc > 2 && std::strcmp(argv[2], "shared") == 0;
    QTemporaryDir made;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : made.path();
    if (!QDir().mkpath(folder) || bytesOf(folder, u"*.txt"_s) == 0) {
        if (!writeFolderApart(folder, records, shared)) {
            std::fprintf(stderr, "cannot write the logs\n");
            return 1;
        }
    }
    std::printf(
        "%d records of %d pupils in %lld logs (%s), %.1f MB, and %.1f MB of key tallies beside them\n",
        records, kPupils, filesOf(folder), shared ? "one account per computer" : "a pupil's own",
        double(bytesOf(folder, u"*.txt"_s)) / 1e6, double(bytesOf(folder, u"*.keys"_s)) / 1e6);
    const QByteArray logs = folder.toLocal8Bit();
    const QByteArray out = QDir(QDir::tempPath()).filePath(u"vexar-bench-summary"_s).toLocal8Bit();
    for (int round = 0; round < 3; ++round) {
        report("--summary (terminal table)", runOnce({"--summary", logs}));
        report("--summary --csv", runOnce({"--summary", logs, "--csv", out + ".csv"}));
    }
    report("--summary --pdf", runOnce({"--summary", logs, "--pdf", out + ".pdf"}));
    report("--summary --html", runOnce({"--summary", logs, "--html", out + ".html"}));
    for (const char* suffix : {".csv", ".pdf", ".html"}) {
        std::printf("%-28s %8.1f MB\n", suffix,
                    double(QFileInfo(QString::fromLocal8Bit(out + suffix)).size()) / 1e6);
        QFile::remove(QString::fromLocal8Bit(out + suffix));
    }
    return 0;
}
