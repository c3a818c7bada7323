// The tools' own socket layer: the few TCP calls the demo's client and server
// share, over POSIX sockets or Winsock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zemtools {

#if defined(_WIN32)
using SocketHandle = std::uintptr_t;  // SOCKET
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// Starts Winsock once per process (nothing to do elsewhere); every call below
// does it on first use, so callers need not.
bool InitSockets();

// Writes all of `bytes`; false when the peer is gone or the write timed out.
// Never raises SIGPIPE.
bool SendAll(SocketHandle socket, std::string_view bytes);

enum class ReceiveStatus { Data, Closed, TimedOut, Failed };
// Reads what is there (at most `capacity` bytes, at least one), waiting as long
// as the receive time-out allows.
ReceiveStatus Receive(SocketHandle socket, char* buffer, std::size_t capacity,
                      std::size_t& received);

// A connected TCP socket to host:port, or kNoSocket with `error` set.
SocketHandle ConnectTcp(const std::string& host, std::uint16_t port, std::string& error);

// A socket listening on 127.0.0.1:`port` (0: an ephemeral port, which `bound`
// receives), or kNoSocket with `error` set.
SocketHandle ListenLoopback(std::uint16_t port, int backlog, std::uint16_t& bound,
                            std::string& error);
// The next connection, or kNoSocket when the listener was shut down or the
// system is out of resources (`fatal` tells which).
SocketHandle Accept(SocketHandle listener, bool& fatal);

// Splits "HOST:PORT"; false when either part is missing or the port is not 1..65535.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port);

// Bounds how long a send may block, so a peer that stops reading cannot stall us.
void SetSendTimeout(SocketHandle socket, int milliseconds);
// Bounds how long a receive may wait; Receive then says TimedOut.
void SetReceiveTimeout(SocketHandle socket, int milliseconds);
// Small frames go out at once.
void SetNoDelay(SocketHandle socket);

// Ends both directions and wakes a thread blocked in Receive or Accept; the
// handle stays valid until CloseSocket.
void ShutdownSocket(SocketHandle socket);
void CloseSocket(SocketHandle socket);
// Closes with a reset instead of an orderly end: what the peer sends next fails.
void ResetSocket(SocketHandle socket);

// The last socket error of this thread, in words.
std::string LastSocketError();

}  // namespace zemtools
