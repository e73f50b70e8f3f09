/*
 * Checks how packets of the sound server's protocol are cut out of a byte stream and how the
 * tagged values inside them are read. The tests build their bytes with the writer side,
 * CommandWriter and descriptor, then feed them to PacketSplitter and read the bodies with
 * CommandReader. The splitter is used in a fixed rhythm: add what arrived, then call next until it
 * has nothing. Broken input shows as an empty optional, and for the splitter also as outOfStep.
 */
#include "platform/sound/pulse_wire.h"

#include <QTest>

#include <vector>

using namespace vexar::pulse;

namespace {

// Two commands of the server and a stretch of sound between them, as the server sends them.
std::vector<std::uint8_t> threePackets() {
    std::vector<std::uint8_t> bytes = CommandWriter(Command::request, invalidIndex).u32(7).u32(512).packet();
    // A stretch of sound has no writer of its own: its descriptor names channel 7 and a length of
    // 6, and the six raw bytes must follow directly.
    const std::vector<std::uint8_t> sound = descriptor(7, 6);
    bytes.insert(bytes.end(), sound.begin(), sound.end());
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6});
    const std::vector<std::uint8_t> reply = CommandWriter(Command::reply, 3).u32(42).packet();
    bytes.insert(bytes.end(), reply.begin(), reply.end());
    return bytes;
}

}  // namespace

// The sound server's packets as they come off the socket: in pieces of any size, several in one read.
class TestPulseWire : public QObject {
    Q_OBJECT

  private slots:
    void packetsComeWholeHoweverTheBytesArrive_data() {
        QTest::addColumn<int>("pieceSize");
        // The sizes put the cuts in different places: 1 and 3 split the descriptors themselves,
        // descriptorSize ends the first read just before a body, one more takes the body's first
        // byte along, and 4096 brings all three packets at once.
        for (int size : {1, 3, int(descriptorSize), int(descriptorSize) + 1, 4096}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 bytes at a time").arg(size))) << size;
        }
    }
    void packetsComeWholeHoweverTheBytesArrive() {
        QFETCH(int, pieceSize);
        const std::vector<std::uint8_t> bytes = threePackets();
        PacketSplitter splitter;
        std::vector<Packet> packets;
        for (std::size_t at = 0; at < bytes.size(); at += std::size_t(pieceSize)) {
            // The last piece is usually shorter, and a subspan past the end would be undefined.
            const std::size_t length = std::min(std::size_t(pieceSize), bytes.size() - at);
            splitter.add(std::span(bytes).subspan(at, length));
            // One piece may complete several packets, so the splitter is emptied after each add.
            // With a single call per add, the 4096 row would collect one packet instead of three.
            while (std::optional<Packet> packet = splitter.next()) {
                packets.push_back(std::move(*packet));
            }
        }

        QCOMPARE(packets.size(), 3u);
        // Each u32 call moves the reader on, so these comparisons must stay in the order the
        // values were written: command, tag, then arguments.
        CommandReader request(packets[0].body);
        QCOMPARE(packets[0].channel, commandChannel);
        QCOMPARE(request.u32(), std::uint32_t(Command::request));
        QCOMPARE(request.u32(), invalidIndex);
        QCOMPARE(request.u32(), 7u);
        QCOMPARE(request.u32(), 512u);
        QCOMPARE(packets[1].channel, 7u);
        // The parentheses keep the commas of the list from being taken as separators of the
        // macro's arguments.
        QCOMPARE(packets[1].body, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
        CommandReader reply(packets[2].body);
        QCOMPARE(reply.u32(), std::uint32_t(Command::reply));
        QCOMPARE(reply.u32(), 3u);
        QCOMPARE(reply.u32(), 42u);
        QVERIFY(!splitter.outOfStep());
    }

    void aDescriptorNoPacketHasStopsTheReading() {
        PacketSplitter splitter;
        // The length is one byte above the limit, the smallest value that must be refused. The
        // good packets added after it must not come out either, since the splitter can no longer
        // tell where a packet starts.
        splitter.add(descriptor(commandChannel, longestPacket + 1));
        const std::vector<std::uint8_t> more = threePackets();
        splitter.add(more);

        QVERIFY(!splitter.next());
        QVERIFY(splitter.outOfStep());
    }

    void aCommandsValuesAreReadUntilOneIsOfAnotherType() {
        const std::vector<std::uint8_t> packet =
            CommandWriter(Command::reply, 9).boolean(true).u32(5).packet();
        // packet() returns the descriptor together with the body, while the reader expects the
        // body alone, so the descriptor is stepped over here.
        CommandReader values{std::span(packet).subspan(descriptorSize)};
        QCOMPARE(values.u32(), std::uint32_t(Command::reply));
        QCOMPARE(values.u32(), 9u);
        QCOMPARE(values.u32(), std::nullopt);  // a boolean stands here
        QCOMPARE(values.u32(), std::nullopt);  // and the reading stays stopped, though a number follows

        const std::vector<std::uint8_t> cut = CommandWriter(Command::reply, 9).packet();
        // The last two bytes of the body are held back. The command in front of them is complete
        // and still reads, so only the value that lost bytes comes back empty.
        CommandReader shortened{std::span(cut).subspan(descriptorSize, cut.size() - descriptorSize - 2)};
        QCOMPARE(shortened.u32(), std::uint32_t(Command::reply));
        QCOMPARE(shortened.u32(), std::nullopt);  // the tag cut short
    }
};

QTEST_GUILESS_MAIN(TestPulseWire)
#include "test_pulse_wire.moc"
