/*
 * Turns commands into the bytes of the sound server's native protocol and cuts the bytes coming
 * back into packets. A CommandWriter gathers typed values behind room kept for the descriptor,
 * which packet() fills in last, when the body's length is known. In the other direction
 * PacketSplitter::add() takes bytes in pieces of any size, next() hands out whole packets, and a
 * CommandReader walks through a body. Both readers stay failed after the first bad value or
 * length, since what follows could not be told apart.
 */
#include "platform/sound/pulse_wire.h"

#include <bit>
#include <cstring>

namespace vexar::pulse {

namespace {

// The type byte before each value of a tagged structure.
enum Type : std::uint8_t {
    typeU8 = 'B',
    typeU32 = 'L',
    typeTrue = '1',
    typeFalse = '0',
    typeString = 't',
    typeNullString = 'N',
    typeArbitrary = 'x',
    typeSampleSpec = 'a',
    typeChannelMap = 'm',
    typeVolumes = 'v',
    typeProperties = 'P',
};

constexpr std::uint8_t s16LittleEndian = 3;
constexpr std::uint8_t s16BigEndian = 4;
constexpr std::uint8_t monoPosition = 0;

// Shifting puts the highest byte first whatever the machine's own order: 258 becomes 0, 0, 1, 2.
void append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// The caller makes sure that four bytes are there. Each is widened to unsigned before the shift,
// so a high first byte never lands in an int's sign bit.
std::uint32_t read32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           std::uint32_t(bytes[3]);
}

}  // namespace

std::vector<std::uint8_t> descriptor(std::uint32_t channel, std::uint32_t length) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(descriptorSize);
    append32(bytes, length);
    append32(bytes, channel);
    // The offset (for a seek before the data) and the flags stay zero: data plays after what came before.
    for (int word = 0; word < 3; ++word) {
        append32(bytes, 0);
    }
    return bytes;
}

// Zeros hold the descriptor's place until packet(). The two typed values take five bytes each,
// which makes the ten of commandHeadSize.
CommandWriter::CommandWriter(Command command, std::uint32_t tag) : bytes_(descriptorSize, 0) {
    u32(static_cast<std::uint32_t>(command));
    u32(tag);
}

// Without a type byte, for numbers inside a value whose type is already written.
void CommandWriter::put32(std::uint32_t value) {
    append32(bytes_, value);
}

CommandWriter& CommandWriter::u8(std::uint8_t value) {
    bytes_.push_back(typeU8);
    bytes_.push_back(value);
    return *this;
}

CommandWriter& CommandWriter::u32(std::uint32_t value) {
    bytes_.push_back(typeU32);
    put32(value);
    return *this;
}

// The type byte is itself the value; nothing follows it.
CommandWriter& CommandWriter::boolean(bool value) {
    bytes_.push_back(value ? typeTrue : typeFalse);
    return *this;
}

// The closing NUL is the only mark of the end, as no length is sent.
CommandWriter& CommandWriter::string(std::string_view value) {
    bytes_.push_back(typeString);
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    bytes_.push_back(0);
    return *this;
}

CommandWriter& CommandWriter::nullString() {
    bytes_.push_back(typeNullString);
    return *this;
}

CommandWriter& CommandWriter::arbitrary(std::span<const std::uint8_t> bytes) {
    bytes_.push_back(typeArbitrary);
    put32(static_cast<std::uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

CommandWriter& CommandWriter::sampleSpec(std::uint8_t channels, std::uint32_t rate) {
    bytes_.push_back(typeSampleSpec);
    bytes_.push_back(std::endian::native == std::endian::big ? s16BigEndian : s16LittleEndian);
    bytes_.push_back(channels);
    put32(rate);
    return *this;
}

CommandWriter& CommandWriter::monoChannelMap() {
    bytes_.push_back(typeChannelMap);
    bytes_.push_back(1);
    bytes_.push_back(monoPosition);
    return *this;
}

CommandWriter& CommandWriter::volumes(std::uint8_t channels, std::uint32_t volume) {
    bytes_.push_back(typeVolumes);
    bytes_.push_back(channels);
    for (int channel = 0; channel < channels; ++channel) {
        put32(volume);
    }
    return *this;
}

// Each text's size goes out twice, as a typed number and again within the arbitrary value: "ab"
// gives 3, 3, then 'a', 'b', NUL. A null string where the next key would stand ends the list.
CommandWriter& CommandWriter::properties(
    std::span<const std::pair<std::string_view, std::string_view>> texts) {
    bytes_.push_back(typeProperties);
    for (const auto& [key, text] : texts) {
        // A text property's value is its bytes with the terminating NUL.
        std::vector<std::uint8_t> value(text.begin(), text.end());
        value.push_back(0);
        string(key);
        u32(static_cast<std::uint32_t>(value.size()));
        arbitrary(value);
    }
    return nullString();
}

std::vector<std::uint8_t> CommandWriter::packet() {
    // The length counts the body alone: 10 for a command without further values.
    const std::vector<std::uint8_t> head =
        descriptor(commandChannel, static_cast<std::uint32_t>(bytes_.size() - descriptorSize));
    std::memcpy(bytes_.data(), head.data(), descriptorSize);
    return std::move(bytes_);
}

std::optional<std::uint32_t> CommandReader::u32() {
    // Five bytes are the type and its 32-bit value. next_ never passes the body's end, so the
    // subtraction cannot wrap.
    if (broken_ || body_.size() - next_ < 5 || body_[next_] != typeU32) {
        broken_ = true;
        return std::nullopt;
    }
    const std::uint32_t value = read32(body_.data() + next_ + 1);
    next_ += 5;
    return value;
}

void PacketSplitter::add(std::span<const std::uint8_t> bytes) {
    if (start_ > 0 && start_ == pending_.size()) {
        pending_.clear();
        start_ = 0;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<Packet> PacketSplitter::next() {
    const std::size_t available = pending_.size() - start_;
    if (outOfStep_ || available < descriptorSize) {
        return std::nullopt;
    }
    const std::uint8_t* head = pending_.data() + start_;
    const std::uint32_t length = read32(head);
    // Checked before waiting for the body, or a nonsense length would keep the caller gathering up
    // to 4 GiB.
    if (length > longestPacket) {
        outOfStep_ = true;
        return std::nullopt;
    }
    // Nothing is consumed yet: with a body of 10, 25 bytes are too few, and a later call reads the
    // same descriptor again.
    if (available < descriptorSize + length) {
        return std::nullopt;
    }
    // The body is copied out while head still points into pending_, so the packet outlives the
    // clearing below.
    Packet packet{read32(head + 4), {head + descriptorSize, head + descriptorSize + length}};
    start_ += descriptorSize + length;
    if (start_ == pending_.size()) {
        pending_.clear();
        start_ = 0;
    }
    return packet;
}

}  // namespace vexar::pulse
