/*
 * Checks that images are made from PNG, JPEG and GIF headers alone, with the size in points being
 * the pixel size divided by the scale, and that unusable data or unknown names give null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/Image.h"
#include "tests/support/TestProcess.h"

using namespace platform;

namespace {

// The first bytes of a PNG file: signature and an IHDR chunk of the given size.
Bytes pngHeader(std::uint32_t w, std::uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the high byte first, so 50 becomes 0, 0, 0, 50.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  // These five bytes complete the 13 that the chunk length announces.
  b.insert(b.end(), {8, 6, 0, 0, 0});
  return b;
}

TEST(UIImages, NamedImagesComeFromTheBundleAtTheirScale) {
  corvtest::TestProcess process;
  auto dir = process.bundleDir() / "WCSDK.bundle";
  std::filesystem::create_directories(dir);
  Bytes png = pngHeader(50, 40);
  std::ofstream(dir / "WC_nav_back@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                     static_cast<std::streamsize>(png.size()));
  // The name carries neither suffix nor extension; the lookup finds the @2x file, and 50 × 40
  // pixels become 25 × 20 points.
  auto image = Image::imageNamed("WCSDK.bundle/WC_nav_back");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{25, 20}));
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->name(), "WCSDK.bundle/WC_nav_back");
  EXPECT_EQ(Image::imageNamed("WCSDK.bundle/missing"), nullptr);
  EXPECT_EQ(Image::imageNamed(""), nullptr);
  EXPECT_EQ(Image::imageWithData(toBytes("not an image")), nullptr);
  // Twenty bytes end right after the width, so the height is missing.
  EXPECT_EQ(Image::imageWithData(Bytes(png.begin(), png.begin() + 20)), nullptr) << "a cut header is no image";
}

TEST(UIImages, ImagesFromDataTakeTheHeaderSizeAndRefuseSizelessOnes) {
  // A JPEG whose frame header follows fill bytes, as encoders may write it.
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xC0, 0, 11, 8, 0, 6, 0, 5, 1, 1, 0x11, 0};
  auto image = Image::imageWithData(jpeg, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{2.5, 3}));
  EXPECT_EQ(image->data(), jpeg);

  EXPECT_EQ(Image::imageWithData(pngHeader(0, 40)), nullptr) << "an image without pixels";
  Bytes notGif = toBytes("GIFxyz");
  notGif.insert(notGif.end(), {10, 0, 10, 0, 0, 0, 0});
  EXPECT_EQ(Image::imageWithData(notGif), nullptr) << "only the two GIF versions";
}

}  // namespace
