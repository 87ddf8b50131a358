#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame) {
  contentView_ = std::make_shared<View>(Rect{{0, 0}, frame.size});
  addSubview(contentView_);
}

void CollectionViewCell::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (selected_) words.push_back("selected");
}

}  // namespace platform
