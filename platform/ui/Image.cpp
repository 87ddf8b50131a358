/*
 * Builds images from bytes, files and bundle names, and makes modified copies. A named lookup
 * walks candidate paths; a file is read whole, its scale comes from its name, and its pixel size
 * from the header. Failure at any of these steps is a null pointer, which lets the lookup go on to
 * the next candidate. The variants copy the image first and change only the copy, so an image
 * already shared stays as it was.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ImageHeader.h"

namespace platform {

namespace {

std::optional<Bytes> readFile(const std::filesystem::path& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

// The suffix needs something before it: "icon@3x" gives 3, but a stem that is just "@3x" gives 1.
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
  auto header = readImageHeader(data);
  if (!header || scale <= 0) return nullptr;
  // An image 300 pixels wide at scale 3 measures 100 points.
  Size points{header->pixelWidth / scale, header->pixelHeight / scale};
  auto image = std::make_shared<Image>(points, scale);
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
      // Replaces the file name set by the loader, so the image carries the name that was asked
      // for.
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
    // Caps of 30 and 10 on a side of 20 give k = 0.5 and become 15 and 5.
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
