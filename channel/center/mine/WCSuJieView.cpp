/*
 * Gives WCSuPhoneForm the two requests of phone unbinding, with the SMS code as the only input and
 * the account's name in place of a number. The base's buttons lead to sendCode and doCommit, and
 * an accepted commit reaches backBlock through postCommit before the form closes.
 */
#include "channel/center/mine/WCSuJieView.h"

#include "channel/core/ShareVale.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/login/WCCodeRequest.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

namespace {

[[maybe_unused]] const bool kWCSuJieViewNib = registerNibOfClass<WCSuJieView>(WCSuJieView::kNibName);

}  // namespace

// The code row starts at 50 as there is no number field above it, which makes the card 50 + 80 +
// 70 = 200 high against the bind form's 250.
WCSuJieView::WCSuJieView() : WCSuPhoneForm("解绑手机号", kNibName, 50) {
  WCCodeRequest::adopt(WCCodeRequest::kUnbindType, ShareVale::sharedInstance().userName().value_or(""), codeBtn.lock());
}

std::shared_ptr<WCSuJieView> WCSuJieView::loadFromNib() {
  return std::dynamic_pointer_cast<WCSuJieView>(UIViewExtension::ViewFromXib(kNibName));
}

void WCSuJieView::doGetCode(const std::shared_ptr<platform::CountDownButton>& sender) {
  CORV_ASSERT_MAIN_THREAD();
  const std::string account = ShareVale::sharedInstance().userName().value_or("");
  // The number is left empty and the account goes in twice: once as the name, and once in the
  // argument where the bind form passes it as well.
  WCCodeRequest::send(std::string(), account, WCCodeRequest::kUnbindType, account, sender, weak_from_this());
}

void WCSuJieView::doCommit() {
  CORV_ASSERT_MAIN_THREAD();
  auto code = codeF.lock();
  // The only check before posting; the keyboard stays up when it fails, so the code can be typed
  // at once.
  if (!code || code->text().empty()) {
    toast(kEnterCode);
    return;
  }
  endEditing(true);
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  parameters.set("code", code->text());
  setObjectForOPField(parameters, share.userName(), "username");
  setObjectForOPField(parameters, share.chanelid(), "cpsId");
  setObjectForOPField(parameters, share.appID(), "appid");
  // Held weakly so that a request under way does not keep the form alive.
  std::weak_ptr<WCSuJieView> weak = std::static_pointer_cast<WCSuJieView>(shared_from_this());
  // The phone is unbound whatever became of the form: the page shows it.
  postCommit(WCApi::Path::kUnbindPhone, parameters, [weak] {
    if (auto self = weak.lock(); self && self->backBlock) self->backBlock();
  });
}

}  // namespace channel
