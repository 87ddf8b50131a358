// Image: a picture the UI shows, known by its name, size and bytes (nothing is
// decoded beyond the header, since nothing is drawn). Named images come from a bundle
// the way the system finds them: "name", "name.png", "name@3x.png", "name@2x.png",
// a sub-path such as "WCSDK.bundle/x" included. Immutable once made; thread-safe.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Bundle;
class ImageDrawing;

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };
// How the middle of a resizable image fills a larger size; its caps never stretch.
enum class ImageResizingMode { Tile, Stretch };

class Image {
 public:
  // An image of a size made in code (a one-colour image, a screenshot).
  Image(Size size, double scale = 1, Color fill = Color::clear());
  // An image code drew (see ImageContext): the drawing records what it holds.
  Image(Size size, double scale, std::shared_ptr<const ImageDrawing> drawing);

  // Nullptr when the bundle holds no such image.
  static std::shared_ptr<Image> imageNamed(std::string_view name);
  static std::shared_ptr<Image> imageNamed(std::string_view name, const Bundle& bundle);
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);
  // Nullptr unless the bytes start like a PNG, JPEG or GIF image whose size can be read.
  static std::shared_ptr<Image> imageWithData(const Bytes& data, double scale = 1);

  const std::string& name() const { return name_; }
  Size size() const { return size_; }  // points
  double scale() const { return scale_; }
  const Bytes& data() const { return data_; }
  Color fillColor() const { return fill_; }
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  std::shared_ptr<Image> imageWithRenderingMode(ImageRenderingMode mode) const;

  // A copy whose caps (the insets, clamped into the image) keep their size when it is
  // drawn larger (see stretchedSlices in ImageDrawing.h).
  std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets capInsets,
                                                     ImageResizingMode mode = ImageResizingMode::Tile) const;
  const EdgeInsets& capInsets() const { return capInsets_; }
  ImageResizingMode resizingMode() const { return resizingMode_; }
  bool isResizable() const { return resizable_; }
  // What code drew into the image; null for images read from files.
  const std::shared_ptr<const ImageDrawing>& drawing() const { return drawing_; }

 private:
  std::string name_;
  Size size_;
  double scale_ = 1;
  Color fill_;
  Bytes data_;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
  EdgeInsets capInsets_;
  ImageResizingMode resizingMode_ = ImageResizingMode::Tile;
  bool resizable_ = false;
  std::shared_ptr<const ImageDrawing> drawing_;
};

}  // namespace platform
