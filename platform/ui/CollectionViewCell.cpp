/*
 * Builds a cell around a content view of its own size and measures the height its content needs.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/ContentFitting.h"

namespace platform {

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame) {
  contentView_ = std::make_shared<View>(Rect{{0, 0}, frame.size});
  addSubview(contentView_);
}

Size CollectionViewCell::systemLayoutSizeFittingSize(Size target) {
  CORV_ASSERT_MAIN_THREAD();
  Rect f = frame();
  // The cell takes the target width for real and keeps it afterwards; the target's height is
  // ignored.
  setFrame({f.minX(), f.minY(), target.width, f.height()});
  return {target.width, fittingHeight(*this)};
}

void CollectionViewCell::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (selected_) words.push_back("selected");
}

}  // namespace platform
