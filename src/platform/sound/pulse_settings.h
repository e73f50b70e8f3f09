#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the user has set for the sound server, read as the server's own clients read it: the environment
// first (PULSE_SERVER, PULSE_SINK, PULSE_COOKIE), then the client configuration file (the one
// PULSE_CLIENTCONFIG names, else the user's, else the system's, each followed by the *.conf files of the
// folder beside it named after it with ".d").
namespace vexar::pulse {

struct ClientSettings {
    std::string defaultServer;  // a list of server addresses, as PULSE_SERVER holds one
    std::string defaultSink;
    std::string cookieFile;
};

// The settings of one configuration file's text laid over `settings`: a key set there replaces the
// value before it. Unknown keys and lines that are no "key = value" change nothing.
ClientSettings parseClientConfig(std::string_view text, ClientSettings settings);
// The settings of the configuration files this process would read now.
ClientSettings readClientSettings();

// One place a server may listen: a local socket, or a host and port reached over TCP.
struct ServerAddress {
    enum class Kind { local, tcp };
    Kind kind = Kind::local;
    std::string path;  // of a local socket
    std::string host;  // of a TCP server, without brackets round an IPv6 address
    std::string port;
    bool operator==(const ServerAddress&) const = default;
};

// The addresses one list names (whitespace between entries), in its order, each as
// "unix:PATH", "PATH", "tcp:HOST[:PORT]", "tcp4:…", "tcp6:…" or a bare "HOST[:PORT]", perhaps behind
// "{machine id}" (then only on that machine). Entries of kinds we cannot reach are left out.
std::vector<ServerAddress> parseServerList(std::string_view list, std::string_view machineId);

// Where the user's server is: the addresses PULSE_SERVER names (nothing else when it is set), else those
// of default-server, else the user's runtime folders and then the system-wide server.
std::vector<ServerAddress> findServers(const ClientSettings& settings);

// The sink the user asked for (PULSE_SINK, else default-sink), or empty for the server's default.
std::string sinkName(const ClientSettings& settings);
// The files the cookie may be in, in the order they are tried.
std::vector<std::string> cookiePlaces(const ClientSettings& settings);

// Whether a sound server is there for this user: a TCP server is named, or one of the local sockets the
// search would try is there. A machine with a server has ALSA's default device routed to it.
bool soundServerThere();

std::string machineId();

}  // namespace vexar::pulse
