/*
 * Carries one accepted socket, plain or under TLS, and owns both the descriptor and the SSL object
 * until destruction. open() has to succeed before a TLS connection is read or written, since it
 * does the handshake. Reads wait for data with a time limit, and the bytes received can be
 * recorded. After drop() reads, writes and waits fail, while the descriptor stays open until the
 * destructor.
 */
#include "sim/harness/SimConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// A client that connects and then says nothing is given up on after this long;
// stopping the server ends the wait sooner.
constexpr int kIdleMillis = 5000;
// A secure client first reads its trusted certificates, which takes seconds of a
// sanitized build on a busy machine: its hello is waited for longer.
constexpr int kHelloMillis = 30000;

// When the socket call fails, ip and port keep the caller's values. An address family other than
// IPv4 or IPv6 empties ip and leaves port alone.
void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  ip = text;
}

}  // namespace

SimConnection::SimConnection(int fd, SSL_CTX* tls) : fd_(fd) {
  if (tls) {
    ssl_ = SSL_new(tls);
    if (ssl_) SSL_set_fd(ssl_, fd_);
  }
}

SimConnection::~SimConnection() {
  if (ssl_) {
    // A dropped connection skips the TLS closing message, so the peer sees it break off instead of
    // end in order.
    if (!dropped_) SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
}

bool SimConnection::open() {
  if (!ssl_) return true;
  return waitFor(POLLIN, kHelloMillis) && SSL_accept(ssl_) == 1;
}

void SimConnection::drop() {
  // The flag is set before the shutdown, because the shutdown wakes a poll() in waitFor(), which
  // then reads the flag to report failure.
  dropped_ = true;
  ::shutdown(fd_, SHUT_RDWR);
}

bool SimConnection::waitFor(short events, int millis) const {
  pollfd p{fd_, events, 0};
  int rc;
  do {
    // An interrupted poll starts again with the full time.
    rc = ::poll(&p, 1, millis);
  } while (rc < 0 && errno == EINTR);
  return rc > 0 && !dropped_;
}

bool SimConnection::is_readable() const { return (ssl_ && SSL_pending(ssl_) > 0) || waitFor(POLLIN, kIdleMillis); }

bool SimConnection::is_writable() const { return waitFor(POLLOUT, kIdleMillis); }

ssize_t SimConnection::read(char* ptr, size_t size) {
  if (dropped_) return -1;
  // Bytes already decrypted sit in the SSL object where poll() cannot see them. Without the
  // SSL_pending() check, a read could wait out the limit with data at hand.
  if (!(ssl_ && SSL_pending(ssl_) > 0) && !waitFor(POLLIN, kIdleMillis)) return -1;
  ssize_t got;
  if (ssl_) {
    int n = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    // The peer's orderly TLS close becomes 0, as recv() reports the end of a plain stream; other
    // failures become -1.
    got = n > 0 ? n : (SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
  } else {
    do {
      got = ::recv(fd_, ptr, size, 0);
    } while (got < 0 && errno == EINTR);
  }
  // Under TLS this records the decrypted bytes.
  if (got > 0 && recording_) recorded_.append(ptr, static_cast<size_t>(got));
  return got;
}

ssize_t SimConnection::write(const char* ptr, size_t size) {
  if (dropped_) return -1;
  if (ssl_) {
    int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    return n > 0 ? n : -1;
  }
  ssize_t sent;
  do {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; the default SIGPIPE would
    // end the process.
    sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

void SimConnection::get_remote_ip_and_port(std::string& ip, int& port) const { addressOf(fd_, true, ip, port); }

void SimConnection::get_local_ip_and_port(std::string& ip, int& port) const { addressOf(fd_, false, ip, port); }

}  // namespace sim
