/*
 * Runs a command as a child process with the spool folder as its last argument and gathers what it
 * prints. The child's standard output is a pipe, which is read to its end before the child is
 * waited for, so one that prints more than a pipe holds cannot block for good. A failure to set up
 * the pipe or start the child returns the untouched result, with ran false and no failures.
 */
#include "results/delivery_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <vector>

#include "results/spool_delivery.h"

extern char** environ;

namespace vexar {
namespace {

// Reads the pipe to its end: the process closes it when it ends.
QByteArray readToEnd(int handle) {
    QByteArray read;
    char chunk[4096];
    for (;;) {
        const ssize_t now = ::read(handle, chunk, sizeof chunk);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return read;
        }
        read.append(chunk, now);
    }
}

}  // namespace

DeliveryRun runDeliveryProcess(const QStringList& command, const QString& spoolFolder) {
    DeliveryRun run;
    if (command.isEmpty()) {
        return run;
    }
    // argv only borrows pointers into these arrays, so they must stay alive and unchanged until
    // the spawn.
    std::vector<QByteArray> arguments;
    for (const QString& argument : command + QStringList{spoolFolder}) {
        arguments.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int report[2];
    // O_CLOEXEC closes both original ends in the child; the copy made on its standard output stays
    // open.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, report[1], STDOUT_FILENO);
    // The delivery starts with no signal held back, whatever the thread that starts it holds.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(report[1]);
    if (spawned != 0) {
        ::close(report[0]);
        return run;
    }
    const QByteArray said = readToEnd(report[0]);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with any code counts as having run; only an end by a signal does not.
    run.ran = WIFEXITED(status);
    run.failures = readDeliveryReport(said);
    return run;
}

}  // namespace vexar
