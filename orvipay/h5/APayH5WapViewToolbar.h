// APayH5WapViewToolbar: the bottom bar of H5 pages shown without a navigation bar:
// a shut-down button (ends the cashier) and a refresh button. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

namespace orvipay {

class APayH5WapViewToolbar : public platform::View {
 public:
  static constexpr double kHeight = 44;

  APayH5WapViewToolbar(platform::Rect frame, const std::string& bundleName);
  void setShutDown(std::function<void()> shutDownBlock, std::function<void()> refreshBlock);
  void shutDown();
  void refresh();

  std::shared_ptr<platform::Button> shutDownButton() const { return shutDownButton_; }
  std::shared_ptr<platform::Button> refreshButton() const { return refreshButton_; }
  void layoutSubviews() override;

 private:
  std::function<void()> shutDownBlock_;
  std::function<void()> refreshBlock_;
  std::shared_ptr<platform::ImageView> bgImageView_;
  std::shared_ptr<platform::Button> shutDownButton_;
  std::shared_ptr<platform::Button> refreshButton_;
};

}  // namespace orvipay
