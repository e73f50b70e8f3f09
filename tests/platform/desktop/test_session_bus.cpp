/*
 * Checks what startNoSessionBus() leaves in DBUS_SESSION_BUS_ADDRESS, using the real process
 * environment and a real socket. The table test sets up the variable and the runtime folder, makes
 * the call and compares the variable afterwards; the last test hands the resulting environment to
 * dbus-send and reads its complaint. Environment changes outlive a test, so both tests set or
 * clear both variables before the call and don't depend on the order they run in.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "platform/desktop/session_bus.h"

using namespace vexar;

namespace {

constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";

// A listening socket where a user session keeps its bus.
int listenAt(const QString& path) {
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // The structure starts zeroed and the copy stops one byte short, so the path stays
    // null-terminated. A path that doesn't fit would be cut, and the socket would appear under
    // another name.
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socketFd, 1) != 0) {
        // A failed bind or listen gives the descriptor back here; on success the caller owns it
        // and has to close it.
        close(socketFd);
        return -1;
    }
    return socketFd;
}

}  // namespace

// The trainer starts no session bus of its own, and leaves the user's bus to be used.
class SessionBusTest : public QObject {
    Q_OBJECT

  private slots:
    void aBusIsLeftAloneOrRefused_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("inRuntimeFolder");  // "socket", "file" or nothing
        QTest::addColumn<bool>("hasRuntimeFolder");
        QTest::addColumn<QByteArray>("addressAfter");
        QTest::newRow("no bus at all") << QByteArray() << QString() << true << QByteArray("disabled:");
        QTest::newRow("no runtime folder") << QByteArray() << QString() << false << QByteArray("disabled:");
        QTest::newRow("a file named bus, no bus")
            << QByteArray() << QStringLiteral("file") << true << QByteArray("disabled:");
        // The expected address is empty: with a listening socket in the folder the variable stays
        // unset, which leaves a D-Bus library to find that bus by itself.
        QTest::newRow("the user's bus in the runtime folder")
            << QByteArray() << QStringLiteral("socket") << true << QByteArray();
        QTest::newRow("a bus named") << QByteArray("unix:path=/run/user/1000/bus") << QString() << true
                                     << QByteArray("unix:path=/run/user/1000/bus");
    }
    void aBusIsLeftAloneOrRefused() {
        QFETCH(QByteArray, address);
        QFETCH(QString, inRuntimeFolder);
        QFETCH(bool, hasRuntimeFolder);
        QFETCH(QByteArray, addressAfter);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QString bus = runtime.filePath(QStringLiteral("bus"));
        int busFd = -1;
        if (inRuntimeFolder == u"socket") {
            busFd = listenAt(bus);
            QVERIFY(busFd >= 0);
        } else if (inRuntimeFolder == u"file") {
            QFile file(bus);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (hasRuntimeFolder) {
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        // An empty address in a row stands for a variable that isn't set, not for one set to
        // nothing.
        if (address.isEmpty()) {
            qunsetenv(kAddress);
        } else {
            qputenv(kAddress, address);
        }
        startNoSessionBus();
        QCOMPARE(qgetenv(kAddress), addressAfter);
        // qgetenv() gives an empty array both for an unset variable and for one set to nothing;
        // this second check tells them apart.
        QCOMPARE(qEnvironmentVariableIsSet(kAddress), !addressAfter.isEmpty());
        if (busFd >= 0) {
            close(busFd);
        }
    }

    // The D-Bus library, asked for the session bus at the address left where there is none, refuses it
    // as an address rather than trying to start a bus. (No display is given, so that a library that did
    // try could not start one here.)
    void theRefusedAddressStartsNoBus() {
        const QString send = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
        if (send.isEmpty()) {
            QSKIP("dbus-send (Debian's dbus-bin) is not installed");
        }
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qunsetenv(kAddress);
        startNoSessionBus();
        QProcess process;
        // Copied after startNoSessionBus(), so the child process gets the address that call left
        // behind.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(send,
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.GetId")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        // Exit code 1 could come from other failures too, so the message has to speak of the
        // address and must not mention autolaunch.
        QVERIFY2(error.contains(QStringLiteral("address")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("autolaunch"), Qt::CaseInsensitive), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(SessionBusTest)
#include "test_session_bus.moc"
