/*
 * Works out from the environment, the PulseAudio client configuration and fixed default paths
 * which servers to try, which sink to ask for and where the cookie may lie. The configuration is
 * read first, and the resulting settings are then handed to the functions that answer each
 * question, where a non-empty environment variable goes before the configured value. Nothing is
 * cached, so a later call sees changed variables and files. No connection is made here: addresses
 * and cookie paths come back as ordered candidates for the caller to try in turn. Files that
 * cannot be read count as empty, and malformed addresses are dropped without a report.
 */
#include "platform/sound/pulse_settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vexar::pulse {

namespace {

constexpr std::string_view spaces = " \t\r\n\f\v";
constexpr char defaultPort[] = "4713";

// An unset variable and one set to nothing both come back empty, so callers test only for
// emptiness. The null check is needed because a std::string must not be built from a null pointer.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME wins over the password database, which is asked only when HOME is unset or empty. The
// result is empty when neither knows a folder, and paths built on it then start at the root.
std::string homeFolder() {
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
            home = user->pw_dir;
        }
    }
    return home;
}

std::string userConfigFolder() {
    const std::string config = environment("XDG_CONFIG_HOME");
    return (config.empty() ? homeFolder() + "/.config" : config) + "/pulse";
}

// The result is a view into the given text, which must outlive it. For " a b " the first kept
// character is at 1 and the last at 3, so the length is 3 + 1 - 1 = 3 and the inner space stays.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(spaces) + 1 - first);
}

bool isFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isSocket(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The text of a small file, or empty. Plain system calls: they cost the opening of the output next to
// nothing, where a stream would bring the locale machinery in.
std::string contentsOf(const std::string& path) {
    std::string text;
    if (const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
        char chunk[4096];
        // The size is tested before each append, so reading stops once a mebibyte has been
        // gathered, with an overshoot of less than one chunk. A read error ends the loop too and
        // keeps what came before it.
        for (ssize_t got; (got = ::read(file, chunk, sizeof chunk)) > 0 && text.size() < (1u << 20);) {
            text.append(chunk, std::size_t(got));
        }
        ::close(file);
    }
    return text;
}

// A file and then the *.conf of its ".d" folder, in the order of their names.
ClientSettings readWithFolder(const std::string& path, ClientSettings settings) {
    // The settings are passed through each file in turn, so a later file overrides just the keys
    // it names and leaves the others as they were.
    settings = parseClientConfig(contentsOf(path), std::move(settings));
    std::vector<std::string> parts;
    const std::string folder = path + ".d";
    if (DIR* entries = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view name(entry->d_name);
            // The length test leaves out a file called just ".conf".
            if (name.size() > 5 && name.ends_with(".conf") && isFile(folder + "/" + entry->d_name)) {
                parts.push_back(folder + "/" + entry->d_name);
            }
        }
        ::closedir(entries);
    }
    // readdir gives the entries in no particular order, and the order decides which file wins when
    // two set the same key.
    std::sort(parts.begin(), parts.end());
    for (const std::string& part : parts) {
        settings = parseClientConfig(contentsOf(part), std::move(settings));
    }
    return settings;
}

// "HOST[:PORT]" or "[IPV6][:PORT]" into the address.
std::optional<ServerAddress> tcpAddress(std::string_view hostAndPort) {
    ServerAddress address{ServerAddress::Kind::tcp, {}, {}, defaultPort};
    if (hostAndPort.starts_with('[')) {
        const std::size_t close = hostAndPort.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:4713" the bracket closes at 4, so the host is the 3 characters "::1" and
        // ":4713" is left for the port. With nothing after the bracket the default port stands.
        address.host = hostAndPort.substr(1, close - 1);
        hostAndPort.remove_prefix(close + 1);
        if (hostAndPort.starts_with(':')) {
            address.port = hostAndPort.substr(1);
        } else if (!hostAndPort.empty()) {
            return std::nullopt;
        }
    } else if (const std::size_t colon = hostAndPort.rfind(':'); colon != std::string_view::npos) {
        address.host = hostAndPort.substr(0, colon);
        address.port = hostAndPort.substr(colon + 1);
    } else {
        address.host = hostAndPort;
    }
    // At most five digits are let through, so std::stoi below can neither throw nor overflow. It
    // runs only after this test has passed, and then the range 1 to 65535 is checked. "host:" has
    // an empty port and is refused.
    const bool digits =
        !address.port.empty() && address.port.size() <= 5 &&
        std::all_of(address.port.begin(), address.port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (address.host.empty() || !digits || std::stoi(address.port) == 0 || std::stoi(address.port) > 65535) {
        return std::nullopt;
    }
    return address;
}

// One entry of a server list as an address, or nothing when it is not for this machine or not of a
// kind handled here. The prefixes are peeled off in order: first "{machine}", then "unix:" or a
// TCP scheme. "{abc}unix:/run/x" gives the local path "/run/x" on machine "abc" and nothing
// elsewhere.
std::optional<ServerAddress> addressOf(std::string_view entry, std::string_view machine) {
    if (entry.starts_with('{')) {
        const std::size_t close = entry.find('}');
        // An unknown machine id matches no braces, so "{}" is not accepted through two empty
        // strings being equal.
        if (close == std::string_view::npos || machine.empty() || entry.substr(1, close - 1) != machine) {
            return std::nullopt;
        }
        entry.remove_prefix(close + 1);
    }
    if (entry.starts_with("unix:")) {
        entry.remove_prefix(5);
        if (!entry.starts_with('/')) {
            return std::nullopt;
        }
    }
    if (entry.starts_with('/')) {
        return ServerAddress{ServerAddress::Kind::local, std::string(entry), {}, {}};
    }
    for (std::string_view scheme : {"tcp:", "tcp4:", "tcp6:"}) {
        if (entry.starts_with(scheme)) {
            return tcpAddress(entry.substr(scheme.size()));
        }
    }
    // A bracketed IPv6 address has colons of its own and goes straight to tcpAddress.
    if (entry.find(':') != std::string_view::npos && !entry.starts_with('[')) {
        // Another scheme ("x11:", a D-Bus address...) or "host:port": only the latter is ours.
        const std::string_view scheme = entry.substr(0, entry.find(':'));
        const bool hostLike = std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '-';
        });
        const bool portAfter = tcpAddress(entry).has_value();
        if (!hostLike || !portAfter) {
            return std::nullopt;
        }
    }
    return tcpAddress(entry);
}

}  // namespace

ClientSettings parseClientConfig(std::string_view text, ClientSettings settings) {
    while (!text.empty()) {
        // Without a final newline, find gives npos and the line runs to the end of the text. The
        // second min then keeps remove_prefix from going one past that end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // A comment sign cuts the line wherever it stands, even inside a value: "default-sink =
        // a;b" sets "a".
        if (const std::size_t comment = line.find_first_of("#;"); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        // The last assignment of a key wins, and an empty value clears what an earlier file set.
        // Other keys are passed over.
        if (key == "default-server") {
            settings.defaultServer = value;
        } else if (key == "default-sink") {
            settings.defaultSink = value;
        } else if (key == "cookie-file") {
            settings.cookieFile = value;
        }
    }
    return settings;
}

// Exactly one main file is chosen, along with its ".d" folder: the user's file replaces the
// system's and is not merged with it. A file named in the environment is taken even if it does not
// exist, which leaves the settings empty unless its folder supplies some.
ClientSettings readClientSettings() {
    if (const std::string named = environment("PULSE_CLIENTCONFIG"); !named.empty()) {
        return readWithFolder(named, {});
    }
    if (const std::string user = userConfigFolder() + "/client.conf"; isFile(user)) {
        return readWithFolder(user, {});
    }
    return readWithFolder("/etc/pulse/client.conf", {});
}

// Entries are separated by white space and keep their order, which is the order in which they are
// tried. Those that addressOf refuses are left out, so the result may be empty for a list that is
// not.
std::vector<ServerAddress> parseServerList(std::string_view list, std::string_view machine) {
    std::vector<ServerAddress> addresses;
    while (!list.empty()) {
        const std::size_t start = list.find_first_not_of(spaces);
        if (start == std::string_view::npos) {
            break;
        }
        list.remove_prefix(start);
        const std::size_t end = std::min(list.find_first_of(spaces), list.size());
        if (std::optional<ServerAddress> address = addressOf(list.substr(0, end), machine)) {
            addresses.push_back(std::move(*address));
        }
        list.remove_prefix(end);
    }
    return addresses;
}

std::vector<ServerAddress> findServers(const ClientSettings& settings) {
    std::string named = environment("PULSE_SERVER");
    if (trimmed(named).empty()) {
        named = settings.defaultServer;
    }
    // Once a server is named, the usual sockets are not added, even when no entry of the list can
    // be used.
    if (!trimmed(named).empty()) {
        return parseServerList(named, machineId());
    }
    std::vector<ServerAddress> addresses;
    const auto local = [&addresses](std::string path) {
        addresses.push_back({ServerAddress::Kind::local, std::move(path), {}, {}});
    };
    // From here on the candidates are local sockets, the most specific first. Their existence is
    // not checked, and the last one is added unconditionally, so this branch never returns an
    // empty list.
    if (const std::string runtime = environment("PULSE_RUNTIME_PATH"); !runtime.empty()) {
        local(runtime + "/native");
    }
    if (const std::string runtime = environment("XDG_RUNTIME_DIR"); !runtime.empty()) {
        local(runtime + "/pulse/native");
    }
    local("/run/pulse/native");
    return addresses;
}

// An empty result means that no sink was named, which the output takes as the server's default.
std::string sinkName(const ClientSettings& settings) {
    const std::string named = environment("PULSE_SINK");
    return named.empty() ? settings.defaultSink : named;
}

// Candidates in order of preference, whether or not they exist; the reader goes on to the next
// when one does not yield a whole cookie.
std::vector<std::string> cookiePlaces(const ClientSettings& settings) {
    std::vector<std::string> places;
    if (std::string named = environment("PULSE_COOKIE"); !named.empty()) {
        places.push_back(std::move(named));
    }
    if (!settings.cookieFile.empty()) {
        // A relative name is taken from the user's configuration folder, as the server's clients do.
        places.push_back(settings.cookieFile.starts_with('/')
                             ? settings.cookieFile
                             : userConfigFolder() + "/" + settings.cookieFile);
    }
    places.push_back(userConfigFolder() + "/cookie");
    places.push_back(homeFolder() + "/.pulse-cookie");
    return places;
}

// A cheap look without connecting: a TCP address counts as present untested, and a local one needs
// just a socket at its path. True therefore does not promise that opening an output will succeed.
bool soundServerThere() {
    const std::vector<ServerAddress> addresses = findServers(readClientSettings());
    return std::any_of(addresses.begin(), addresses.end(), [](const ServerAddress& address) {
        return address.kind == ServerAddress::Kind::tcp || isSocket(address.path);
    });
}

// Empty when the file cannot be read, in which case addressOf refuses every entry bound to a
// machine.
std::string machineId() {
    const std::string text = contentsOf("/etc/machine-id");
    return std::string(trimmed(std::string_view(text).substr(0, text.find('\n'))));
}

}  // namespace vexar::pulse
