// WCSuPtbVC: the platform-coin top-up screen: the player picks one of six preset
// amounts or types one, picks Orvipay or Wx H5 and pays; after a payment the
// screen asks the server for the new balance, shows it and tells doRefreshBlock.
// Orvipay runs through WCPayPlug and Wx through WCWebPayVC (pushed onto this
// screen's navigation controller), without a result panel and without polling.
// The opener sets dataDic ("avatar", "money") and doRefreshBlock before the view
// loads and shows the screen inside a navigation controller; the scene is "WCSuPtbVC"
// of the user center's storyboard. A typed amount is read exactly and rounded half up
// to one decimal ("12.34" → "12.3"); one that is no positive number is refused with
// "请输入有效金额". An order answered after the player left the screen opens neither
// the wallet nor the pay page. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace channel {

class WCSuPtbVC : public platform::ViewController, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kSceneId = "WCSuPtbVC";
  static constexpr const char* kTitle = "平台币充值";
  static constexpr const char* kInvalidAmount = "请输入有效金额";
  static constexpr const char* kPayTitle = "立即充值";
  static constexpr const char* kOrvipayTitle = "Orvipay支付";
  static constexpr const char* kWxTitle = "微信支付";
  static constexpr const char* kAmountPlaceholder = "请输入其他金额";
  static constexpr const char* kSelectedMark = "vor_pay_btnSelectedBg.png";
  static constexpr const char* kNormalMark = "vor_pay_btnNormalBg.png";
  static constexpr const char* kPlaceholderIcon = "wc_noPic.png";
  static constexpr int kFirstPriceTag = 10;

  // Makes the scene's controller (the storyboard's factory).
  static std::shared_ptr<WCSuPtbVC> make();
  // Registers the scene for the current process.
  static void registerScene();

  platform::Value dataDic = platform::Value::dictionary();
  std::function<void(const std::string& balance)> doRefreshBlock;
  std::vector<std::string> pricesArr;
  std::string money;
  std::weak_ptr<platform::Button> priceBtn;  // none while the player types an amount
  std::weak_ptr<platform::Button> nowBtn;
  bool isLayout = false;

  // Scene outlets.
  std::weak_ptr<platform::ImageView> iconView, orvipayIcon, wxIcon;
  std::weak_ptr<platform::Label> nameL, ptbL;
  std::weak_ptr<platform::Button> orvipayBtn, wxBtn, payBtn;
  std::weak_ptr<platform::View> orvView, wxView, moneyView, priceView;
  std::weak_ptr<platform::TextField> priceF;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  void doSelectedPriceBtn(platform::Button& button);
  void payTypeBtnClick(platform::Button& button);
  void doPay();
  void paySuccess();
  void doCheckPtb();

  void textFieldDidBeginEditing(platform::TextField& textField) override;
  bool textFieldShouldReturn(platform::TextField& textField) override;
  void touchesBegan(const platform::Touches& touches) override;

  // The amount the typed text asks for: "%.1f" of its exact value, rounded half up;
  // none when the text is no number or the amount is not above zero.
  static std::optional<std::string> typedAmount(const std::string& text);

 private:
  void _initUI();
  std::shared_ptr<platform::Button> priceButton(int tag) const;
  void payByOrvipay();
  void payByWx();
  void hideHUD();
};

}  // namespace channel
