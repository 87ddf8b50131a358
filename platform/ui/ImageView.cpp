#include "platform/ui/ImageView.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

void ImageView::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (image_ && !image_->name().empty()) words.push_back("image=" + image_->name());
}

}  // namespace platform
