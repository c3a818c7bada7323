// The few POSIX socket calls the demo's client and server share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zemtools {

// Writes all of `bytes`; false when the peer is gone or the write timed out.
// Never raises SIGPIPE.
bool SendAll(int fd, std::string_view bytes);

// A connected TCP socket to host:port, or -1 with `error` set.
int ConnectTcp(const std::string& host, std::uint16_t port, std::string& error);

// Splits "HOST:PORT"; false when either part is missing or the port is not 1..65535.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port);

// Bounds how long a send may block, so a peer that stops reading cannot stall us.
void SetSendTimeout(int fd, int milliseconds);

void CloseSocket(int fd);

}  // namespace zemtools
