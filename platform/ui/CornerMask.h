// CornerMask: rounding of chosen corners of a rectangle: which corners (RectCorner
// bits, the same bits for a layer's masked corners and a rounded path's corners),
// the radius, and whether a point lies inside the rounded shape. Plain values;
// thread-safe to copy.
#pragma once

#include "platform/ui/Geometry.h"

namespace platform {

namespace RectCorner {
inline constexpr unsigned kTopLeft = 1 << 0;
inline constexpr unsigned kTopRight = 1 << 1;
inline constexpr unsigned kBottomLeft = 1 << 2;
inline constexpr unsigned kBottomRight = 1 << 3;
inline constexpr unsigned kAllCorners = kTopLeft | kTopRight | kBottomLeft | kBottomRight;
}  // namespace RectCorner

struct RoundedRect {
  Rect rect;
  unsigned corners = RectCorner::kAllCorners;
  double radius = 0;

  // The radius the shape uses: never more than half the shorter side, never negative.
  double effectiveRadius() const;
  // Half-open like Rect::contains; outside the quarter circle of a rounded corner is outside.
  bool contains(Point p) const;
  bool operator==(const RoundedRect&) const = default;
};

// "topLeft+bottomRight", as describe() prints corners; "none" for no corner.
std::string describeCorners(unsigned corners);

}  // namespace platform
