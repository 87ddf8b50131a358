/*
 * Checks an image cache that keeps recent images in memory and a larger set in a database on disk.
 * Each test stores small made-up images and then asks memory or disk what is left. The images
 * differ in side length, so the size of a returned image tells which one it is. Reads are not
 * neutral: they renew an entry's place in the order of eviction, and a disk hit is put back into
 * memory, so the order of the checks matters.
 */
#include "platform/ui/ImageCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ImageDiskCache.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// A PNG header of the given size, padded so that its cost is `bytes`.
std::shared_ptr<Image> pngOf(std::uint32_t side, std::size_t bytes = 64) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Writes width and height as four bytes each, highest byte first: a side of 2 becomes 0, 0, 0,
  // 2.
  for (std::uint32_t v : {side, side})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  b.insert(b.end(), {8, 6, 0, 0, 0});
  // Taking the larger value keeps the padding from cutting the header, which is 29 bytes long by
  // now.
  b.resize(std::max(bytes, b.size()), 0);
  return Image::imageWithData(b);
}

class ImageCacheTest : public ::testing::Test {
 protected:
  // The "cache" directory does not exist at first, so opening the cache has to create it.
  std::filesystem::path file() const { return dir.path() / "cache" / "images.sqlite"; }
  corvtest::TempDir dir;
};

TEST_F(ImageCacheTest, MemoryDropsTheLeastRecentlyUsedPastItsCountOrCost) {
  ImageCache cache(file(), {.memoryBytes = 1 << 20, .memoryCount = 2, .diskBytes = 1 << 20}, false);
  cache.setImage("a", pngOf(1));
  cache.setImage("b", pngOf(2));
  // This read is part of the set-up: without it "a" would be the oldest and would go when "c"
  // arrives.
  ASSERT_TRUE(cache.memoryImage("a")) << "a is now the most recent";
  cache.setImage("c", pngOf(3));
  EXPECT_TRUE(cache.memoryImage("a"));
  EXPECT_FALSE(cache.memoryImage("b"));
  EXPECT_EQ(cache.memoryCount(), 2u);
  // Comes after the memory checks because a disk hit returns to memory, where it would push out
  // another image.
  EXPECT_EQ(cache.diskImage("b")->size(), (Size{2, 2})) << "the disk still has what memory let go";

  ImageCache small(dir.path() / "small.sqlite", {.memoryBytes = 3000, .memoryCount = 10, .diskBytes = 1 << 20}, false);
  small.setImage("x", pngOf(1, 1000));
  // Three images of 1000 bytes reach the limit of 3000 with nothing to spare, and the oldest is
  // expected to go.
  small.setImage("y", pngOf(2, 1000));
  small.setImage("z", pngOf(3, 1000));
  EXPECT_FALSE(small.memoryImage("x"));
  EXPECT_LE(small.memoryCost(), 3000u);
  small.setImage("huge", pngOf(4, 5000));
  EXPECT_FALSE(small.memoryImage("huge")) << "larger than all of memory";
  EXPECT_TRUE(small.memoryImage("z")) << "and it pushed nothing out";
}

TEST_F(ImageCacheTest, DiskKeepsImagesAcrossReopeningWithinItsCapacity) {
  {
    ImageCache cache(file(), {.diskBytes = 2500}, false);
    cache.setImage("old", pngOf(1, 1000));
    cache.setImage("used", pngOf(2, 1000));
    // With memory empty, the next image can only come from the disk.
    cache.clearMemory();
    ASSERT_TRUE(cache.diskImage("old")) << "read last, so it outlives \"used\"";
    // A third 1000 bytes would make 3000, over the 2500 allowed, so the least recently read entry
    // goes and 2000 remain.
    cache.setImage("new", pngOf(3, 1000));
    EXPECT_EQ(cache.diskCount(), 2u);
    EXPECT_EQ(cache.diskBytes(), 2000u);
    cache.setImage("too big", pngOf(4, 3000));
    EXPECT_EQ(cache.diskCount(), 2u) << "bytes beyond the whole capacity are not kept";
  }
  {
    ImageCache again(file(), {.diskBytes = 2500}, false);
    EXPECT_EQ(again.memoryCount(), 0u);
    EXPECT_EQ(again.diskCount(), 2u);
    EXPECT_EQ(again.diskBytes(), 2000u);
    EXPECT_FALSE(again.diskImage("used"));
    // The order of this read and the next one is needed below, where it decides which entry the
    // third cache drops.
    EXPECT_EQ(again.diskImage("new")->size(), (Size{3, 3}));
    EXPECT_EQ(again.diskImage("old")->size(), (Size{1, 1}));
    EXPECT_TRUE(again.memoryImage("new")) << "a disk hit is kept in memory";
  }
  // The uses of the last launch count too: "new" was read before "old".
  ImageCache third(file(), {.diskBytes = 2500}, false);
  third.setImage("another", pngOf(5, 1000));
  EXPECT_FALSE(third.diskImage("new"));
  EXPECT_TRUE(third.diskImage("old"));
  third.removeAllImages();
  EXPECT_EQ(third.diskCount(), 0u);
  EXPECT_FALSE(third.diskImage("old"));
}

TEST_F(ImageCacheTest, AnUnreadableFileOrEntryIsReplacedAndAnUnwritableDiskLeavesMemory) {
  std::filesystem::create_directories(file().parent_path());
  std::ofstream(file(), std::ios::binary) << std::string(4096, 'x');
  // Must exist before the caches are opened, since their messages are checked afterwards.
  LogCapture logs;
  {
    // The scope closes this cache before the same file is opened again.
    ImageCache cache(file(), {}, false);
    ASSERT_TRUE(cache.hasDisk());
    EXPECT_TRUE(logs.contains("starting an empty cache"));
    cache.setImage("a", pngOf(5));
  }
  {
    auto disk = ImageDiskCache::open(file(), 1 << 20, false);
    ASSERT_TRUE(disk.ok()) << disk.error();
    // Goes past the image cache to the disk layer, which takes plain bytes, and replaces the good
    // entry with text that cannot be read as an image.
    ASSERT_TRUE((*disk)->set("a", toBytes("<html>gone</html>")).ok());
  }
  ImageCache reopened(file(), {}, false);
  EXPECT_FALSE(reopened.diskImage("a"));
  EXPECT_EQ(reopened.diskCount(), 0u) << "bytes that are no image are dropped";

  // A plain file with this name makes it impossible to create the directory the database needs.
  std::ofstream(dir.path() / "blocked") << "a file where the directory should be";
  ImageCache memoryOnly(dir.path() / "blocked" / "images.sqlite", {}, false);
  EXPECT_FALSE(memoryOnly.hasDisk());
  memoryOnly.setImage("a", pngOf(6));
  EXPECT_TRUE(memoryOnly.memoryImage("a"));
  EXPECT_TRUE(logs.contains("keeping images in memory only"));
}

TEST_F(ImageCacheTest, TheProcessCacheLivesUnderTheAppsCaches) {
  corvtest::TestProcess app;
  ImageCache::shared().setImage("http://host/a.png", pngOf(7));
  EXPECT_TRUE(std::filesystem::is_regular_file(app.process().containerDir() / "Library" / "Caches" / "ImageCache" /
                                               "images.sqlite"));
  // The container outlasts the relaunch, so the image stored before it must come back from the
  // same database.
  app.relaunch();
  EXPECT_EQ(ImageCache::shared().diskImage("http://host/a.png")->size(), (Size{7, 7}));
}

}  // namespace
