/*
 * Tests points against a rectangle whose chosen corners are cut to quarter circles, and spells a
 * corner mask as text. The radius is limited first, so the shape stays sensible for a radius
 * larger than the rectangle allows.
 */
#include "platform/ui/CornerMask.h"

#include <algorithm>

namespace platform {

double RoundedRect::effectiveRadius() const {
  // A 100 by 40 rectangle with radius 30 uses 20. The outer max keeps the upper bound from going
  // below 0, which std::clamp requires.
  return std::clamp(radius, 0.0, std::max(0.0, std::min(rect.width(), rect.height()) / 2));
}

bool RoundedRect::contains(Point p) const {
  if (!rect.contains(p)) return false;
  double r = effectiveRadius();
  if (r <= 0) return true;
  struct Corner {
    unsigned bit;
    double cx, cy;
    bool inCorner;
  };
  // Each entry holds a corner's circle centre and whether p lies in the r by r square at that
  // corner.
  const Corner all[] = {
      {RectCorner::kTopLeft, rect.minX() + r, rect.minY() + r, p.x < rect.minX() + r && p.y < rect.minY() + r},
      {RectCorner::kTopRight, rect.maxX() - r, rect.minY() + r, p.x > rect.maxX() - r && p.y < rect.minY() + r},
      {RectCorner::kBottomLeft, rect.minX() + r, rect.maxY() - r, p.x < rect.minX() + r && p.y > rect.maxY() - r},
      {RectCorner::kBottomRight, rect.maxX() - r, rect.maxY() - r, p.x > rect.maxX() - r && p.y > rect.maxY() - r},
  };
  for (const auto& c : all) {
    // A corner missing from the mask stays square.
    if (!(corners & c.bit) || !c.inCorner) continue;
    double dx = p.x - c.cx, dy = p.y - c.cy;
    // With r = 10 at a top left corner at the origin, (1, 1) gives 81 + 81 = 162 > 100 and is
    // outside; (3, 3) gives 98 and is inside.
    if (dx * dx + dy * dy > r * r) return false;
  }
  return true;
}

std::string describeCorners(unsigned corners) {
  const std::pair<unsigned, const char*> names[] = {{RectCorner::kTopLeft, "topLeft"},
                                                    {RectCorner::kTopRight, "topRight"},
                                                    {RectCorner::kBottomLeft, "bottomLeft"},
                                                    {RectCorner::kBottomRight, "bottomRight"}};
  std::string out;
  // The table fixes the order of the names, and bits outside it are ignored.
  for (const auto& [bit, name] : names) {
    if (!(corners & bit)) continue;
    if (!out.empty()) out += "+";
    out += name;
  }
  return out.empty() ? "none" : out;
}

}  // namespace platform
