// ImageServer: a simulated image host. GET "/images/<W>x<H>.png" (or ".jpg", ".gif")
// answers a generated image of that size and format; a path given to put() answers
// what was put there; anything else is 404. A held path keeps its requests waiting
// until it is released, so a test decides when (and in which order) loads complete.
// Held requests are let go by release(), releaseAll() or the destructor; stop() waits
// for them. Thread-safe.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "sim/harness/SimServer.h"

namespace sim {

class ImageServer : public SimServer {
 public:
  explicit ImageServer(SimServerOptions options = {});
  ~ImageServer() override;

  void put(std::string path, std::string body, std::string contentType);
  void hold(std::string path);
  void release(const std::string& path);
  void releaseAll();
  // Requests to the path that arrived and wait on its hold.
  std::size_t waitingCount(const std::string& path) const;

 private:
  SimResponse answer(const SimRequest& request);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, SimResponse> stored_;
  std::set<std::string> held_;
  std::map<std::string, std::size_t> waiting_;
  bool closing_ = false;
};

}  // namespace sim
