// HttpClient: the process's one HTTP client. Requests run on a single network thread
// (one libcurl multi handle, so connections are shared); each completes there and its
// completion is posted to the queue the caller names. Cookies go through the shared
// CookieStorage, redirects are followed here (so each hop carries its own cookies),
// and TLS peers are verified against the system's CA store or the configured bundle.
// When the process ends, the network thread stops and pending completions are
// dropped (a waiting synchronous caller gets a Cancelled error).
//
// Time-outs run on the process clock. Under the virtual clock a request's deadline is
// a timer on it: the request times out when `advance` passes the deadline (however
// long it has really taken, and never before), with the same Timeout error as under
// the real clock, and its completion is posted then. The one exception is a
// synchronous request on the main thread: that thread alone moves virtual time, and
// while it waits nobody can, so its time-out is counted in real time. Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/dispatch/Queue.h"
#include "platform/foundation/Result.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace platform {

class Process;

class HttpClient {
 public:
  using TaskId = std::uint64_t;
  using Completion = std::function<void(const HttpResult&)>;

  explicit HttpClient(Process& process);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  static HttpClient& shared();  // the current process's

  // Starts the request and returns its id; `completion` runs on `queue` (the main
  // queue when null) exactly once, unless the process ends first.
  TaskId send(HttpRequest request, QueuePtr queue, Completion completion);
  // A request still running completes with a Cancelled error; otherwise nothing happens.
  void cancel(TaskId id);
  // Sends and waits for the result (bounded by the request's time-out). On the
  // network thread itself it cannot wait, and fails at once.
  HttpResult sendSync(HttpRequest request);

  // A PEM file of the CAs to trust instead of the system's; empty restores the system's.
  void setCABundle(std::filesystem::path pemFile);
  std::filesystem::path caBundle() const;
  // Trusts the CAs of a PEM file besides those of the system's store (or of the bundle
  // above), so a server with its own CA is verified rather than accepted blindly. Each
  // call adds; a file that cannot be read, holds no certificate, or holds any block that
  // the TLS library under libcurl cannot read (a certificate cut short or damaged inside,
  // or under the headers of an encrypted block) is refused, by its name, and changes
  // nothing. Reading it asks nobody for a pass phrase.
  Result<void> addTrustedCertificates(const std::filesystem::path& pemFile);
  bool isNetworkThread() const;
  // Requests sent whose completion has not yet returned (a synchronous one: whose
  // caller has not yet been woken).
  std::size_t requestsInFlight() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
