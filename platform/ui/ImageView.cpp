#include "platform/ui/ImageView.h"

#include <utility>

#include "platform/dispatch/MainThread.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_) setFrame({{0, 0}, image_->size()});
}

ImageView::~ImageView() { load_.cancel(); }

void ImageView::setImage(std::shared_ptr<Image> image) {
  CORV_ASSERT_MAIN_THREAD();
  cancelImageLoad();
  imageURL_.clear();
  image_ = std::move(image);
}

void ImageView::setImageWithURL(const std::string& url, std::shared_ptr<Image> placeholder,
                                ImageLoader::Completion completion) {
  CORV_ASSERT_MAIN_THREAD();
  // The old load is dropped only once the new one has joined its request, so a view
  // given its URL again (a reloaded cell) keeps the request it has.
  ImageLoader::Token previous = std::exchange(load_, {});
  imageURL_ = url;
  auto& loader = ImageLoader::shared();
  if (auto cached = loader.cachedImage(url)) {
    previous.cancel();
    image_ = cached;
    if (completion) completion(ImageLoadResult{url, cached, ImageSource::Memory, {}});
    return;
  }
  image_ = std::move(placeholder);
  // Weak: a view that goes away takes its load with it (the destructor cancels it).
  load_ = loader.load(url, [weak = std::weak_ptr<View>(weak_from_this()), completion = std::move(completion)](
                               const ImageLoadResult& result) {
    auto self = std::static_pointer_cast<ImageView>(weak.lock());
    if (!self) return;
    if (result.image) self->image_ = result.image;
    if (completion) completion(result);
  });
  previous.cancel();
}

void ImageView::cancelImageLoad() {
  CORV_ASSERT_MAIN_THREAD();
  load_.cancel();
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

void ImageView::describeState(std::vector<std::string>& words) const {
  View::describeState(words);
  if (image_ && !image_->name().empty()) words.push_back("image=" + image_->name());
}

}  // namespace platform
