#include "platform/ui/ContentFitting.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

// Scroll views size their content, not themselves; a label on one line, a control's
// private parts and a view with no subviews of its own have a height of their own.
bool fitsItsContent(const View& view) {
  if (auto* label = dynamic_cast<const Label*>(&view)) return label->numberOfLines() != 1;
  if (dynamic_cast<const ScrollView*>(&view)) return false;
  return std::any_of(view.subviews().begin(), view.subviews().end(), [](auto& s) { return !s->isPart(); });
}

double contentHeight(View& view) {
  if (auto* label = dynamic_cast<Label*>(&view)) return label->sizeThatFits({label->bounds().width(), 0}).height;
  return fittingHeight(view);
}

}  // namespace

double fittingHeight(View& view) {
  view.layoutIfNeeded();
  struct Placed {
    View* view;
    double oldTop, oldBottom, newBottom;
  };
  std::vector<Placed> placed;
  for (auto& s : view.subviews())
    if (!s->isPart()) placed.push_back({s.get(), s->frame().minY(), s->frame().maxY(), 0});
  if (placed.empty()) return view.bounds().height();
  std::stable_sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.oldTop < b.oldTop; });
  double oldLowest = 0, newLowest = 0;
  for (auto& p : placed) oldLowest = std::max(oldLowest, p.oldBottom);
  double bottomMargin = std::max(0.0, view.bounds().height() - oldLowest);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    Placed& p = placed[i];
    // Pinned below the lowest view that ended above it, with the same gap.
    double top = p.oldTop;
    const Placed* above = nullptr;
    for (std::size_t j = 0; j < i; ++j)
      if (placed[j].oldBottom <= p.oldTop && (!above || placed[j].newBottom > above->newBottom)) above = &placed[j];
    if (above) {
      double oldAbove = 0;
      for (std::size_t j = 0; j < i; ++j)
        if (placed[j].oldBottom <= p.oldTop) oldAbove = std::max(oldAbove, placed[j].oldBottom);
      top = above->newBottom + (p.oldTop - oldAbove);
    }
    Rect f = p.view->frame();
    double height = fitsItsContent(*p.view) ? contentHeight(*p.view) : f.height();
    p.view->setFrame({f.minX(), top, f.width(), height});
    p.newBottom = top + height;
    newLowest = std::max(newLowest, p.newBottom);
  }
  return newLowest + bottomMargin;
}

}  // namespace platform
