// ImageView: a view that shows an image, given or loaded from a URL through the
// process's ImageLoader. It takes no touches by default; sized to fit it takes the
// image's size. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(Rect frame);
  explicit ImageView(std::shared_ptr<Image> image);
  ~ImageView() override;

  std::shared_ptr<Image> image() const { return image_; }
  // Drops a load from a URL still running, so its image never replaces this one.
  void setImage(std::shared_ptr<Image> image);

  // Shows `placeholder` (none clears the image) until the image at `url` arrives, and
  // keeps it when the load fails; an image memory holds shows at once. `completion`
  // hears how the load ended. Another call, setImage or cancelImageLoad drops the
  // load: its image is never set and its completion never runs.
  void setImageWithURL(const std::string& url, std::shared_ptr<Image> placeholder = nullptr,
                       ImageLoader::Completion completion = {});
  void cancelImageLoad();
  // The URL last given to setImageWithURL ("" after setImage).
  const std::string& imageURL() const { return imageURL_; }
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
  std::string imageURL_;
  ImageLoader::Token load_;
  bool highlighted_ = false;
  bool animating_ = false;
};

}  // namespace platform
