// Drawing images in code: an image context of a size, opaque or not, at a scale,
// into which code fills rectangles, draws linear gradients and renders a view (a
// snapshot); its image keeps an ImageDrawing that records what was drawn and answers
// the colour at a point from that record, since nothing is rasterised. Also how a
// resizable image is cut when drawn larger: its caps keep their size.
//
// ImageDrawing is immutable once made and thread-safe; ImageContext is used by one
// thread (rendering a view needs the main thread, like the view).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Image;
class View;

// A part of a resizable image and where it lands in the target size (points).
struct ImageSlice {
  Rect source;
  Rect destination;
};

// The up to nine parts of the image drawn into `target`: corners at their own size,
// edges stretched (or tiled) along one side, the middle along both. A target smaller
// than the caps shrinks the caps, as no part can be drawn at a negative size. An
// image that is not resizable is one slice stretched whole.
std::vector<ImageSlice> stretchedSlices(const Image& image, Size target);

struct LinearGradient {
  std::vector<Color> colors;
  std::vector<double> locations;  // from 0 to 1, one per colour; empty: evenly spaced

  // The colour at a location, interpolated between the stops and held beyond the ends.
  Color colorAtLocation(double location) const;
};

namespace GradientDrawing {
inline constexpr unsigned kDrawsBeforeStartLocation = 1;
inline constexpr unsigned kDrawsAfterEndLocation = 2;
}  // namespace GradientDrawing

// One thing drawn, in context coordinates.
struct DrawnShape {
  enum class Kind { Fill, Gradient };
  Kind kind = Kind::Fill;
  Rect clip;          // the area it may cover
  Color color;        // Fill
  LinearGradient gradient;
  Point start, end;   // Gradient: the axis
  unsigned options = 0;
};

// Text a rendered view showed, where it showed it.
struct DrawnText {
  std::string text;
  Rect frame;
};

class ImageDrawing {
 public:
  ImageDrawing(Size size, bool opaque, std::vector<DrawnShape> shapes, std::vector<DrawnText> texts,
               std::string viewDescription);

  Size size() const { return size_; }
  bool isOpaque() const { return opaque_; }
  const std::vector<DrawnShape>& shapes() const { return shapes_; }
  // The texts of rendered views, back to front.
  const std::vector<DrawnText>& texts() const { return texts_; }
  // The rendered views' trees as View::describe() printed them, one after another.
  const std::string& viewDescription() const { return viewDescription_; }

  // The shapes composed over each other at the point; outside the size, clear. An
  // opaque image shows black where nothing was drawn, and never shows through.
  Color colorAt(Point point) const;

 private:
  Size size_;
  bool opaque_;
  std::vector<DrawnShape> shapes_;
  std::vector<DrawnText> texts_;
  std::string viewDescription_;
};

class ImageContext {
 public:
  // `scale` 0: the main screen's.
  ImageContext(Size size, bool opaque, double scale);

  Size size() const { return size_; }
  double scale() const { return scale_; }

  void fillRect(Rect rect, Color color);
  // The gradient along the axis from `start` to `end` (GradientDrawing options extend it
  // beyond either end), over the whole context.
  void drawLinearGradient(const LinearGradient& gradient, Point start, Point end, unsigned options);
  // The view's layer and its sublayers as they show now, the view's bounds origin at
  // the context's origin: background colours (with alpha, clipped where views clip),
  // one-colour images and texts; hidden and transparent views draw nothing.
  void renderView(const View& view);

  // The image of what is drawn so far.
  std::shared_ptr<Image> image() const;

 private:
  void renderInto(const View& view, const Transform& toContext, double alpha, Rect clip);

  Size size_;
  bool opaque_;
  double scale_;
  std::vector<DrawnShape> shapes_;
  std::vector<DrawnText> texts_;
  std::string description_;
};

// A gradient image: `colors` evenly spaced along `start` to `end`, drawn extended on
// both sides into an opaque context of `size` at scale 1.
std::shared_ptr<Image> gradientImage(const std::vector<Color>& colors, Size size, Point start, Point end);
// The same along a side or a diagonal of the image, from the first corner named.
enum class GradientDirection { TopToBottom, LeftToRight, TopLeftToBottomRight, TopRightToBottomLeft };
std::shared_ptr<Image> gradientImage(const std::vector<Color>& colors, Size size, GradientDirection direction);

// A snapshot of the view: its bounds' size at `scale` (0: the screen's), opaque or not.
std::shared_ptr<Image> snapshotImage(const View& view, bool opaque, double scale);

}  // namespace platform
