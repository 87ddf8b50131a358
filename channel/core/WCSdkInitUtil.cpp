#include "channel/core/WCSdkInitUtil.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/util/NSStringURLEncode.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/net/URLCache.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace channel {

namespace {
constexpr const char* kWCSdkInitUtilTag = "VorlixSDK";
constexpr double kViewWidth = 280;
constexpr double kViewHeight = 160;

}  // namespace

WCUpdateView::WCUpdateView() : View(platform::Rect{0, 0, kViewWidth, kViewHeight}) {
  setBackgroundColor(platform::Color::white());
  auto title = std::make_shared<platform::Label>(platform::Rect{20, 16, kViewWidth - 40, 24});
  title->setText(kTitle);
  addSubview(title);
  auto message = std::make_shared<platform::Label>(platform::Rect{20, 48, kViewWidth - 40, 44});
  message->setNumberOfLines(0);
  message->setText(kMessage);
  addSubview(message);
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setFrame(platform::Rect{40, kViewHeight - 56, kViewWidth - 80, 40});
  button->setTitle(kButtonTitle, platform::ControlState::Normal);
  button->setBackgroundColor(platform::Color::rgba(1, 0.4, 0));
  // The view owns the button, so the action must not keep the view alive.
  button->addTarget(
      [this](platform::Control&) { goToUrl(); }, platform::ControlEvent::TouchUpInside);
  addSubview(button);
}

void WCUpdateView::registerNib() {
  CORV_ASSERT_MAIN_THREAD();
  if (platform::Nib::exists(kNibName)) return;
  platform::Nib::registerNib(kNibName, [](platform::Responder*) {
    return std::vector<std::shared_ptr<platform::View>>{std::make_shared<WCUpdateView>()};
  });
}

void WCUpdateView::goToUrl() {
  CORV_ASSERT_MAIN_THREAD();
  auto url = WCSdkInitUtil::sharedInstance().updateUrl();
  if (!url) return;
  platform::Application::sharedApplication().openURL(*url);
}

void doGetSdkInfo(std::function<void(const platform::Value& data)> success,
                  std::function<void(const std::string& message)> failed) {
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  setObjectForOPField(parameters, share.appID(), "z");
  parameters.set("x", "ios");
  parameters.set("v", WCApi::kSdkVersion);
  setObjectForOPField(parameters, share.gameID(), "g");
  setObjectForOPField(parameters, share.chanelid(), "f");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kSdkInfo, parameters,
      [success = std::move(success)](const platform::Value& reply) {
        if (WCReplyEnvelope::codeSucceeded(reply) && success) success(WCReplyEnvelope::codeData(reply));
      },
      [failed = std::move(failed)](const platform::HttpError&) {
        if (failed) failed("服务器错误");
      });
}

WCSdkInitUtil::WCSdkInitUtil(platform::Process&) {}

WCSdkInitUtil& WCSdkInitUtil::sharedInstance() { return platform::Process::current().singleton<WCSdkInitUtil>(); }

bool WCSdkInitUtil::updateRequired() const { return updateUrl_ && NSStringURLEncode::isURL(*updateUrl_); }

void WCSdkInitUtil::initDidFinishLaunchingWithOptions() {
  CORV_ASSERT_MAIN_THREAD();
  platform::URLCache::setSharedURLCache(std::make_shared<platform::URLCache>(kMemoryCapacity, kDiskCapacity, kDiskPath));
  doGetSdkInfo(
      [](const platform::Value& data) {
        WCSdkInitUtil& util = WCSdkInitUtil::sharedInstance();
        const platform::Value& url = data["url"];
        util.setUpdateUrl(url.isString() ? std::optional<std::string>(url.stringValue()) : std::nullopt);
        if (util.updateRequired()) util.showAlterView();
      },
      [](const std::string& message) { platform::log(kWCSdkInitUtilTag, "errorStr = " + message); });
}

void WCSdkInitUtil::showAlterView() {
  CORV_ASSERT_MAIN_THREAD();
  WCUpdateView::registerNib();
  auto view = UIViewExtension::ViewFromXib(WCUpdateView::kNibName);
  if (!view) return;
  auto window = platform::Application::sharedApplication().keyWindow();
  if (!window) {
    platform::log(kWCSdkInitUtilTag, "no key window for the update view; it is not shown");
    return;
  }
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  view->setCenter(platform::Point{screen.size.width / 2, screen.size.height / 2});
  window->addSubview(view);
}

}  // namespace channel
