#include "platform/ui/Image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/foundation/Bundle.h"

namespace platform {

namespace {

std::uint32_t be(const Bytes& d, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | d[at + k];
  return v;
}

// Pixel size from the image header.
std::optional<Size> pixelSize(const Bytes& d) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (d.size() >= 24 && std::equal(std::begin(png), std::end(png), d.begin()))
    return Size{static_cast<double>(be(d, 16, 4)), static_cast<double>(be(d, 20, 4))};
  if (d.size() >= 10 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F')
    return Size{static_cast<double>(d[6] | (d[7] << 8)), static_cast<double>(d[8] | (d[9] << 8))};
  if (d.size() >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    std::size_t i = 2;
    while (i + 9 < d.size()) {
      if (d[i] != 0xFF) return std::nullopt;
      std::uint8_t marker = d[i + 1];
      std::size_t len = be(d, i + 2, 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) return Size{static_cast<double>(be(d, i + 7, 2)), static_cast<double>(be(d, i + 5, 2))};
      i += 2 + len;
    }
  }
  return std::nullopt;
}

std::optional<Bytes> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double scaleOfFileName(const std::string& stem) {
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
  return 1;
}

}  // namespace

Image::Image(Size size, double scale, Color fill) : size_(size), scale_(scale), fill_(fill) {}

Image::Image(Size size, double scale, std::shared_ptr<const ImageDrawing> drawing)
    : size_(size), scale_(scale), drawing_(std::move(drawing)) {}

std::shared_ptr<Image> Image::imageWithData(const Bytes& data, double scale) {
  auto px = pixelSize(data);
  if (!px || scale <= 0) return nullptr;
  auto image = std::make_shared<Image>(Size{px->width / scale, px->height / scale}, scale);
  image->data_ = data;
  return image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
  auto bytes = readFile(path);
  if (!bytes) return nullptr;
  auto image = imageWithData(*bytes, scaleOfFileName(path.stem().string()));
  if (image) image->name_ = path.filename().string();
  return image;
}

std::shared_ptr<Image> Image::imageNamed(std::string_view name) { return imageNamed(name, Bundle::mainBundle()); }

std::shared_ptr<Image> Image::imageNamed(std::string_view name, const Bundle& bundle) {
  if (name.empty()) return nullptr;
  std::filesystem::path base = bundle.resourcePath() / std::string(name);
  std::vector<std::filesystem::path> candidates{base};
  if (!base.has_extension()) {
    for (const char* suffix : {".png", "@3x.png", "@2x.png", ".jpg"}) candidates.push_back(base.string() + suffix);
  }
  for (const auto& path : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    if (auto image = imageWithContentsOfFile(path)) {
      image->name_ = std::string(name);
      return image;
    }
  }
  return nullptr;
}

std::shared_ptr<Image> Image::imageWithRenderingMode(ImageRenderingMode mode) const {
  auto copy = std::make_shared<Image>(*this);
  copy->renderingMode_ = mode;
  return copy;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(EdgeInsets capInsets, ImageResizingMode mode) const {
  // Caps that overlap would leave the middle a negative size: each pair shares what the image has.
  auto fit = [](double& a, double& b, double side) {
    a = std::max(0.0, a);
    b = std::max(0.0, b);
    if (a + b > side && a + b > 0) {
      double k = side / (a + b);
      a *= k;
      b *= k;
    }
  };
  fit(capInsets.left, capInsets.right, size_.width);
  fit(capInsets.top, capInsets.bottom, size_.height);
  auto copy = std::make_shared<Image>(*this);
  copy->capInsets_ = capInsets;
  copy->resizingMode_ = mode;
  copy->resizable_ = true;
  return copy;
}

}  // namespace platform
