#include "platform/ui/ImageLoader.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/ImageHeader.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageCache.h"

namespace platform {

namespace {

// Long enough for a slow mobile link, short enough that a placeholder does not wait forever.
constexpr Duration kRequestTimeout = seconds(15);

}  // namespace

// Everything here but the queues and the cache is touched on the main thread only.
// Work off the main thread holds a weak reference and posts back, so a loader that
// is gone (its process ended) is simply not called.
struct ImageLoader::Token::State : std::enable_shared_from_this<State> {
  struct Waiter {
    LoadId id;
    Completion completion;
  };
  // One URL's fetch, shared by everyone who asked for it while it ran.
  struct Operation {
    std::string url;
    std::vector<Waiter> waiters;
    HttpClient::TaskId task = 0;
    bool requested = false;
    bool over = false;  // finished, or abandoned by its last waiter
  };
  using OperationPtr = std::shared_ptr<Operation>;

  State(ImageCache& cache, HttpClient& http, QueuePtr main, QueuePtr io)
      : cache(cache), http(http), main(std::move(main)), io(std::move(io)) {}

  ImageCache& cache;
  HttpClient& http;
  const QueuePtr main;
  const QueuePtr io;  // disk reads, decoding and cache writes, in order
  LoadId nextId = 1;
  std::unordered_map<std::string, OperationPtr> byURL;
  std::unordered_map<LoadId, OperationPtr> byId;
  std::size_t requests = 0;

  // Runs fn with the state on the main queue, if the state is still there then.
  void postToMain(std::function<void(State&)> fn) {
    main->async([weak = weak_from_this(), fn = std::move(fn)] {
      if (auto self = weak.lock()) fn(*self);
    });
  }

  void start(const OperationPtr& op) {
    if (auto image = cache.memoryImage(op->url)) {
      postToMain([op, image](State& s) { s.finish(op, ImageLoadResult{op->url, image, ImageSource::Memory, {}}); });
      return;
    }
    io->async([weak = weak_from_this(), op, cache = &cache, main = main] {
      auto image = cache->diskImage(op->url);
      main->async([weak, op, image] {
        auto self = weak.lock();
        if (!self || op->over) return;
        if (image)
          self->finish(op, ImageLoadResult{op->url, image, ImageSource::Disk, {}});
        else
          self->fetch(op);
      });
    });
  }

  void fetch(const OperationPtr& op) {
    HttpRequest request("GET", op->url);
    request.headers.set("Accept", "image/*");
    request.timeout = kRequestTimeout;
    request.failOnErrorStatus = true;
    op->requested = true;
    ++requests;
    // The reply is read and cached on the io queue, before the waiters hear of it, so
    // an image someone saw is an image the disk has.
    op->task = http.send(std::move(request), io,
                         [weak = weak_from_this(), op, cache = &cache, main = main](const HttpResult& reply) {
                           ImageLoadResult result{op->url, nullptr, ImageSource::Network, {}};
                           if (!reply.ok()) {
                             const HttpError& e = *reply.error;
                             result.error = Error{e.domain, e.codeValue(), e.description};
                           } else if (auto header = readImageHeader(reply.response.body); !header) {
                             result.error = header.error();
                           } else {
                             result.image = Image::imageWithData(reply.response.body);
                             cache->setImage(op->url, result.image);
                           }
                           main->async([weak, op, result = std::move(result)] {
                             if (auto self = weak.lock()) self->finish(op, result);
                           });
                         });
  }

  void close(const OperationPtr& op) {
    op->over = true;
    if (op->requested) --requests;
    if (auto it = byURL.find(op->url); it != byURL.end() && it->second == op) byURL.erase(it);
  }

  void finish(const OperationPtr& op, const ImageLoadResult& result) {
    if (op->over) return;
    close(op);
    // A completion may cancel a load still to be told; that one is then skipped.
    std::vector<Waiter> waiters = std::move(op->waiters);
    for (auto& w : waiters) {
      auto it = byId.find(w.id);
      if (it == byId.end() || it->second != op) continue;
      byId.erase(it);
      if (w.completion) w.completion(result);
    }
  }

  void cancel(LoadId id) {
    auto it = byId.find(id);
    if (it == byId.end()) return;
    OperationPtr op = it->second;
    byId.erase(it);
    std::erase_if(op->waiters, [id](const Waiter& w) { return w.id == id; });
    if (!op->waiters.empty() || op->over) return;
    close(op);
    if (op->requested) http.cancel(op->task);
  }
};

void ImageLoader::Token::cancel() {
  CORV_ASSERT_MAIN_THREAD();
  if (auto state = state_.lock()) state->cancel(id_);
  state_.reset();
}

ImageLoader::ImageLoader(Process& process) {
  // Made first, so they outlive the loader, whose work needs them to the end.
  auto& dispatch = process.singleton<Dispatch>();
  auto& cache = process.singleton<ImageCache>();
  auto& http = process.singleton<HttpClient>();
  state_ = std::make_shared<Token::State>(cache, http, dispatch.mainQueue(), dispatch.makeSerialQueue("images"));
}

ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared() { return Process::current().singleton<ImageLoader>(); }

std::shared_ptr<Image> ImageLoader::cachedImage(const std::string& url) const {
  CORV_ASSERT_MAIN_THREAD();
  return state_->cache.memoryImage(url);
}

ImageLoader::Token ImageLoader::load(const std::string& url, Completion completion) {
  CORV_ASSERT_MAIN_THREAD();
  LoadId id = state_->nextId++;
  auto& slot = state_->byURL[url];
  bool fresh = !slot;
  if (fresh) slot = std::make_shared<Token::State::Operation>(Token::State::Operation{url, {}, 0, false, false});
  Token::State::OperationPtr op = slot;
  op->waiters.push_back({id, std::move(completion)});
  state_->byId[id] = op;
  if (fresh) state_->start(op);
  return Token(state_, id);
}

std::size_t ImageLoader::requestsInFlight() const {
  CORV_ASSERT_MAIN_THREAD();
  return state_->requests;
}

}  // namespace platform
