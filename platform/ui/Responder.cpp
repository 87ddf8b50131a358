/*
 * Converts touch points from window coordinates to those of a view, and passes touches along the
 * responder chain: each default handler hands the whole set to the next responder, and the touches
 * are dropped where nextResponder returns null.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const View* v) const {
  if (!v) return windowLocation;
  return v->convertPointFromView(windowLocation, nullptr);
}

Point Touch::previousLocationInView(const View* v) const {
  if (!v) return previousWindowLocation;
  return v->convertPointFromView(previousWindowLocation, nullptr);
}

void Responder::touchesBegan(const Touches& t) {
  if (auto* n = nextResponder()) n->touchesBegan(t);
}
void Responder::touchesMoved(const Touches& t) {
  if (auto* n = nextResponder()) n->touchesMoved(t);
}
void Responder::touchesEnded(const Touches& t) {
  if (auto* n = nextResponder()) n->touchesEnded(t);
}
void Responder::touchesCancelled(const Touches& t) {
  if (auto* n = nextResponder()) n->touchesCancelled(t);
}

}  // namespace platform
