// The socket layer over POSIX sockets or Winsock.
#include "common/socket_io.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <winsock2.h>  // before windows.h, which would bring the old winsock.h
#include <ws2tcpip.h>

#include <windows.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include "common/wire_frame.h"

namespace zemtools {
namespace {

#if defined(_WIN32)
using Native = SOCKET;
// Gives the tools one set of socket calls over POSIX and Winsock. The small helpers here hide the
// differences in handle type, error codes and send flags, and the functions below them are written
// once wherever the two systems agree. ConnectTcp and ListenLoopback create sockets and Accept
// takes them from a listener; the caller owns the handle and ends it with CloseSocket or
// ResetSocket. Failures come back as kNoSocket, false or a status, not as exceptions, and
// ConnectTcp and ListenLoopback start the socket library first.
Native N(SocketHandle s) { return static_cast<Native>(s); }
int LastError() { return WSAGetLastError(); }
bool Interrupted(int) { return false; }
bool TimedOutError(int e) { return e == WSAETIMEDOUT || e == WSAEWOULDBLOCK; }
constexpr int kSendFlags = 0;
#else
using Native = int;
Native N(SocketHandle s) { return s; }
int LastError() { return errno; }
bool Interrupted(int e) { return e == EINTR; }
bool TimedOutError(int e) { return e == EAGAIN || e == EWOULDBLOCK; }
// Sending to a peer that has gone then fails with an error instead of raising SIGPIPE, which would
// end the process by default.
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

std::string ErrorText(int code) {
#if defined(_WIN32)
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // Falls back to the bare number when the system has no text for the code.
  std::string out = n && text ? std::string(text, n) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  // System messages end in a full stop and a line break, which would not fit inside a longer
  // message.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
    out.pop_back();
  return out;
#else
  return std::strerror(code);
#endif
}

// Winsock takes the time-out as a count of milliseconds, POSIX as seconds and microseconds. A
// value of 0 means no time-out on both.
void SetTimeout(SocketHandle s, int option, int milliseconds) {
#if defined(_WIN32)
  const DWORD value = static_cast<DWORD>(milliseconds);
  ::setsockopt(N(s), SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value);
#else
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  // tv_usec must stay below one million, hence the split: 1500 ms becomes 1 s and 500000 us.
  tv.tv_usec = (milliseconds % 1000) * 1000;
  ::setsockopt(N(s), SOL_SOCKET, option, &tv, sizeof tv);
#endif
}

Native NewSocket(int family, int type, int protocol) {
#if defined(_WIN32)
  return ::WSASocketW(family, type, protocol, nullptr, 0,
                      WSA_FLAG_NO_HANDLE_INHERIT | WSA_FLAG_OVERLAPPED);
#else
  // Setting close-on-exec in the same call leaves no gap in which another thread could start a
  // child that inherits the socket.
  return ::socket(family, type | SOCK_CLOEXEC, protocol);
#endif
}

}  // namespace

bool InitSockets() {
#if defined(_WIN32)
  // Once per process. A function-local static rather than std::call_once,
  // whose inline code shares thread-local state with the GCC-built runtime,
  // which a clang build with native thread-local storage cannot link against.
  static const bool ok = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
#else
  return true;
#endif
}

// Loops because send may take only part of the bytes. On false some of them may already be out, so
// the stream cannot be picked up at a known point. A send time-out also ends here as false.
bool SendAll(SocketHandle socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // Winsock takes the length as an int, so one call is capped at 1 MiB. If each call takes all
    // it is given, 2.5 MiB goes out in three.
    const int chunk = static_cast<int>(bytes.size() > (1u << 20) ? (1u << 20) : bytes.size());
    const auto n = ::send(N(socket), bytes.data(), chunk, kSendFlags);
    if (n < 0 && Interrupted(LastError())) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// received is set only when the status is Data. capacity must not be 0, since a result of 0 bytes
// is reported as Closed.
ReceiveStatus Receive(SocketHandle socket, char* buffer, std::size_t capacity,
                      std::size_t& received) {
  while (true) {
    const auto n = ::recv(N(socket), buffer, static_cast<int>(capacity), 0);
    if (n > 0) {
      received = static_cast<std::size_t>(n);
      return ReceiveStatus::Data;
    }
    if (n == 0) return ReceiveStatus::Closed;
    const int e = LastError();
    // A signal during the wait is not an event for the caller, so the call is simply repeated.
    if (Interrupted(e)) continue;
    return TimedOutError(e) ? ReceiveStatus::TimedOut : ReceiveStatus::Failed;
  }
}

SocketHandle ConnectTcp(const std::string& host, std::uint16_t port, std::string& error) {
  if (!InitSockets()) {
    error = "the socket library did not start";
    return kNoSocket;
  }
  addrinfo hints{};
  // Allows IPv4 and IPv6 addresses; the loop below tries them in the order the resolver gives and
  // keeps the first that connects.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
#if defined(_WIN32)
    error = "cannot resolve " + host + ": " + ErrorText(rc);
#else
    // The POSIX resolver has its own error numbers, which strerror does not know.
    error = std::string("cannot resolve ") + host + ": " + ::gai_strerror(rc);
#endif
    return kNoSocket;
  }
  SocketHandle s = kNoSocket;
  int lastError = 0;
  for (addrinfo* a = found; a; a = a->ai_next) {
    const Native fd = NewSocket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (static_cast<SocketHandle>(fd) == kNoSocket) {
      lastError = LastError();
      continue;
    }
    if (::connect(fd, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
      s = static_cast<SocketHandle>(fd);
      break;
    }
    // Read before CloseSocket, which may overwrite the error. If no address works, the message
    // tells the error of the last one tried.
    lastError = LastError();
    CloseSocket(static_cast<SocketHandle>(fd));
  }
  ::freeaddrinfo(found);
  if (s == kNoSocket) {
    error = "cannot connect to " + host + ":" + std::to_string(port) + ": " + ErrorText(lastError);
    return kNoSocket;
  }
  // Only the connecting side is set here; Accept leaves this option alone.
  SetNoDelay(s);
  return s;
}

SocketHandle ListenLoopback(std::uint16_t port, int backlog, std::uint16_t& bound,
                            std::string& error) {
  if (!InitSockets()) {
    error = "the socket library did not start";
    return kNoSocket;
  }
  const Native fd = NewSocket(AF_INET, SOCK_STREAM, 0);
  if (static_cast<SocketHandle>(fd) == kNoSocket) {
    error = "socket: " + LastSocketError();
    return kNoSocket;
  }
#if defined(_WIN32)
  // Windows' SO_REUSEADDR would let a second server steal the port; exclusive
  // use is the default behaviour of a POSIX listener.
  const BOOL one = TRUE;
  ::setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one),
               sizeof one);
#else
  // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, backlog) != 0) {
    // The message is built before the close so that it reports the error of bind or listen.
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + LastSocketError();
    CloseSocket(static_cast<SocketHandle>(fd));
    return kNoSocket;
  }
  // With port 0 the system picks a free one, so the real number is read back and handed out
  // through bound.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  bound = ntohs(address.sin_port);
  return static_cast<SocketHandle>(fd);
}

// fatal tells the caller whether the listener itself is finished. Other failures, such as running
// out of descriptors, return kNoSocket with fatal false, so a later call may succeed.
SocketHandle Accept(SocketHandle listener, bool& fatal) {
  fatal = false;
  while (true) {
#if defined(_WIN32)
    const Native fd = ::accept(N(listener), nullptr, nullptr);
    if (fd != INVALID_SOCKET) {
      ::SetHandleInformation(reinterpret_cast<HANDLE>(fd), HANDLE_FLAG_INHERIT, 0);
      return static_cast<SocketHandle>(fd);
    }
    const int e = LastError();
    if (e == WSAECONNRESET) continue;
    fatal = e == WSAEINTR || e == WSAENOTSOCK || e == WSAEINVAL;
    return kNoSocket;
#else
    const Native fd = ::accept4(N(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    const int e = errno;
    // A client that gave up before being accepted is no fault of the listener, so the wait goes
    // on.
    if (e == EINTR || e == ECONNABORTED) continue;
    // On Linux a listener that was shut down answers EINVAL, which makes this the way out of an
    // accept loop.
    fatal = e == EINVAL || e == EBADF || e == ENOTSOCK;
    return kNoSocket;
#endif
  }
}

// host and port are written only on success. Splitting at the last colon lets a host contain
// colons: "::1:7000" gives "::1" and 7000. An empty host, port 0 and ports above 65535 are
// refused.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  const auto value = ParseDecimalU64(text.substr(colon + 1));
  if (!value || *value == 0 || *value > 65535) return false;
  host = text.substr(0, colon);
  port = static_cast<std::uint16_t>(*value);
  return true;
}

void SetSendTimeout(SocketHandle socket, int milliseconds) {
  SetTimeout(socket, SO_SNDTIMEO, milliseconds);
}

void SetReceiveTimeout(SocketHandle socket, int milliseconds) {
  SetTimeout(socket, SO_RCVTIMEO, milliseconds);
}

// Sends small writes at once instead of holding them back to be merged, which would delay short
// messages.
void SetNoDelay(SocketHandle socket) {
#if defined(_WIN32)
  const BOOL one = TRUE;
  ::setsockopt(N(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one),
               sizeof one);
#else
  const int one = 1;
  ::setsockopt(N(socket), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
#endif
}

// Wakes a thread blocked on the socket but keeps the handle valid, so CloseSocket is still needed
// afterwards.
void ShutdownSocket(SocketHandle socket) {
  if (socket == kNoSocket) return;
#if defined(_WIN32)
  ::shutdown(N(socket), SD_BOTH);
#else
  ::shutdown(N(socket), SHUT_RDWR);
#endif
}

void CloseSocket(SocketHandle socket) {
  if (socket == kNoSocket) return;
#if defined(_WIN32)
  ::closesocket(N(socket));
#else
  ::close(N(socket));
#endif
}

void ResetSocket(SocketHandle socket) {
  if (socket == kNoSocket) return;
  linger hard{};
  hard.l_onoff = 1;
  // Lingering switched on with a time of 0 makes the close drop unsent data and reset the
  // connection, so the peer sees an error and not an orderly end.
  hard.l_linger = 0;
  ::setsockopt(N(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
  CloseSocket(socket);
}

// Call it right after the failure and on the same thread, because a later call may replace the
// stored code.
std::string LastSocketError() { return ErrorText(LastError()); }

}  // namespace zemtools
