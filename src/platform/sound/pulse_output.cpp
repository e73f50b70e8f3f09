#include "platform/sound/pulse_output.h"

#include "platform/sound/pulse_settings.h"
#include "platform/sound/pulse_wire.h"
#include "platform/sound/sound_file.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vexar {

namespace {

using Clock = std::chrono::steady_clock;
using pulse::Command;

// The protocol version we speak: the first with the stream flags that leave the stream's volume and
// muting to the server (so what the user set for the trainer survives its reopening the output).
// Servers of the last fifteen years speak it or a later one, and speak ours to a client that asks for it.
constexpr std::uint32_t protocolVersion = 15;
constexpr std::uint32_t versionMask = 0xFFFFu;  // the high bits of a version carry flags
constexpr std::size_t cookieSize = 256;
constexpr std::uint32_t fullVolume = 0x10000u;
constexpr std::size_t frameBytes = sizeof(std::int16_t);
// About 12 ms at our rate, as little as the server will keep ahead of the sink.
constexpr std::uint32_t targetBytes = 256 * frameBytes;
// The longest we wait for any one step of the server: one that does not answer within it is taken
// for gone.
constexpr std::chrono::milliseconds patience{2000};
// Sound goes out in packets of at most this many bytes.
constexpr std::size_t longestDataPacket = 64 * 1024;

constexpr char applicationName[] = "Вексар";
constexpr char streamName[] = "Звук";

// The user's cookie for the server, or zeros when there is none (a server that knows the user by its
// credentials does not look at it). Its bytes go to the server only.
std::vector<std::uint8_t> cookie(const pulse::ClientSettings& settings) {
    std::vector<std::uint8_t> bytes(cookieSize, 0);
    for (const std::string& place : pulse::cookiePlaces(settings)) {
        const int file = ::open(place.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        std::size_t got = 0;
        while (got < cookieSize) {
            const ssize_t read = ::read(file, bytes.data() + got, cookieSize - got);
            if (read <= 0) {
                break;
            }
            got += std::size_t(read);
        }
        ::close(file);
        if (got == cookieSize) {
            return bytes;
        }
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    return bytes;
}

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits at most until deadline for what `socket` asks; poll's answer.
int waitUntil(pollfd& socket, Clock::time_point deadline) {
    int result;
    do {
        result = ::poll(&socket, 1, millisecondsUntil(deadline));
    } while (result < 0 && errno == EINTR);
    return result;
}

// A connected socket to the local server at `path`, or -1. Never waits: a server too busy to take the
// connection now counts as none.
int connectLocal(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    struct stat status {};
    if (path.size() >= sizeof address.sun_path || ::stat(path.c_str(), &status) != 0 ||
        !S_ISSOCK(status.st_mode)) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A connected socket to the server over TCP, or -1 when no address of the host takes the connection
// within our patience.
int connectTcp(const pulse::ServerAddress& server) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(server.host.c_str(), server.port.c_str(), &hints, &found) != 0) {
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    int connected = -1;
    for (const addrinfo* address = found; address && connected < 0; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            continue;
        }
        bool fine = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        if (!fine && errno == EINPROGRESS) {
            pollfd ready{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            fine = waitUntil(ready, deadline) > 0 &&
                   ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (fine) {
            // Sound goes out in small packets, each to leave at once.
            const int noDelay = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
            connected = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return connected;
}

// One connection to the server and the playback stream on it.
class PulseOutput final : public SoundOutput {
  public:
    // local: the server's local socket, where it learns who we are from our credentials.
    PulseOutput(int fd, bool local) : fd_(fd), local_(local) {}
    ~PulseOutput() override { ::close(fd_); }

    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Introduces us to the server and creates the stream; false when the server refuses or does not
    // answer in time.
    bool start(const pulse::ClientSettings& settings);
    // Creates the playback stream on the named sink, or the server's default for an empty name; false
    // when the server refuses.
    bool createStream(const std::string& sink);

    long waitForRoom(std::chrono::milliseconds timeout, long ahead) override;
    bool write(std::span<const std::int16_t> samples) override;

  private:
    // Sends the bytes whole (the first piece with this process's credentials when asked); false, and
    // the output gone, when the server takes none for too long or has gone away.
    bool send(std::span<const iovec> pieces, bool withCredentials = false);
    bool sendCommand(pulse::CommandWriter& command, bool withCredentials = false);
    // Waits at most until deadline for readable bytes and takes in all there are; false once the
    // connection is gone.
    bool receive(Clock::time_point deadline);
    // Handles the packets that have arrived; a reply to `awaited` is kept in awaitedReply_.
    void handlePackets(std::uint32_t awaited);
    // Sends a command and waits for its reply; the reply's values, or empty on an error or when no
    // reply comes in time.
    std::optional<std::vector<std::uint8_t>> ask(pulse::CommandWriter command, std::uint32_t tag,
                                                 bool withCredentials = false);
    // What the server asked for and has not had, and `ahead` frames more (as much may be written beyond
    // what it asked for: it keeps what it is given).
    long roomInFrames(long ahead) const { return std::max(0L, room_ / long(frameBytes) + ahead); }

    int fd_;
    bool local_;
    bool gone_ = false;
    std::uint32_t nextTag_ = 0;
    std::uint32_t channel_ = pulse::invalidIndex;
    long room_ = 0;  // bytes the server asked for and has not had yet
    pulse::PacketSplitter incoming_;
    std::optional<std::vector<std::uint8_t>> awaitedReply_;
    bool awaitedFailed_ = false;
};

bool PulseOutput::send(std::span<const iovec> pieces, bool withCredentials) {
    std::vector<iovec> left(pieces.begin(), pieces.end());
    const Clock::time_point deadline = Clock::now() + patience;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    while (!gone_ && !left.empty()) {
        msghdr message{};
        message.msg_iov = left.data();
        message.msg_iovlen = left.size();
        if (withCredentials) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_CREDENTIALS;
            header->cmsg_len = CMSG_LEN(sizeof(ucred));
            const ucred credentials{getpid(), getuid(), getgid()};
            std::memcpy(CMSG_DATA(header), &credentials, sizeof credentials);
        }
        const ssize_t sent = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                gone_ = true;  // the server went away
                continue;
            }
            // The socket is full: wait for the server to take some, but not for ever.
            pollfd ready{fd_, POLLOUT, 0};
            if (waitUntil(ready, deadline) <= 0 || (ready.revents & (POLLERR | POLLHUP))) {
                gone_ = true;
            }
            continue;
        }
        withCredentials = false;  // they went with the first bytes
        auto rest = std::size_t(sent);
        while (!left.empty() && rest >= left.front().iov_len) {
            rest -= left.front().iov_len;
            left.erase(left.begin());
        }
        if (!left.empty()) {
            left.front().iov_base = static_cast<char*>(left.front().iov_base) + rest;
            left.front().iov_len -= rest;
        }
    }
    return !gone_;
}

bool PulseOutput::sendCommand(pulse::CommandWriter& command, bool withCredentials) {
    std::vector<std::uint8_t> packet = command.packet();
    const iovec piece{packet.data(), packet.size()};
    return send(std::span(&piece, 1), withCredentials);
}

bool PulseOutput::receive(Clock::time_point deadline) {
    pollfd ready{fd_, POLLIN, 0};
    const int result = waitUntil(ready, deadline);
    if (result < 0) {
        gone_ = true;
    }
    if (result <= 0) {
        return !gone_;
    }
    std::uint8_t bytes[4096];
    for (;;) {
        const ssize_t got = ::recv(fd_, bytes, sizeof bytes, 0);
        if (got > 0) {
            incoming_.add(std::span(bytes, std::size_t(got)));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            gone_ = true;  // the server closed the connection, or it broke
        }
        break;
    }
    return !gone_;
}

void PulseOutput::handlePackets(std::uint32_t awaited) {
    while (std::optional<pulse::Packet> packet = incoming_.next()) {
        if (packet->channel != pulse::commandChannel) {
            continue;  // sound for a recording stream: we have none
        }
        pulse::CommandReader values(packet->body);
        const std::optional<std::uint32_t> command = values.u32();
        const std::optional<std::uint32_t> tag = values.u32();
        if (!command || !tag) {
            gone_ = true;
            return;
        }
        switch (Command(*command)) {
            case Command::reply:
                if (*tag == awaited) {
                    // The values after the command and its tag. What follows waits until the caller has
                    // taken the reply in (it may name the stream that later packets are about).
                    awaitedReply_.emplace(packet->body.begin() + pulse::commandHeadSize, packet->body.end());
                    return;
                }
                break;
            case Command::error:
                if (*tag == awaited) {
                    awaitedFailed_ = true;
                    return;
                }
                break;
            case Command::request: {
                const std::optional<std::uint32_t> channel = values.u32();
                const std::optional<std::uint32_t> bytes = values.u32();
                if (channel && bytes && *channel == channel_) {
                    room_ += long(*bytes);
                }
                break;
            }
            case Command::playbackStreamKilled:
                if (values.u32() == channel_) {
                    gone_ = true;
                }
                break;
            default:
                break;  // news that changes nothing for us: the stream started, ran dry, moved, ...
        }
    }
    if (incoming_.outOfStep()) {
        gone_ = true;
    }
}

std::optional<std::vector<std::uint8_t>> PulseOutput::ask(pulse::CommandWriter command, std::uint32_t tag,
                                                          bool withCredentials) {
    awaitedReply_.reset();
    awaitedFailed_ = false;
    if (!sendCommand(command, withCredentials)) {
        return std::nullopt;
    }
    const Clock::time_point deadline = Clock::now() + patience;
    while (!gone_ && !awaitedReply_ && !awaitedFailed_ && Clock::now() < deadline) {
        receive(deadline);
        handlePackets(tag);
    }
    return awaitedFailed_ || gone_ ? std::nullopt : std::move(awaitedReply_);
}

bool PulseOutput::start(const pulse::ClientSettings& settings) {
    std::uint32_t tag = nextTag_++;
    const std::vector<std::uint8_t> key = cookie(settings);
    const auto authorised =
        ask(pulse::CommandWriter(Command::auth, tag).u32(protocolVersion).arbitrary(key), tag,
            /*withCredentials=*/local_);
    const std::optional<std::uint32_t> serverVersion =
        authorised ? pulse::CommandReader(*authorised).u32() : std::nullopt;
    if (!serverVersion || (*serverVersion & versionMask) < protocolVersion) {
        return false;
    }

    tag = nextTag_++;
    const std::string processId = std::to_string(getpid());
    const std::pair<std::string_view, std::string_view> client[] = {
        {"application.name", applicationName},
        {"application.process.id", processId},
    };
    if (!ask(pulse::CommandWriter(Command::setClientName, tag).properties(client), tag)) {
        return false;
    }

    // A sink the user named that the server does not have (unplugged, misspelt) leaves the server's
    // default.
    const std::string sink = pulse::sinkName(settings);
    return (!sink.empty() && createStream(sink)) || (!gone_ && createStream({}));
}

bool PulseOutput::createStream(const std::string& sink) {
    const std::uint32_t tag = nextTag_++;
    const std::pair<std::string_view, std::string_view> stream[] = {{"media.name", streamName}};
    pulse::CommandWriter create(Command::createPlaybackStream, tag);
    create.sampleSpec(1, soundSampleRate).monoChannelMap().u32(pulse::invalidIndex);  // the sink by name
    if (sink.empty()) {
        create.nullString();  // the server's default
    } else {
        create.string(sink);
    }
    create
        .u32(pulse::invalidIndex)  // the most the server buffers: its choice
        .boolean(false)            // corked
        .u32(targetBytes)
        .u32(pulse::invalidIndex)  // what it gathers before it starts playing: its choice
        .u32(pulse::invalidIndex)  // the least it asks for: its choice
        .u32(0)                    // no stream to keep in step with
        .volumes(1, fullVolume);   // ignored: the volume is left to the server (below)
    // No remapping or remixing refused, no format, rate or channels taken from the sink, movable,
    // a fixed rate.
    for (int flag = 0; flag < 7; ++flag) {
        create.boolean(false);
    }
    create
        .boolean(false)  // muted
        .boolean(true)   // the latency adjusted to what we ask for
        .properties(stream)
        .boolean(false)   // volume given
        .boolean(false)   // early requests
        .boolean(false)   // muting given
        .boolean(false)   // the sink may suspend
        .boolean(false);  // fail when the sink is suspended
    const auto created = ask(std::move(create), tag);
    if (!created) {
        return false;
    }
    pulse::CommandReader values(*created);
    const std::optional<std::uint32_t> channel = values.u32();
    const std::optional<std::uint32_t> streamIndex = values.u32();
    const std::optional<std::uint32_t> missing = values.u32();
    if (!channel || !streamIndex || !missing) {
        return false;
    }
    channel_ = *channel;
    room_ += long(*missing);
    return true;
}

long PulseOutput::waitForRoom(std::chrono::milliseconds timeout, long ahead) {
    // Whatever has arrived first: it may say the stream is gone.
    const Clock::time_point deadline = Clock::now() + timeout;
    receive(Clock::now());
    handlePackets(pulse::invalidIndex);
    while (!gone_ && roomInFrames(ahead) == 0 && Clock::now() < deadline) {
        receive(deadline);
        handlePackets(pulse::invalidIndex);
    }
    return gone_ ? gone : roomInFrames(ahead);
}

bool PulseOutput::write(std::span<const std::int16_t> samples) {
    auto bytes = std::as_bytes(samples);
    while (!gone_ && !bytes.empty()) {
        const std::size_t length = std::min(bytes.size(), longestDataPacket);
        std::vector<std::uint8_t> head = pulse::descriptor(channel_, std::uint32_t(length));
        const iovec pieces[] = {{head.data(), head.size()}, {const_cast<std::byte*>(bytes.data()), length}};
        if (send(pieces)) {
            room_ -= long(length);
        }
        bytes = bytes.subspan(length);
    }
    return !gone_;
}

}  // namespace

std::unique_ptr<SoundOutput> openPulseOutput() {
    const pulse::ClientSettings settings = pulse::readClientSettings();
    for (const pulse::ServerAddress& server : pulse::findServers(settings)) {
        const bool local = server.kind == pulse::ServerAddress::Kind::local;
        const int fd = local ? connectLocal(server.path) : connectTcp(server);
        if (fd < 0) {
            continue;
        }
        auto output = std::make_unique<PulseOutput>(fd, local);
        if (output->start(settings)) {
            return output;
        }
    }
    return nullptr;
}

}  // namespace vexar
