// Geometry: points, sizes, rectangles and affine transforms in points, with the
// edge insets of the device layer. Plain values; thread-safe to copy.
#pragma once

#include <string>

#include "platform/device/EdgeInsets.h"

namespace platform {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open, as hit testing counts: the right and bottom edges lie outside.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  // Moved in by the insets; negative insets widen it. Never below zero size.
  Rect inset(const EdgeInsets& e) const;
  Rect intersection(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// The affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform identity() { return {}; }
  static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotation(double radians);
  bool isIdentity() const { return *this == Transform{}; }
  // This map, then `then`.
  Transform concat(const Transform& then) const;
  // The identity when the map cannot be inverted.
  Transform inverted() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  bool operator==(const Transform&) const = default;
};

// "(x y w h)" with numbers in their shortest form, as describe() prints frames.
std::string describeRect(const Rect& r);

}  // namespace platform
