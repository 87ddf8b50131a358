/*
 * Builds the plainer form in code at height 250 and registers that builder under kNibName during
 * static initialization, so loadFromNib finds it by name; setLoginData then hides the close button
 * that the shared drawing makes.
 */
#include "channel/login/realname/WCSuRzView.h"

#include "channel/core/ui/WCNibRegistration.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"

namespace channel {

namespace {

std::vector<std::shared_ptr<platform::View>> suRzNib(platform::Responder*) {
  std::shared_ptr<platform::Button> close, commit;
  auto form = std::make_shared<WCSuRzView>();
  WCRzFormBase::drawCommonParts(form, 250, close, commit);
  return {form};
}

[[maybe_unused]] const bool kWCSuRzViewNib = registerNibMadeBy(WCSuRzView::kNibName, suRzNib);

}  // namespace

std::shared_ptr<WCSuRzView> WCSuRzView::loadFromNib() {
  (void)kWCSuRzViewNib;
  return loadForm<WCSuRzView>(kNibName);
}

void WCSuRzView::setLoginData(std::shared_ptr<LoginResult> data) {
  CORV_ASSERT_MAIN_THREAD();
  loginData = std::move(data);
  // closeBtn is weak, so a form whose button is gone skips the hiding.
  if (auto b = closeBtn.lock()) b->setHidden(true);
}

}  // namespace channel
