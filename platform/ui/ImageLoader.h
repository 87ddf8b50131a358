// ImageLoader: fetches images by URL for image views. Memory answers at once
// (cachedImage); the disk cache and the network are read off the main thread, and
// however many callers wait for one URL, one request is in flight for it. A fetched
// image is kept in the ImageCache before its callers hear of it. A cancelled load's
// completion never runs, and a request nobody waits for any more is cancelled.
// Main thread only; completions run on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Result.h"
#include "platform/ui/Image.h"

namespace platform {

class Process;

enum class ImageSource { Memory, Disk, Network };

struct ImageLoadResult {
  std::string url;
  std::shared_ptr<Image> image;  // null on failure
  ImageSource source = ImageSource::Network;
  // Why there is no image: the HTTP error (domain "NSURLErrorDomain"), or a kFormat
  // error for a body that is no PNG, JPEG or GIF image.
  std::optional<Error> error;
};

class ImageLoader {
 public:
  using Completion = std::function<void(const ImageLoadResult&)>;
  using LoadId = std::uint64_t;

  // Stops a load; harmless once it completed, or when its process has ended.
  class Token {
   public:
    Token() = default;
    void cancel();

   private:
    friend class ImageLoader;
    struct State;
    Token(std::weak_ptr<State> state, LoadId id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    LoadId id_ = 0;
  };

  explicit ImageLoader(Process& process);
  ~ImageLoader();
  ImageLoader(const ImageLoader&) = delete;
  ImageLoader& operator=(const ImageLoader&) = delete;

  static ImageLoader& shared();  // the current process's

  // The image when memory holds it, else null.
  std::shared_ptr<Image> cachedImage(const std::string& url) const;
  // Completes later on the main queue, from memory, disk or network.
  Token load(const std::string& url, Completion completion);
  // Requests in flight now (one per URL).
  std::size_t requestsInFlight() const;

 private:
  std::shared_ptr<Token::State> state_;
};

}  // namespace platform
