/*
 * Checks two parsers of sound-server settings against tables of input text and expected results.
 * Each test is a pair: the _data slot fills rows, and Qt Test runs the slot of the same name once
 * per row. Configuration text is parsed on top of settings that already hold values, so rows can
 * show what is kept as well as what is set. Server lists are parsed with a fixed machine id, and
 * both sides are turned into text before they are compared.
 */
#include "platform/sound/pulse_settings.h"

#include <QTest>

using vexar::pulse::ClientSettings;
using vexar::pulse::ServerAddress;
using Kind = ServerAddress::Kind;

// Data columns carry their values by meta-type, so both types are declared before a column names
// them. The macro specialises a Qt template and has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ClientSettings)
Q_DECLARE_METATYPE(std::vector<ServerAddress>)

namespace {

ServerAddress local(const char* path) {
    return {Kind::local, path, {}, {}};
}
// The default port is what the parser must fill in when an entry names none: "tcp:teacher" is
// expected as host teacher, port 4713.
ServerAddress tcp(const char* host, const char* port = "4713") {
    return {Kind::tcp, {}, host, port};
}

// One line per list lets a failed comparison print both lists in full, with order and length
// included. Only the fields that belong to an address's kind are shown. An empty list gives an
// empty string.
QString describe(const std::vector<ServerAddress>& addresses) {
    QStringList parts;
    for (const ServerAddress& address : addresses) {
        parts << (address.kind == Kind::local
                      ? QStringLiteral("local %1").arg(QString::fromStdString(address.path))
                      : QStringLiteral("tcp %1 %2")
                            .arg(QString::fromStdString(address.host), QString::fromStdString(address.port)));
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Reading what the user set for the sound server: the client configuration's lines and the lists of
// server addresses, as the server's own clients read them.
class TestPulseSettings : public QObject {
    Q_OBJECT

  private slots:
    void theConfigurationsKeysAreRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<ClientSettings>("before");
        QTest::addColumn<ClientSettings>("after");
        const ClientSettings none;
        QTest::newRow("the three keys, spaces round them")
            << QByteArray(
                   "default-server = tcp:teacher:4713\n  default-sink=speakers  \n\tcookie-file =  /srv/c\n")
            << none << ClientSettings{"tcp:teacher:4713", "speakers", "/srv/c"};
        QTest::newRow("a list of servers kept whole")
            << QByteArray("default-server = unix:/run/a/native tcp:b\n") << none
            << ClientSettings{"unix:/run/a/native tcp:b", "", ""};
        // The value ends before the # that follows it, and the space between them goes too: "hdmi
        // # the TV" is read as "hdmi". The unknown key autospawn changes nothing.
        QTest::newRow("comments, whole lines and after a value, and other keys")
            << QByteArray(
                   "# default-sink = no\n; default-server = no\nautospawn = no\ndefault-sink = hdmi # the "
                   "TV\n")
            << none << ClientSettings{"", "hdmi", ""};
        // Parsing starts from the settings passed in, so one line for the sink turns speakers into
        // usb while tcp:a and /c stay.
        QTest::newRow("a later file replaces only what it sets")
            << QByteArray("default-sink = usb\n") << ClientSettings{"tcp:a", "speakers", "/c"}
            << ClientSettings{"tcp:a", "usb", "/c"};
        // With CR LF line ends the CR must not stay in the value, or the sink would be "b\r" and
        // match no name.
        QTest::newRow("the last line of a key wins, CR line ends")
            << QByteArray("default-sink = a\r\ndefault-sink = b\r\n") << none << ClientSettings{"", "b", ""};
        // A key without an equals sign, a value without a key and a section heading are each
        // passed over, and none of them stops the parse.
        QTest::newRow("lines that are no setting")
            << QByteArray("default-sink\n= x\n[section]\n") << none << none;
    }
    void theConfigurationsKeysAreRead() {
        QFETCH(QByteArray, text);
        QFETCH(ClientSettings, before);
        QFETCH(ClientSettings, after);
        const ClientSettings read = vexar::pulse::parseClientConfig(text.toStdString(), before);
        // Each field has its own comparison, so a failure names the setting that went wrong.
        QCOMPARE(QString::fromStdString(read.defaultServer), QString::fromStdString(after.defaultServer));
        QCOMPARE(QString::fromStdString(read.defaultSink), QString::fromStdString(after.defaultSink));
        QCOMPARE(QString::fromStdString(read.cookieFile), QString::fromStdString(after.cookieFile));
    }

    void serverListsAreSplitOnAnyWhitespaceAndReadByKind_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<std::vector<ServerAddress>>("addresses");
        QTest::newRow("spaces, tabs and line ends between entries")
            << QByteArray("  unix:/a/native\t/b/native\n\ntcp:teacher  ")
            << std::vector{local("/a/native"), local("/b/native"), tcp("teacher")};
        QTest::newRow("TCP with and without a port, bare hosts, IPv4 and IPv6")
            << QByteArray("tcp:10.0.0.5:4000 tcp4:server tcp6:[fe80::1]:4714 teacher teacher:4715 [::1]")
            << std::vector{tcp("10.0.0.5", "4000"), tcp("server"),          tcp("fe80::1", "4714"),
                           tcp("teacher"),          tcp("teacher", "4715"), tcp("::1")};
        // The braces hold a machine id. The test passes 0123abcd, so the first and third entries
        // lose their prefix and are kept, while the one for ffff is dropped.
        QTest::newRow("entries for this machine only, and for another")
            << QByteArray("{0123abcd}unix:/mine/native {ffff}unix:/theirs/native {0123abcd}tcp:host")
            << std::vector{local("/mine/native"), tcp("host")};
        // A bad entry costs only itself: a path that is not absolute, a missing host, a port that
        // is no number and an unclosed bracket are skipped, and the good entry at the end still
        // comes through.
        QTest::newRow("what cannot be reached left out")
            << QByteArray("unix:relative x11:0 tcp: tcp:host:port tcp:[::1 unix:/kept")
            << std::vector{local("/kept")};
        QTest::newRow("nothing but whitespace") << QByteArray(" \t\n") << std::vector<ServerAddress>{};
    }
    void serverListsAreSplitOnAnyWhitespaceAndReadByKind() {
        QFETCH(QByteArray, list);
        QFETCH(std::vector<ServerAddress>, addresses);
        QCOMPARE(describe(vexar::pulse::parseServerList(list.toStdString(), "0123abcd")),
                 describe(addresses));
    }
};

QTEST_GUILESS_MAIN(TestPulseSettings)
#include "test_pulse_settings.moc"
