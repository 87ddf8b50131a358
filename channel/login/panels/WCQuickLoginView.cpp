/*
 * Offers a single button that leaves for the box app or, when its URL cannot be opened, for the
 * download page. It has no fields or agreement row, and its tap uses neither isOK-style checks nor
 * loginBlock.
 */
#include "channel/login/panels/WCQuickLoginView.h"

#include "channel/core/ShareVale.h"
#include "channel/core/net/WCApi.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"

namespace channel {

WCQuickLoginView::WCQuickLoginView() : WCLoginPanel(platform::Rect{0, 0, 300, 270}) {}

std::shared_ptr<WCQuickLoginView> WCQuickLoginView::make() {
  auto view = std::make_shared<WCQuickLoginView>();
  view->build();
  return view;
}

void WCQuickLoginView::build() {
  auto weak = weakSelf<WCQuickLoginView>();
  addButton("盒子一键登录", platform::Rect{20, 110, 260, 44}, "boxLogin", [weak] {
    if (auto self = weak.lock()) self->doBtnClick();
  });
}

std::string WCQuickLoginView::handOverURL() {
  return std::string(WCApi::kBoxAppScheme) + "quickLogin&" + ShareVale::sharedInstance().gameID().value_or("");
}

// Without a channel id the query stays in place with an empty value, "?ag=".
std::string WCQuickLoginView::downloadPageURL() {
  return WCApi::boxWelcomePage() + "?ag=" + ShareVale::sharedInstance().chanelid().value_or("");
}

void WCQuickLoginView::doBtnClick() {
  CORV_ASSERT_MAIN_THREAD();
  auto& app = platform::Application::sharedApplication();
  const std::string url = handOverURL();
  if (app.canOpenURL(url))
    app.openURL(url);
  else
    app.openURL(downloadPageURL());
}

}  // namespace channel
