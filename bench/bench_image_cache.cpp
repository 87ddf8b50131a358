// Image cache hits: from memory (a lookup in the LRU) and from the SQLite file (a
// read, the mark of use, and making the image from its bytes), for images of a few
// sizes. The cache holds 256 images and every lookup hits, round robin, so the file's
// pages stay in the system's page cache as they would on a phone scrolling a list.
// Counters: the bytes the memory layer and the file hold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/ImageCache.h"

using namespace platform;

namespace {

constexpr int kImages = 256;

// A PNG header padded to `bytes`: the cache keeps bytes and reads only the header.
Bytes pngOf(std::size_t bytes, std::uint32_t side) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {side, side})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  b.insert(b.end(), {8, 6, 0, 0, 0});
  b.resize(std::max(bytes, b.size()), 0x5A);
  return b;
}

class Fixture {
 public:
  explicit Fixture(std::size_t imageBytes) {
    char dir[] = "/tmp/bench_image_cache.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    dir_ = dir;
    ImageCacheLimits limits{.memoryBytes = 1u << 30, .memoryCount = kImages, .diskBytes = 1u << 30};
    // The app's setting: the file survives a power cut.
    cache_ = std::make_unique<ImageCache>(dir_ / "images.sqlite", limits, true);
    for (int i = 0; i < kImages; ++i) {
      urls_.push_back("https://img.example.test/avatars/" + std::to_string(i) + ".png");
      cache_->setImage(urls_.back(), Image::imageWithData(pngOf(imageBytes, 64 + i)));
    }
  }
  ~Fixture() {
    cache_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ImageCache& cache() { return *cache_; }
  const std::string& url(std::size_t i) const { return urls_[i % urls_.size()]; }
  std::size_t fileBytes() const {
    std::size_t total = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) total += e.file_size();
    return total;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<ImageCache> cache_;
  std::vector<std::string> urls_;
};

void BM_MemoryHit(benchmark::State& s) {
  Fixture f(static_cast<std::size_t>(s.range(0)));
  std::size_t i = 0;
  for (auto _ : s) {
    auto image = f.cache().memoryImage(f.url(i++));
    if (!image) s.SkipWithError("memory miss");
    benchmark::DoNotOptimize(image);
  }
  s.counters["memory_bytes"] = static_cast<double>(f.cache().memoryCost());
}

void BM_DiskHit(benchmark::State& s) {
  Fixture f(static_cast<std::size_t>(s.range(0)));
  std::size_t i = 0;
  for (auto _ : s) {
    auto image = f.cache().diskImage(f.url(i++));
    if (!image) s.SkipWithError("disk miss");
    benchmark::DoNotOptimize(image);
  }
  s.counters["file_bytes"] = static_cast<double>(f.fileBytes());
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations()) * s.range(0));
}

}  // namespace

BENCHMARK(BM_MemoryHit)->Arg(4 << 10)->Arg(64 << 10);
BENCHMARK(BM_DiskHit)->Arg(4 << 10)->Arg(64 << 10)->Arg(512 << 10);

BENCHMARK_MAIN();
