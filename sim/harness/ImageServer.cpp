/*
 * Answers each GET in up to three steps: wait while the path is held, look for a stored response,
 * then try to generate an image from the name. The mutex guards the stored responses, the holds
 * and the waiting counts, and one condition variable serves all paths, so a release wakes every
 * waiter and each rechecks its own path. Shutdown uses the same wake-up through closing_.
 */
#include "sim/harness/ImageServer.h"

#include <charconv>
#include <optional>

#include "sim/harness/SimImages.h"

namespace sim {

namespace {

constexpr std::string_view kGenerated = "/images/";

struct Generated {
  platform::ImageFormat format;
  std::uint16_t width, height;
};

// "<W>x<H>.<ext>" with both sides from 1 to 4096.
std::optional<Generated> parseGenerated(std::string_view name) {
  // For "640x480.png" the first "x" is at 3 and the last dot at 7, giving width "640", height
  // "480" and extension "png".
  auto dot = name.rfind('.');
  auto x = name.find('x');
  if (dot == std::string_view::npos || x == std::string_view::npos || x > dot) return std::nullopt;
  std::string_view ext = name.substr(dot + 1);
  platform::ImageFormat format;
  if (ext == "png")
    format = platform::ImageFormat::PNG;
  else if (ext == "jpg" || ext == "jpeg")
    format = platform::ImageFormat::JPEG;
  else if (ext == "gif")
    format = platform::ImageFormat::GIF;
  else
    return std::nullopt;
  auto number = [](std::string_view s) -> std::optional<std::uint16_t> {
    // Parsed into a wider type than the result, so that 70000 is read in full and refused by the
    // range check. The end check refuses trailing characters, as in "12a", and an empty side fails
    // in from_chars.
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v == 0 || v > 4096) return std::nullopt;
    return static_cast<std::uint16_t>(v);
  };
  auto w = number(name.substr(0, x));
  auto h = number(name.substr(x + 1, dot - x - 1));
  if (!w || !h) return std::nullopt;
  return Generated{format, *w, *h};
}

}  // namespace

ImageServer::ImageServer(SimServerOptions options) : SimServer(options) {
  route("GET", "/*", [this](const SimRequest& request) { return answer(request); });
}

ImageServer::~ImageServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a request between testing its condition and going to sleep
    // cannot miss it. This has to precede stop(), which waits for the held requests.
    closing_ = true;
  }
  released_.notify_all();
  stop();
}

void ImageServer::put(std::string path, std::string body, std::string contentType) {
  std::lock_guard<std::mutex> lock(mutex_);
  stored_[std::move(path)] = SimResponse{200, {}, std::move(body), std::move(contentType)};
}

void ImageServer::hold(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_.insert(std::move(path));
}

void ImageServer::release(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.erase(path);
  }
  released_.notify_all();
}

void ImageServer::releaseAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
  }
  released_.notify_all();
}

std::size_t ImageServer::waitingCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = waiting_.find(path);
  // A path's entry stays in the map after its requests have gone on, with a count of 0.
  return it == waiting_.end() ? 0 : it->second;
}

SimResponse ImageServer::answer(const SimRequest& request) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (held_.count(request.path)) {
    ++waiting_[request.path];
    // The wait gives up the mutex, so waitingCount() can see the raised count. A path held again
    // before this request wakes keeps it waiting.
    released_.wait(lock, [&] { return closing_ || !held_.count(request.path); });
    --waiting_[request.path];
  }
  // Looked up after the wait, so a put() made during the hold decides the answer. Stored responses
  // also win over generated ones.
  if (auto it = stored_.find(request.path); it != stored_.end()) return it->second;
  // The image is made without the mutex, so a large one does not block other requests.
  lock.unlock();
  if (request.path.compare(0, kGenerated.size(), kGenerated) == 0) {
    if (auto g = parseGenerated(std::string_view(request.path).substr(kGenerated.size())))
      return SimResponse{200, {}, makeImage(g->format, g->width, g->height), imageContentType(g->format)};
  }
  return SimResponse::text("no image here", 404);
}

}  // namespace sim
