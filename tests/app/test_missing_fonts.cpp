// The real trainer on a machine without its face, and without any font: what it says, and where.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>

namespace {

// Runs the trainer for a few seconds offscreen in a mount namespace of its own where `hidden` font
// folders are empty and the system's log is a socket of the test's: `/dev` is replaced by one holding
// the few devices a program needs and that socket. The trainer's standard error, or empty with the
// namespace refused.
QString runWithFontsHidden(const QStringList& hidden, const QString& scratch, const QString& logSocket) {
    // The order matters: /dev is first bound into the scratch folder, because the tmpfs then hides
    // the original and the devices are bound back from that copy. With set -e, a failed mount ends
    // the script before the trainer starts. The trainer would run on by itself, so timeout stops
    // it after 4 seconds, and its standard output is dropped to leave standard error as the only
    // thing collected.
    const QString script = QStringLiteral(R"(
        set -e
        mkdir -p "$SCRATCH/dev"
        mount --rbind /dev "$SCRATCH/dev"
        mount -t tmpfs none /dev
        for device in null zero random urandom full; do
            touch /dev/$device
            mount --bind "$SCRATCH/dev/$device" /dev/$device
        done
        mkdir /dev/shm
        mount --bind "$SCRATCH/dev/shm" /dev/shm
        touch /dev/log
        mount --bind "$LOG" /dev/log
        for folder in $HIDDEN; do mount -t tmpfs none "$folder"; done
        exec timeout 4 "$TRAINER" >/dev/null
    )");
    QProcess namespaced;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SCRATCH"), scratch);
    environment.insert(QStringLiteral("LOG"), logSocket);
    // The script splits this on spaces, so the name of a hidden folder must not contain one.
    environment.insert(QStringLiteral("HIDDEN"), hidden.join(' '));
    environment.insert(QStringLiteral("TRAINER"), QStringLiteral(VEXAR_BINARY));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The home and runtime folders are the scratch folder too, which keeps the user's own files
    // out of the run.
    environment.insert(QStringLiteral("HOME"), scratch);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch);
    // No server answers at this address, so the trainer does not play through the sound server of
    // the machine.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/native"));
    namespaced.setProcessEnvironment(environment);
    // Private propagation keeps the mounts inside the namespace. If they spread, the script would
    // cover the /dev of the machine itself.
    namespaced.start(QStringLiteral("unshare"),
                     {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("sh"), QStringLiteral("-c"), script});
    // The limit is far above the trainer's 4 seconds, so it is reached only when something hangs.
    if (!namespaced.waitForFinished(30000)) {
        namespaced.kill();
        return {};
    }
    return QString::fromLocal8Bit(namespaced.readAllStandardError());
}

// A datagram socket standing in for the system's log; what arrived on it.
class LogSocket {
  public:
    explicit LogSocket(const QString& path) : path_(path) {
        // Non-blocking, so that messages() can read until the queue is empty and then return.
        // Close-on-exec keeps the descriptor out of the trainer's process.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()) + 1);
        // Binding creates the socket's file, which the script mounts over /dev/log, so this object
        // must exist before the trainer is run.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~LogSocket() { ::close(fd_); }
    LogSocket(const LogSocket&) = delete;
    LogSocket& operator=(const LogSocket&) = delete;
    bool bound() const { return bound_; }
    QString path() const { return path_; }
    // Reading takes the messages off the queue, so a second call returns only what came since.
    // Each recv yields one datagram, cut at 4096 bytes, and the loop ends when none is waiting.
    QStringList messages() const {
        QStringList all;
        char message[4096];
        for (ssize_t got; (got = ::recv(fd_, message, sizeof message, 0)) > 0;) {
            all << QString::fromUtf8(message, int(got));
        }
        return all;
    }

  private:
    QString path_;
    int fd_;
    bool bound_;
};

// The part of the message looked for both on the terminal and in the log; the text around it may
// differ.
const QString noFonts = QStringLiteral("no fonts are installed");

}  // namespace

class TestMissingFonts : public QObject {
    Q_OBJECT

  private slots:
    void withoutAnyFontItSaysSoOnceOnTheTerminalAndInTheSystemsLog_data() {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no font at all") << QStringList{QStringLiteral("/usr/share/fonts")} << true;
        // Another installed font is taken instead, without a word.
        QTest::newRow("only the trainer's face missing")
            << QStringList{QStringLiteral("/usr/share/fonts/truetype/liberation")} << false;
    }
    void withoutAnyFontItSaysSoOnceOnTheTerminalAndInTheSystemsLog() {
        QFETCH(QStringList, hidden);
        QFETCH(bool, reported);
        if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
            QSKIP("hiding the fonts from the trainer takes a mount namespace of root's");
        }
        // There has to be a folder to mount over, so a machine that keeps its fonts elsewhere
        // skips the row.
        for (const QString& folder : hidden) {
            if (!QDir(folder).exists()) {
                QSKIP(qPrintable(folder + QStringLiteral(" is not on this machine")));
            }
        }
        QTemporaryDir scratch;
        const LogSocket log(scratch.filePath(QStringLiteral("log")));
        QVERIFY(log.bound());

        // The log is read only after this returns; until then the messages wait in the socket.
        const QString said = runWithFontsHidden(hidden, scratch.path(), log.path());

        if (said.contains(QStringLiteral("unshare: unshare failed"))) {
            QSKIP("this machine refuses mount namespaces");
        }
        // A failed mount means the trainer never ran. Without this check its silence would pass
        // for the right answer in the row that expects no report.
        QVERIFY2(!said.contains(QStringLiteral("mount:")), qPrintable(said));
        // The count is exact, so a message said twice fails as well as one left out.
        QCOMPARE(said.count(noFonts), reported ? 1 : 0);
        const QStringList logged = log.messages();
        QCOMPARE(logged.filter(noFonts).size(), reported ? 1 : 0);
        if (reported) {
            // The count above was 1, so the list is not empty here. The text looked for is the
            // program's name followed by the bracket that opens the process number in a log entry.
            QVERIFY2(logged.first().contains(QStringLiteral("vexar[")), qPrintable(logged.first()));
        }
    }
};

// The trainer runs as a process of its own, so the test itself needs no graphical application.
QTEST_GUILESS_MAIN(TestMissingFonts)
#include "test_missing_fonts.moc"
