/*
 * Records drawing calls as a list of shapes and works out colours from that list on demand.
 * ImageContext appends shapes in the order drawn, flattening view trees into fills in context
 * coordinates, and image() copies the record into an ImageDrawing. colorAt walks the shapes in
 * that same order, laying each over the result so far, so list order is stacking order.
 * Separately, stretchedSlices works out the cut of a resizable image and draws nothing.
 */
#include "platform/ui/ImageDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// `top` drawn over `bottom`, straight (not premultiplied) alpha.
Color over(Color top, Color bottom) {
  // Channels are weighted by alpha, then divided by the total alpha to make the result straight
  // again; a total of zero returns early, as it cannot be divided by. Red 1 at alpha 0.5 over
  // opaque red 0 gives a = 1 and red 0.5.
  double a = top.alpha + bottom.alpha * (1 - top.alpha);
  if (a <= 0) return Color::clear();
  auto mix = [&](double t, double b) { return (t * top.alpha + b * bottom.alpha * (1 - top.alpha)) / a; };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), a};
}

Color lerp(Color a, Color b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
          a.alpha + (b.alpha - a.alpha) * t};
}

// Splits `side` into (cap, middle, cap), shrinking the caps when they do not fit.
void splitSide(double capA, double capB, double side, double out[3]) {
  // One factor shrinks both caps, so they keep their proportion: caps 30 and 10 on a side of 20
  // give k = 0.5, hence 15, 0 and 5.
  if (capA + capB > side && capA + capB > 0) {
    double k = side / (capA + capB);
    capA *= k;
    capB *= k;
  }
  out[0] = capA;
  out[1] = std::max(0.0, side - capA - capB);
  out[2] = capB;
}

}  // namespace

std::vector<ImageSlice> stretchedSlices(const Image& image, Size target) {
  Size s = image.size();
  if (!image.isResizable()) return {{Rect{{0, 0}, s}, Rect{{0, 0}, target}}};
  const EdgeInsets& c = image.capInsets();
  // Source and destination columns pair up by index: an image 30 wide with caps of 10, drawn 50
  // wide, maps widths 10, 10, 10 to 10, 30, 10.
  double srcX[3] = {c.left, s.width - c.left - c.right, c.right};
  double srcY[3] = {c.top, s.height - c.top - c.bottom, c.bottom};
  double dstX[3], dstY[3];
  splitSide(c.left, c.right, target.width, dstX);
  splitSide(c.top, c.bottom, target.height, dstY);
  std::vector<ImageSlice> slices;
  double sy = 0, dy = 0;
  for (int row = 0; row < 3; ++row) {
    double sx = 0, dx = 0;
    for (int col = 0; col < 3; ++col) {
      if (srcX[col] > 0 && srcY[row] > 0 && dstX[col] > 0 && dstY[row] > 0)
        slices.push_back({Rect{sx, sy, srcX[col], srcY[row]}, Rect{dx, dy, dstX[col], dstY[row]}});
      // Offsets advance past a skipped part too, so the parts after it keep their place.
      sx += srcX[col];
      dx += dstX[col];
    }
    sy += srcY[row];
    dy += dstY[row];
  }
  return slices;
}

Color LinearGradient::colorAtLocation(double location) const {
  if (colors.empty()) return Color::clear();
  if (colors.size() == 1) return colors.front();
  auto at = [&](std::size_t i) {
    // Given locations count only when there is one per colour; otherwise three colours sit at 0,
    // 0.5 and 1.
    if (locations.size() == colors.size()) return locations[i];
    return static_cast<double>(i) / static_cast<double>(colors.size() - 1);
  };
  if (location <= at(0)) return colors.front();
  // The first stop at or past the location closes the pair, so locations must ascend. With stops
  // 0, 0.5 and 1, location 0.75 lies halfway between the second and third colours.
  for (std::size_t i = 1; i < colors.size(); ++i) {
    double a = at(i - 1), b = at(i);
    if (location <= b) return b > a ? lerp(colors[i - 1], colors[i], (location - a) / (b - a)) : colors[i];
  }
  return colors.back();
}

ImageDrawing::ImageDrawing(Size size, bool opaque, std::vector<DrawnShape> shapes, std::vector<DrawnText> texts,
                           std::string viewDescription)
    : size_(size),
      opaque_(opaque),
      shapes_(std::move(shapes)),
      texts_(std::move(texts)),
      viewDescription_(std::move(viewDescription)) {}

Color ImageDrawing::colorAt(Point p) const {
  if (!Rect{{0, 0}, size_}.contains(p)) return Color::clear();
  Color c = opaque_ ? Color::black() : Color::clear();
  for (const auto& shape : shapes_) {
    if (!shape.clip.contains(p)) continue;
    Color top = shape.color;
    if (shape.kind == DrawnShape::Kind::Gradient) {
      double ax = shape.end.x - shape.start.x, ay = shape.end.y - shape.start.y;
      double length2 = ax * ax + ay * ay;
      // Projects the point onto the axis, 0 at the start and 1 at the end: with an axis from (0,
      // 0) to (100, 0), point (25, 60) gives 2500 / 10000 = 0.25. An axis of no length takes the
      // colour at 0 everywhere.
      double t = length2 > 0 ? ((p.x - shape.start.x) * ax + (p.y - shape.start.y) * ay) / length2 : 0;
      if (t < 0 && !(shape.options & GradientDrawing::kDrawsBeforeStartLocation)) continue;
      if (t > 1 && !(shape.options & GradientDrawing::kDrawsAfterEndLocation)) continue;
      top = shape.gradient.colorAtLocation(t);
    }
    c = over(top, c);
  }
  // Blending over opaque black should already give 1; this removes any rounding error.
  if (opaque_) c.alpha = 1;
  return c;
}

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_{std::max(0.0, size.width), std::max(0.0, size.height)},
      opaque_(opaque),
      scale_(scale > 0 ? scale : Screen::mainScreen().scale()) {}

void ImageContext::fillRect(Rect rect, Color color) {
  Rect clip = rect.intersection(Rect{{0, 0}, size_});
  if (clip.isEmpty()) return;
  DrawnShape shape;
  shape.clip = clip;
  shape.color = color;
  shapes_.push_back(std::move(shape));
}

void ImageContext::drawLinearGradient(const LinearGradient& gradient, Point start, Point end, unsigned options) {
  DrawnShape shape;
  shape.kind = DrawnShape::Kind::Gradient;
  shape.clip = Rect{{0, 0}, size_};
  shape.gradient = gradient;
  shape.start = start;
  shape.end = end;
  shape.options = options;
  shapes_.push_back(std::move(shape));
}

void ImageContext::renderView(const View& view) {
  CORV_ASSERT_MAIN_THREAD();
  description_ += view.describe();
  Rect b = view.bounds();
  renderInto(view, Transform::translation(-b.minX(), -b.minY()), 1, Rect{{0, 0}, size_});
}

void ImageContext::renderInto(const View& view, const Transform& toContext, double alpha, Rect clip) {
  // The threshold tests the view's own alpha, not the product with its ancestors'. Returning here
  // drops the whole subtree, texts included.
  if (view.isHidden() || view.alpha() < 0.01) return;
  alpha *= view.alpha();
  Rect b = view.bounds();
  Point a = toContext.apply(b.origin), z = toContext.apply({b.maxX(), b.maxY()});
  // A mirroring transform swaps the corners, so the smaller coordinate and the absolute difference
  // keep the size from going negative.
  Rect frame{std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
  auto fill = [&](Color color) {
    if (color.alpha <= 0) return;
    Rect area = frame.intersection(clip);
    if (area.isEmpty()) return;
    DrawnShape shape;
    shape.clip = area;
    shape.color = color.withAlpha(color.alpha * alpha);
    shapes_.push_back(std::move(shape));
  };
  fill(view.backgroundColor());
  if (const auto* imageView = dynamic_cast<const ImageView*>(&view); imageView && imageView->image())
    fill(imageView->image()->fillColor());
  if (!view.isPart()) {
    std::string text = view.displayedText();
    // Texts keep their full frame, even where the clip cuts it.
    if (!text.empty()) texts_.push_back({std::move(text), frame});
  }
  if (view.clipsToBounds()) clip = clip.intersection(frame);
  if (clip.isEmpty()) return;
  for (const auto& sub : view.subviews()) {
    // As the view tree maps a subview's bounds into its superview's.
    Rect sb = sub->bounds();
    Point c = sub->center();
    // Moves the bounds' centre to the origin, so the transform acts about it, then on to the
    // view's centre. Untransformed bounds of 100 by 40 at (0, 0) with centre (70, 50) put their
    // origin at (20, 30).
    Transform toParent = Transform::translation(-sb.midX(), -sb.midY())
                             .concat(sub->transform())
                             .concat(Transform::translation(c.x, c.y));
    renderInto(*sub, toParent.concat(toContext), alpha, clip);
  }
}

std::shared_ptr<Image> ImageContext::image() const {
  // The record is copied, so drawing more into the context later leaves this image as it is.
  auto drawing = std::make_shared<const ImageDrawing>(size_, opaque_, shapes_, texts_, description_);
  return std::make_shared<Image>(size_, scale_, drawing);
}

std::shared_ptr<Image> gradientImage(const std::vector<Color>& colors, Size size, Point start, Point end) {
  ImageContext context(size, true, 1);
  // With both options set no point is skipped, so the gradient covers the image even where the
  // axis is shorter than it.
  context.drawLinearGradient(LinearGradient{colors, {}}, start, end,
                             GradientDrawing::kDrawsBeforeStartLocation | GradientDrawing::kDrawsAfterEndLocation);
  return context.image();
}

std::shared_ptr<Image> gradientImage(const std::vector<Color>& colors, Size size, GradientDirection direction) {
  double w = size.width, h = size.height;
  switch (direction) {
    case GradientDirection::LeftToRight:
      return gradientImage(colors, size, {0, 0}, {w, 0});
    case GradientDirection::TopLeftToBottomRight:
      return gradientImage(colors, size, {0, 0}, {w, h});
    case GradientDirection::TopRightToBottomLeft:
      return gradientImage(colors, size, {w, 0}, {0, h});
    case GradientDirection::TopToBottom:
      break;
  }
  return gradientImage(colors, size, {0, 0}, {0, h});
}

std::shared_ptr<Image> snapshotImage(const View& view, bool opaque, double scale) {
  ImageContext context(view.bounds().size, opaque, scale);
  context.renderView(view);
  return context.image();
}

}  // namespace platform
