/*
 * Out-of-line arithmetic for rectangles and affine transforms; each function returns a new value
 * and leaves its operands alone, and degenerate input yields a default value or a zero size
 * instead of an error.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Value.h"

namespace platform {

Rect Rect::inset(const EdgeInsets& e) const {
  return {origin.x + e.left, origin.y + e.top, std::max(0.0, size.width - e.left - e.right),
          std::max(0.0, size.height - e.top - e.bottom)};
}

Rect Rect::intersection(const Rect& o) const {
  double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
  double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
  // Rectangles that merely share an edge count as disjoint: x spans 0 to 10 and 10 to 20 give x0 =
  // x1 = 10, hence the default rectangle.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Transform Transform::rotation(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// Order matters: translation (5, 0) then scale 2 gives tx = 10, the reverse gives 5.
Transform Transform::concat(const Transform& t) const {
  return {a * t.a + b * t.c,          a * t.b + b * t.d,          c * t.a + d * t.c,
          c * t.b + d * t.d,          tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

Transform Transform::inverted() const {
  double det = a * d - b * c;
  if (det == 0) return {};
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

std::string describeRect(const Rect& r) {
  return "(" + formatDouble(r.origin.x) + " " + formatDouble(r.origin.y) + " " + formatDouble(r.size.width) + " " +
         formatDouble(r.size.height) + ")";
}

}  // namespace platform
