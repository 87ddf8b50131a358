// ImageView: a view that shows an image. It takes no touches by default; sized to fit
// it takes the image's size. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(Rect frame);
  explicit ImageView(std::shared_ptr<Image> image);

  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  std::vector<std::shared_ptr<Image>> animationImages;
  double animationDuration = 0;
  void startAnimating() { animating_ = true; }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  std::shared_ptr<Image> image_, highlightedImage_;
  bool highlighted_ = false;
  bool animating_ = false;
};

}  // namespace platform
