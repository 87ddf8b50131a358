// WCGiftCell: one gift pack of the gift page, from the SDK nib "WCGiftCell": its name,
// and either its code with how to use it (claimed) or its content and expiry (not
// claimed yet). Its one button claims an unclaimed pack, or copies a claimed pack's
// code to the general pasteboard. A claim's reply toasts the server's message over
// the front-most window and, when the pack was claimed, runs doRefrsh, which the page
// sets to reload itself. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace channel {

class WCGiftCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCGiftCell";
  static constexpr const char* kClaimPath = "Card1/receive";  // coded
  static constexpr const char* kClaimTitle = "领取";
  static constexpr const char* kCopyTitle = "复制";
  static constexpr const char* kCopied = "复制成功";
  static constexpr const char* kServerError = "服务器错误";
  static constexpr double kCopiedToastDelay = 0.1;

  WCGiftCell();

  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> showL;
  std::shared_ptr<platform::Label> timeL;
  std::shared_ptr<platform::Button> btn;
  std::function<void()> doRefrsh;

  const platform::Value& dic() const { return dic_; }
  void awakeFromNib() override;
  void setDic(const platform::Value& dic);
  void doBtnClick();

 private:
  void claim();
  platform::Value dic_ = platform::Value::dictionary();
};

}  // namespace channel
