// SimConnection: one accepted connection of a simulated server, plain or TLS, as the
// HTTP library's stream. It keeps the bytes of the request head exactly as they came
// (the library decodes header values and drops empty ones; the request log must not),
// and can be dropped: closed at once, so the client gets no reply. Used by one server
// thread; drop() may also come from the thread that stops the server.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <string>

namespace sim {

class SimConnection final : public httplib::Stream {
 public:
  // Takes ownership of the socket; `tls` (may be null) makes it a TLS connection.
  SimConnection(int fd, SSL_CTX* tls);
  ~SimConnection() override;
  SimConnection(const SimConnection&) = delete;
  SimConnection& operator=(const SimConnection&) = delete;

  // The TLS handshake, when there is one.
  bool open();
  // Everything read so far, until stopRecording().
  const std::string& recorded() const { return recorded_; }
  void stopRecording() { recording_ = false; }
  // Shuts the socket down: pending and later reads and writes fail.
  void drop();

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  bool waitFor(short events, int millis) const;
  int fd_;
  SSL* ssl_ = nullptr;
  std::atomic<bool> dropped_{false};
  bool recording_ = true;
  std::string recorded_;
};

}  // namespace sim
