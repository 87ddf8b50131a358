/*
 * Base for screens with their own back button and title in the navigation item. Loading puts the
 * button in, and a tap on it runs popAction() and so closeScreen(), which pops the screen or, from
 * the root, dismisses the whole navigation. The title is either a plain label kept by the screen
 * or an icon with text marked by a tag; closing removes only the tagged one.
 */
#include "channel/core/ui/WCBaseVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Rect;

namespace {}

WCBaseVC::WCBaseVC() = default;
WCBaseVC::WCBaseVC(std::string nibName) : ViewController(std::move(nibName)) {}
WCBaseVC::~WCBaseVC() = default;

std::shared_ptr<platform::Label> WCBaseVC::titlelable() {
  // Made on first use, because setTitle() may run before viewWillAppear(), where the label gets
  // its look.
  if (!titlelable_) titlelable_ = std::make_shared<platform::Label>(Rect{0, 0, 95, 30});
  return titlelable_;
}

void WCBaseVC::viewDidLoad() {
  ViewController::viewDidLoad();
  createLeftItem();
}

void WCBaseVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto label = titlelable();
  label->setFrame(Rect{0, 0, 95, 30});
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::boldSystemFontOfSize(20));
  label->setTextColor(platform::Color::black());
}

void WCBaseVC::hiddenNavBar(bool hidden) {
  CORV_ASSERT_MAIN_THREAD();
  if (auto nav = navigationController()) nav->setNavigationBarHidden(hidden, false);
}

void WCBaseVC::SetBarTitleViewWithTitle(const std::string& title, std::shared_ptr<platform::Image> image) {
  CORV_ASSERT_MAIN_THREAD();
  auto titleView = std::make_shared<platform::View>(Rect{0, 0, 120, 30});
  titleView->setBackgroundColor(platform::Color::clear());
  // closeScreen() finds the view by this tag; without it the title would stay behind.
  titleView->setTag(kTitleViewTag);
  if (auto nav = navigationController()) {
    const auto bar = nav->navigationBar().bounds().size;
    titleView->setCenter(platform::Point{bar.width / 2, bar.height / 2});
  }
  // The icon takes 0 to 20, then come 5 points of gap and 95 of text, which fill the 120 wide
  // view.
  auto label = std::make_shared<platform::Label>(Rect{25, 0, 95, 30});
  label->setText(title);
  label->setFont(platform::Font::boldSystemFontOfSize(20));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::Color::black());
  titleView->addSubview(label);
  auto icon = std::make_shared<platform::ImageView>(Rect{0, 0, 20, 20});
  icon->setImage(std::move(image));
  icon->setCenter(platform::Point{10, label->center().y});
  titleView->addSubview(icon);
  navigationItem().setTitleView(titleView);
}

void WCBaseVC::setTitle(std::string title) {
  CORV_ASSERT_MAIN_THREAD();
  titlelable()->setText(std::move(title));
  navigationItem().setTitleView(titlelable());
}

void WCBaseVC::createLeftItem() {
  CORV_ASSERT_MAIN_THREAD();
  auto container = std::make_shared<platform::View>(Rect{0, 0, 70, 30});
  container->setBackgroundColor(platform::Color::clear());
  auto back = std::make_shared<platform::Button>();
  back->setFrame(Rect{0, 2, 30, 25});
  back->setImage(UIImageWCColor::sdkImageNamed("WC_nav_back"), platform::ControlState::Normal);
  back->setAccessibilityLabel("返回");
  // The button ends up in this screen's own navigation item, so a strong capture would make a
  // cycle and keep the screen from being freed.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  back->addTarget(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<WCBaseVC>(weak.lock())) self->popAction();
      },
      platform::ControlEvent::TouchUpInside);
  container->addSubview(back);
  navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(container));
}

void WCBaseVC::hiddenLeftBtn() {
  CORV_ASSERT_MAIN_THREAD();
  navigationItem().setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(std::make_shared<platform::View>()));
}

void WCBaseVC::popAction() { closeScreen(); }

bool WCBaseVC::closeScreen() {
  CORV_ASSERT_MAIN_THREAD();
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog("popAction: " + className() + " is in no navigation controller; nothing to close");
    return false;
  }
  // From the root the whole navigation goes, with whatever stands over it: asked of the
  // navigation itself, a screen it presents would go instead and leave this one behind.
  bool began = false;
  // One controller means this is the root, which a pop would not remove. A navigation that was not
  // presented has no presenter, so the close counts as not begun.
  if (nav->viewControllers().size() == 1) {
    auto* presenter = nav->presentingViewController();
    began = presenter && presenter->dismissViewControllerAnimated(true);
  } else {
    began = nav->popViewControllerAnimated(true) != nullptr;
  }
  // A screen that could not start to go (it, or one over it, is still on its way in or
  // out) keeps its back button and title: the player can still leave it.
  if (!began) {
    vorlixLog("popAction: " + className() + " cannot close while it or a screen over it is on its way in or out");
    return false;
  }
  // The close has begun by now, so the button goes and a second tap can't pop another screen.
  hiddenLeftBtn();
  if (auto titleView = navigationItem().titleView(); titleView && titleView->tag() == kTitleViewTag) {
    titleView->removeFromSuperview();
    navigationItem().setTitleView(nullptr);
  }
  if (auto onBar = nav->navigationBar().viewWithTag(kTitleViewTag)) onBar->removeFromSuperview();
  return true;
}

bool WCBaseVC::shouldChangeCharactersInRange(platform::TextField& textField, platform::TextRange,
                                             const std::string& replacement) {
  // A lone newline is the return key: the field gives up the keyboard and the character stays out
  // of the text. Longer text with a newline inside is accepted.
  if (replacement == "\n") {
    textField.resignFirstResponder();
    return false;
  }
  return true;
}

void WCBaseVC::touchesBegan(const platform::Touches&) {
  // viewIfLoaded() avoids building a view just to end editing.
  if (auto v = viewIfLoaded()) v->endEditing(true);
}

double WCBaseVC::navigationAreaHeight() {
  // A bottom inset above 0 gives 88; an inset of 0 or no key window gives 64. The answer depends
  // on the window at the time of the call, so one taken before there is a key window can differ
  // later.
  auto key = platform::Application::sharedApplication().keyWindow();
  return key && key->safeAreaInsets().bottom > 0 ? 88 : 64;
}

}  // namespace channel
