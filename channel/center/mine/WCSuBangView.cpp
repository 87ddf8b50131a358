/*
 * Adds the number field, the input checks and the two requests of phone binding to WCSuPhoneForm,
 * which owns the code field, the buttons and the posting. The base's button handlers arrive at
 * sendCode and doCommit; doCommit goes on only when isOK passes, then gives postCommit a callback
 * that leads to backBlock.
 */
#include "channel/center/mine/WCSuBangView.h"

#include "channel/core/ShareVale.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNibRegistration.h"
#include "channel/login/WCCodeRequest.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/CountDownButton.h"

namespace channel {

namespace {

// Initialised for its side effect: the class is registered under its nib name during static
// initialisation, ahead of a loadFromNib call at run time.
[[maybe_unused]] const bool kWCSuBangViewNib = registerNibOfClass<WCSuBangView>(WCSuBangView::kNibName);

constexpr std::size_t kPhoneLength = 11;

}  // namespace

WCSuBangView::WCSuBangView() : WCSuPhoneForm("绑定手机号", kNibName, 100) {
  // addField also enters the field in the base's list, which is how it gets its delegate and is
  // cleared on closing. It spans 50 to 90, just above the code row at 100.
  numF = addField("请输入手机号", platform::Rect{20, 50, 260, 40}, "WCSuBangView.numF");
  WCCodeRequest::adopt(WCCodeRequest::kBindType, ShareVale::sharedInstance().userName().value_or(""), codeBtn.lock());
}

std::shared_ptr<WCSuBangView> WCSuBangView::loadFromNib() {
  return std::dynamic_pointer_cast<WCSuBangView>(UIViewExtension::ViewFromXib(kNibName));
}

// Counts UTF-16 units. "12345" gives "123****": up to 7 units there is no tail, and the length
// test also keeps length - 7 from wrapping below zero.
std::string WCSuBangView::maskedPhone(const std::string& phone) {
  const std::size_t length = platform::lengthInUTF16(phone);
  auto head = platform::substringWithUTF16Range(phone, {0, std::min<std::size_t>(3, length)});
  auto tail = length > 7 ? platform::substringWithUTF16Range(phone, {7, length - 7}) : std::string();
  return head.value_or("") + "****" + tail.value_or("");
}

void WCSuBangView::doSendCode(const std::shared_ptr<platform::CountDownButton>& sender) {
  CORV_ASSERT_MAIN_THREAD();
  auto num = numF.lock();
  WCCodeRequest::send(num ? num->text() : std::string(), std::string(), WCCodeRequest::kBindType,
                      ShareVale::sharedInstance().userName().value_or(""), sender, weak_from_this());
}

bool WCSuBangView::isOK() {
  auto num = numF.lock();
  auto code = codeF.lock();
  // The number is checked before the code, so a form with both wrong shows one toast, the one
  // about the number.
  if (!num || platform::lengthInUTF16(num->text()) != kPhoneLength) {
    toast(kCheckPhone);
    return false;
  }
  if (!code || code->text().empty()) {
    toast(kEnterCode);
    return false;
  }
  return true;
}

void WCSuBangView::doCommit() {
  CORV_ASSERT_MAIN_THREAD();
  if (!isOK()) return;
  endEditing(true);
  // The locks are dereferenced unchecked because isOK has just found both fields. The number is
  // copied here since closing the form clears the field while the request may still be under way.
  const std::string phone = numF.lock()->text();
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  setObjectForOPField(parameters, share.userName(), "username");
  parameters.set("tel", phone);
  parameters.set("newcode", codeF.lock()->text());
  setObjectForOPField(parameters, share.chanelid(), "cpsId");
  setObjectForOPField(parameters, share.appID(), "appid");
  std::weak_ptr<WCSuBangView> weak = std::static_pointer_cast<WCSuBangView>(shared_from_this());
  // The phone is bound whatever became of the form: the page shows it.
  postCommit(WCApi::Path::kBindPhone, parameters, [weak, phone] {
    // The page gets the masked text, not the full number.
    if (auto self = weak.lock(); self && self->backBlock) self->backBlock(maskedPhone(phone));
  });
}

bool WCSuBangView::textFieldShouldReturn(platform::TextField& textField) {
  auto num = numF.lock();
  auto code = codeF.lock();
  if (num.get() == &textField && code) {
    code->becomeFirstResponder();
    return true;
  }
  return WCSuPhoneForm::textFieldShouldReturn(textField);
}

}  // namespace channel
