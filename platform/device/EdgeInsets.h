// EdgeInsets: distances in points inward from each edge of a rectangle (a safe
// area, a content inset). Its own header so geometry users don't pull in the
// device profile and rebuild whenever a device fact is added. Plain value.
#pragma once

namespace platform {

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

}  // namespace platform
