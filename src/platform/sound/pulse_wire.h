#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The sound server's native protocol as the trainer speaks it: packets of a 20-byte descriptor (length,
// channel, a 64-bit offset and flags, all big-endian 32-bit words) and a body. Commands travel on
// channel commandChannel as a tagged structure (a one-byte type before each value); sound travels on
// the channel the server gave the stream, as plain bytes.
namespace vexar::pulse {

constexpr std::uint32_t commandChannel = 0xFFFFFFFFu;
constexpr std::size_t descriptorSize = 20;
// A command's body begins with the command and its tag, each a typed 32-bit value.
constexpr std::size_t commandHeadSize = 10;
constexpr std::uint32_t invalidIndex = 0xFFFFFFFFu;  // "none": no sink chosen, a default buffer size
// A body longer than this is no packet of ours: the connection is out of step.
constexpr std::uint32_t longestPacket = 16u * 1024 * 1024;

// The commands the trainer sends or heeds (their numbers on the wire).
enum class Command : std::uint32_t {
    error = 0,
    reply = 2,
    createPlaybackStream = 3,
    deletePlaybackStream = 4,
    auth = 8,
    setClientName = 9,
    request = 61,
    playbackStreamKilled = 64,
};

// The descriptor of a packet whose body of `length` bytes follows on `channel`.
std::vector<std::uint8_t> descriptor(std::uint32_t channel, std::uint32_t length);

// Builds one command packet, descriptor included: the command and its tag first, then the values.
class CommandWriter {
  public:
    CommandWriter(Command command, std::uint32_t tag);

    CommandWriter& u8(std::uint8_t value);
    CommandWriter& u32(std::uint32_t value);
    CommandWriter& boolean(bool value);
    CommandWriter& string(std::string_view value);  // without a NUL inside
    CommandWriter& nullString();
    CommandWriter& arbitrary(std::span<const std::uint8_t> bytes);
    // Signed 16-bit samples in this machine's byte order.
    CommandWriter& sampleSpec(std::uint8_t channels, std::uint32_t rate);
    CommandWriter& monoChannelMap();
    CommandWriter& volumes(std::uint8_t channels, std::uint32_t volume);
    CommandWriter& properties(std::span<const std::pair<std::string_view, std::string_view>> texts);

    // The whole packet; the writer is spent.
    std::vector<std::uint8_t> packet();

  private:
    void put32(std::uint32_t value);

    std::vector<std::uint8_t> bytes_;
};

// Reads the values of a command's body in order; each read is empty once the body ends or holds a
// value of another type, and every later read stays empty.
class CommandReader {
  public:
    explicit CommandReader(std::span<const std::uint8_t> body) : body_(body) {}

    std::optional<std::uint32_t> u32();

  private:
    std::span<const std::uint8_t> body_;
    std::size_t next_ = 0;
    bool broken_ = false;
};

// A packet as it arrived: its channel and body.
struct Packet {
    std::uint32_t channel;
    std::vector<std::uint8_t> body;
};

// Cuts the bytes arriving from the server into packets.
class PacketSplitter {
  public:
    void add(std::span<const std::uint8_t> bytes);
    // The next whole packet, if one has arrived.
    std::optional<Packet> next();
    // True once a descriptor announced a body no packet of the protocol has: nothing after it can be
    // read.
    bool outOfStep() const { return outOfStep_; }

  private:
    std::vector<std::uint8_t> pending_;
    std::size_t start_ = 0;
    bool outOfStep_ = false;
};

}  // namespace vexar::pulse
