/*
 * Takes a player from an opened login card to the callback that hands the game a sub-account.
 * Opening puts the screen in its own window; loading it builds the card, fills the pager with
 * panels and may start a login from the stored account. Password, SMS and registration requests
 * meet in loginSucceeded, which saves the account and starts the chain real-name form, notice,
 * sub-account chooser, success callback, close. A failed request goes through requestFailed
 * instead and leaves the card ready for another try. ShareVale carries the account from step to
 * step, and loginData has to be set before the delayed steps read it.
 */
#include "channel/login/window/WCLoginVC.h"

#include "channel/core/VorlixLog.h"
#include "channel/center/CXRHelperBtn.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/GetNotice.h"
#include "channel/core/model/RegisterResult.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/ui/CXRMessage.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/ui/UIViewExtension.h"
#include "channel/core/ui/WCNavigationController.h"
#include "channel/login/api/WCLoginAPI.h"
#include "channel/login/panels/WCPhoneLoginView.h"
#include "channel/login/panels/WCPwdLoginView.h"
#include "channel/login/panels/WCQuickLoginView.h"
#include "channel/login/panels/WCRandomLoginView.h"
#include "channel/login/realname/WCAfterLoginSteps.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Button;
using platform::Color;
using platform::Rect;
using platform::Transform;
using platform::View;

namespace {

// The constant exists for its initialiser, which queues the scene's registration for startup.
// loadAlterLoginVCResultSuccess asks for the same storyboard and scene names later. The factory
// uses make_shared because weakSelf needs a screen that a shared_ptr owns.
[[maybe_unused]] const bool kWCLoginVCScene =
    platform::Process::addStartupHook("channel.loginWindowScene", [](platform::Process&) {
      platform::Storyboard::registerScene(WCLoginVC::kStoryboard, WCLoginVC::kScene,
                                          [] { return std::make_shared<WCLoginVC>(); });
    });

// The tabs carry tags 10, 11 and 12, so a tag minus this base is the page index, and a page index
// plus it finds the tab again. doTypeBtnClick and scrollViewDidEndDecelerating both count on that.
constexpr int kFirstTabTag = 10;
constexpr double kTabsHeight = 44;

// Answers null when the nib's view is not a T, so callers check before wiring callbacks. The frame
// is the panel's place in the pager's content, not on the screen.
template <class T>
std::shared_ptr<T> panelFromNib(const char* className, Rect frame) {
  auto panel = std::dynamic_pointer_cast<T>(UIViewExtension::ViewFromXib(className));
  if (panel) panel->setFrame(frame);
  return panel;
}

}  // namespace

WCLoginVC::WCLoginVC() = default;
WCLoginVC::~WCLoginVC() = default;

// Works once a shared_ptr owns the screen, so the constructor must not call it. The static cast
// holds because the object is a WCLoginVC whatever base type shared_from_this answers with.
std::weak_ptr<WCLoginVC> WCLoginVC::weakSelf() {
  return std::static_pointer_cast<WCLoginVC>(shared_from_this());
}

std::shared_ptr<WCLoginVC> WCLoginVC::loadAlterLoginVCResultSuccess(SuccessBlockType success, FailedBlockType failed) {
  CORV_ASSERT_MAIN_THREAD();
  // The helper button stays away during the login; loginSuccessLogintime shows it again unless it
  // is switched off.
  CXRHelperBtn::hide();
  auto storyboard = platform::Storyboard::storyboardWithName(kStoryboard);
  auto login = std::dynamic_pointer_cast<WCLoginVC>(storyboard->instantiateViewControllerWithIdentifier(kScene));
  if (!login) {
    vorlixLog("WCLoginVC", "no login scene to show");
    return nullptr;
  }
  // The callbacks go in before the screen enters a window, because loading its view can already
  // start the automatic login, whose outcome ends in one of them.
  login->SuccessBlock = std::move(success);
  login->FailedBlock = std::move(failed);

  auto window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
  // Not opaque: the game's window stays the one the SDK's toasts and helper button use.
  window->setOpaque(false);
  window->setBackgroundColor(Color::rgba(0, 0, 0, 0));
  window->setRootViewController(std::make_shared<WCNavigationController>(login));
  // Closes the ring window, navigation controller, screen, window. It keeps the login alive even
  // when the caller drops the returned pointer, and goBackToPreviousWindow opens it again by
  // clearing this field.
  login->keyWindow = window;
  // The screen and its window hold each other until the login closes; an app that ends
  // first lets them go.
  std::weak_ptr<WCLoginVC> weak = login;
  // The hook captures the screen weakly; a strong capture would keep a closed login in memory
  // until the app ends.
  platform::Process::current().addShutdownHook([weak] {
    if (auto open = weak.lock()) open->keyWindow = nullptr;
  });
  window->setHidden(false);
  View::animateWithDuration(0.5, [window] { window->setBackgroundColor(Color::rgba(0, 0, 0, 0.5)); });
  return login;
}

std::shared_ptr<WCQuickLoginView> WCLoginVC::quickView() {
  if (!quickView_) quickView_ = panelFromNib<WCQuickLoginView>("WCQuickLoginView", Rect{0, 0, kPageWidth, kPageHeight});
  return quickView_;
}

// The blocks are wired once, when the panel is made. They hold the screen weakly because the
// screen owns the panel and the panel owns the blocks: a strong capture would be a cycle. A panel
// that could not be made is not remembered, so the next call tries again.
std::shared_ptr<WCPhoneLoginView> WCLoginVC::phoneView() {
  if (!phoneView_) {
    phoneView_ = panelFromNib<WCPhoneLoginView>("WCPhoneLoginView", Rect{0, 0, kPageWidth, kPageHeight});
    if (!phoneView_) return nullptr;
    auto weak = weakSelf();
    phoneView_->loginBlock = [weak](const std::string& phone, const std::string& code) {
      if (auto self = weak.lock()) self->phoneLoginWithNumber(phone, code);
    };
    // The panel gives the URL first and the title second, while goToProtocalVcWithName wants the
    // title first. Both are strings, so the compiler would not notice a swap.
    phoneView_->protocolBlock = [weak](const std::string& url, const std::string& title) {
      if (auto self = weak.lock()) self->goToProtocalVcWithName(title, url);
    };
  }
  return phoneView_;
}

std::shared_ptr<WCPwdLoginView> WCLoginVC::pwdView() {
  if (!pwdView_) {
    // An x of 300 is the second page of the pager and has to match the second tab, tag 11.
    pwdView_ = panelFromNib<WCPwdLoginView>("WCPwdLoginView", Rect{kPageWidth, 0, kPageWidth, kPageHeight});
    if (!pwdView_) return nullptr;
    auto weak = weakSelf();
    pwdView_->loginBlock = [weak](const std::string& userName, const std::string& passWord) {
      if (auto self = weak.lock()) self->pwdLoginWithName(userName, passWord);
    };
    pwdView_->protocolBlock = [weak](const std::string& url, const std::string& title) {
      if (auto self = weak.lock()) self->goToProtocalVcWithName(title, url);
    };
    // The card exists here because loadView ran first. A panel made before that would get an empty
    // pointer and, being cached, keep it.
    pwdView_->loginView = loginView;
  }
  return pwdView_;
}

std::shared_ptr<WCRandomLoginView> WCLoginVC::randomView() {
  if (!randomView_) {
    // An x of 600 is the third page, matching tag 12.
    randomView_ = panelFromNib<WCRandomLoginView>("WCRandomLoginView", Rect{kPageWidth * 2, 0, kPageWidth, kPageHeight});
    if (!randomView_) return nullptr;
    auto weak = weakSelf();
    // This panel's login block starts a registration; the login follows from loadImageFinished.
    randomView_->loginBlock = [weak](const std::string& userName, const std::string& passWord) {
      if (auto self = weak.lock()) self->doRegisterWithName(userName, passWord);
    };
    randomView_->protocolBlock = [weak](const std::string& url, const std::string& title) {
      if (auto self = weak.lock()) self->goToProtocalVcWithName(title, url);
    };
  }
  return randomView_;
}

// Builds the view tree that the weak members point into. The tree is the owner: each view is added
// to its parent before the local pointer ends, or the member would be empty by the time _initUI
// reads it.
void WCLoginVC::loadView() {
  WCBaseVC::loadView();
  if (!viewIfLoaded()) setView(std::make_shared<View>(platform::Screen::mainScreen().bounds()));
  auto root = viewIfLoaded();
  const Rect bounds = root->bounds();
  // 44 for the tabs plus 270 for a page makes a card 314 high. On a view of 800 by 600 the card's
  // corner lands at x = (800 - 300) / 2 = 250 and y = (600 - 314) / 2 = 143.
  const double cardHeight = kTabsHeight + kPageHeight;
  auto card = std::make_shared<View>(
      Rect{(bounds.size.width - kPageWidth) / 2, (bounds.size.height - cardHeight) / 2, kPageWidth, cardHeight});
  card->setBackgroundColor(Color::white());
  card->setAccessibilityIdentifier("loginCard");
  root->addSubview(card);
  loginView = card;

  auto tabs = std::make_shared<View>(Rect{0, 0, kPageWidth, kTabsHeight});
  card->addSubview(tabs);
  btnsView = tabs;
  const char* titles[] = {"验证码登录", "密码登录", "一键注册"};
  auto weak = weakSelf();
  for (int i = 0; i < 3; ++i) {
    // Each tab is 100 wide, at x = 0, 100 and 200, and 42 high; the 2 points left below are the
    // strip the indicator bar moves in.
    auto tab = std::make_shared<Button>(Rect{i * kPageWidth / 3, 0, kPageWidth / 3, kTabsHeight - 2});
    tab->setTitle(titles[i], platform::ControlState::Normal);
    tab->setTag(kFirstTabTag + i);
    // The button stores this handler, so a strong capture of the button would make it own itself.
    std::weak_ptr<Button> weakTab = tab;
    tab->addTarget(
        [weak, weakTab](platform::Control&) {
          auto self = weak.lock();
          auto button = weakTab.lock();
          if (self && button) self->doTypeBtnClick(*button);
        },
        platform::ControlEvent::TouchUpInside);
    tabs->addSubview(tab);
    if (i == 0) oneBtn = tab;
  }
  auto bar = std::make_shared<View>(Rect{0, kTabsHeight - 2, 60, 2});
  bar->setBackgroundColor(Color::rgba(1, 0.5, 0, 1));
  tabs->addSubview(bar);
  indicator = bar;

  auto pager = std::make_shared<platform::ScrollView>(Rect{0, kTabsHeight, kPageWidth, kPageHeight});
  pager->setAccessibilityIdentifier("loginPager");
  card->addSubview(pager);
  scrollView = pager;
}

void WCLoginVC::viewDidLoad() {
  WCBaseVC::viewDidLoad();
  _initUI();
}

// Runs after loadView, whose views it arranges. The automatic login comes last because its overlay
// and its failure toast need the card in place.
void WCLoginVC::_initUI() {
  view()->setBackgroundColor(Color::clear());
  // With the first tab noted as the current one, doTypeBtnClick ignores a tap on it until another
  // tab has been chosen.
  nowBtn = oneBtn;
  auto first = oneBtn.lock();
  auto bar = indicator.lock();
  // The first tab's centre is x = 50, so the 60-wide bar runs from 20 to 80. Its y is kept.
  if (first && bar) bar->setCenter({first->center().x, bar->center().y});
  if (first) first->setSelected(true);
  if (auto card = loginView.lock()) {
    // The card starts 600 points above its place, and viewDidAppear brings it down by animating
    // back to the identity transform.
    card->setTransform(Transform::translation(0, -kCardOffset));
    UIViewExtension::setLayerCornerRadius(*card, 8);
  }
  _initScrollView();

  ShareVale& share = ShareVale::sharedInstance();
  // From here on the code belongs to the automatic login alone. Setup that a manual login needs
  // too has to go above this return.
  if (share.loginStyle() != ShareVale::kLoginStyleLoggedIn || share.isNotAutoLogin()) return;
  // A keychain that lost its items (a damaged file) would send an empty password the
  // server refuses: then the player logs in instead.
  const std::optional<std::string> lastName = share.userName();
  const std::optional<std::string> lastPassWord = share.passWord();
  if (!lastName || lastName->empty() || !lastPassWord || lastPassWord->empty()) {
    vorlixLog("WCLoginVC", "no readable password of the last account: waiting for the player");
    return;
  }
  pwdLoginWithName(*lastName, *lastPassWord);
}

void WCLoginVC::_initScrollView() {
  auto pager = scrollView.lock();
  if (!pager) return;
  // 900 points of content over a 300-wide pager give three pages; the height of 0 leaves nothing
  // to scroll vertically.
  pager->setContentSize({kPageWidth * 3, 0});
  pager->pagingEnabled = true;
  pager->bounces = false;
  pager->setDelegate(std::static_pointer_cast<WCLoginVC>(shared_from_this()));
  // A panel that could not be made leaves its page blank. The other pages keep their places, since
  // each panel's frame has its own x.
  if (auto page = phoneView()) pager->addSubview(page);
  if (auto page = pwdView()) pager->addSubview(page);
  if (auto page = randomView()) pager->addSubview(page);
}

void WCLoginVC::viewWillAppear(bool animated) {
  WCBaseVC::viewWillAppear(animated);
  hiddenNavBar(true);
}

// The bar returns as this screen goes, so a page pushed by goToProtocalVcWithName shows one.
void WCLoginVC::viewWillDisappear(bool animated) {
  WCBaseVC::viewWillDisappear(animated);
  hiddenNavBar(false);
}

// Also runs when the player comes back from a pushed page; the card then already has the identity
// transform and does not move.
void WCLoginVC::viewDidAppear(bool animated) {
  WCBaseVC::viewDidAppear(animated);
  auto card = loginView.lock();
  if (!card) return;
  View::animateWithDuration(0.5, 0, 0.6, 0.8, 0, [card] { card->setTransform(Transform::identity()); });
}

// Both ways to change page meet here: a tap on a tab, and a swipe reported by
// scrollViewDidEndDecelerating. Bar, selection, nowBtn and offset change together so that they
// agree.
void WCLoginVC::doTypeBtnClick(Button& tab) {
  CORV_ASSERT_MAIN_THREAD();
  auto current = nowBtn.lock();
  // Needed for more than saving work: for the same tab the lines below would select it and then
  // deselect it again as the previous one.
  if (current.get() == &tab) return;
  if (auto bar = indicator.lock()) bar->setCenter({tab.center().x, bar->center().y});
  tab.setSelected(true);
  if (current) current->setSelected(false);
  nowBtn = std::static_pointer_cast<Button>(tab.shared_from_this());
  if (auto pager = scrollView.lock()) {
    const double width = pager->bounds().size.width;
    // For tag 12 the offset is (12 - 10) * 300 = 600, the third page. After a swipe the pager
    // already rests there, so nothing jumps.
    pager->setContentOffset({(tab.tag() - kFirstTabTag) * width, pager->contentOffset().y}, false);
  }
}

void WCLoginVC::scrollViewDidEndDecelerating(platform::ScrollView& pager) {
  const double width = pager.bounds().size.width;
  // A pager without a width would make the division below meaningless.
  if (width <= 0) return;
  // With paging on, the pager rests on a multiple of its width: 600 / 300 gives page 2, and so the
  // tab with tag 12.
  const int page = static_cast<int>(pager.contentOffset().x / width);
  auto tabs = btnsView.lock();
  if (!tabs) return;
  if (auto tab = std::dynamic_pointer_cast<Button>(tabs->viewWithTag(page + kFirstTabTag))) doTypeBtnClick(*tab);
}

void WCLoginVC::showProgress() {
  if (auto card = loginView.lock()) platform::ProgressHUD::showHUDAddedTo(card, true);
}

void WCLoginVC::hideProgress() {
  if (auto card = loginView.lock()) platform::ProgressHUD::hideHUDForView(*card, true);
}

// Typed passwords, the automatic login and a fresh registration all come through here, so they
// share the overlay and the two endings.
void WCLoginVC::pwdLoginWithName(const std::string& userName, const std::string& passWord) {
  CORV_ASSERT_MAIN_THREAD();
  showProgress();
  auto weak = weakSelf();
  WCLoginAPI::LonginWithUsername(
      userName, passWord,
      [weak](const LoginResult& result) {
        if (auto self = weak.lock()) self->loginSucceeded(result);
      },
      [weak](const std::string& message, const std::string& code) {
        if (auto self = weak.lock()) self->requestFailed(message, code);
      });
}

// Can share loginSucceeded with the password login because that saves the name and password the
// reply carries, not what the player typed.
void WCLoginVC::phoneLoginWithNumber(const std::string& number, const std::string& code) {
  CORV_ASSERT_MAIN_THREAD();
  showProgress();
  auto weak = weakSelf();
  WCLoginAPI::doPhoneYzmLoginWithNumber(
      number, code,
      [weak](const LoginResult& result) {
        if (auto self = weak.lock()) self->loginSucceeded(result);
      },
      [weak](const std::string& message, const std::string& failCode) {
        if (auto self = weak.lock()) self->requestFailed(message, failCode);
      });
}

// With nothing stored it still sends the request, with empty texts, and the answer takes the usual
// path; _initUI checks the stored values first and sends nothing.
void WCLoginVC::quickLogin() {
  ShareVale& share = ShareVale::sharedInstance();
  pwdLoginWithName(share.userName().value_or(""), share.passWord().value_or(""));
}

void WCLoginVC::loginSucceeded(const LoginResult& result) {
  ShareVale& share = ShareVale::sharedInstance();
  share.setUserName(result.userName);
  const bool passWordKept = share.setPassWord(result.urserPwd);
  share.setSid(result.sid);
  // A first value: loginSuccessLogintime replaces it with rzStatus just before the game is told.
  share.setIsRz(result.isck);
  if (passWordKept) {
    share.setLoginStyle(ShareVale::kLoginStyleLoggedIn);
  } else {
    // The keychain may still hold the previous account's password: paired with this name
    // it would be the next automatic login's, so the next window waits for the player.
    vorlixLog("WCLoginVC", "the keychain did not take the password: the next login is the player's");
    share.setLoginStyle(ShareVale::kLoginStyleLoggedOut);
  }
  // Has to be set before the delayed steps run: initGameView and the end of callBackLoginWithModel
  // both stop quietly without it.
  loginData = result;
  // The overlay stays until the notice step.
  initGameView();
}

// The card is usable again and the toast is up before the game's callback runs.
void WCLoginVC::requestFailed(const std::string& message, const std::string& code) {
  hideProgress();
  CXRMessage::showMessage(message, loginView.lock());
  loginFailedMessage(message, code);
}

void WCLoginVC::loginFailedMessage(const std::string& message, const std::string& code) {
  // The game may pass no callback, and calling an empty std::function throws.
  if (FailedBlock) FailedBlock(message, code);
}

void WCLoginVC::doRegisterWithName(const std::string& userName, const std::string& passWord) {
  CORV_ASSERT_MAIN_THREAD();
  showProgress();
  auto weak = weakSelf();
  WCLoginAPI::registerNewWithUsername(
      userName, passWord,
      [weak, userName, passWord](const RegisterResult&) {
        auto self = weak.lock();
        if (!self) return;
        // The request is over, and pwdLoginWithName puts up an overlay of its own later.
        self->hideProgress();
        // Kept in the screen because the login starts later, from the album's callback or the
        // timer after it.
        self->name = userName;
        self->pwd = passWord;
        self->loadImageFinished(captureImageFromView(CXRWindowManager::topWindow()));
      },
      [weak](const std::string& message) {
        // A failed registration brings a message but no code, so a fixed one fills the place the
        // failure callback expects.
        if (auto self = weak.lock()) self->requestFailed(message, kRegisterFailedCode);
      });
}

std::shared_ptr<platform::Image> WCLoginVC::captureImageFromView(const std::shared_ptr<View>& view) {
  if (!view) {
    vorlixLog("WCLoginVC", "no window to take the screenshot of");
    return nullptr;
  }
  auto key = platform::Application::sharedApplication().keyWindow();
  // The key window decides the size when there is one, else the view's own bounds do. At a scale
  // of 2, a size of 400 by 300 gives an image of 800 by 600 pixels.
  const platform::Size size = key ? key->bounds().size : view->bounds().size;
  platform::ImageContext context(size, true, platform::Screen::mainScreen().scale());
  context.renderView(*view);
  return context.image();
}

// Both outcomes end in a login with the stored name and pwd, so doRegisterWithName has to set them
// first.
void WCLoginVC::loadImageFinished(const std::shared_ptr<platform::Image>& image) {
  auto weak = weakSelf();
  platform::imageWriteToSavedPhotosAlbum(
      image, [weak](const std::shared_ptr<platform::Image>&, std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
          vorlixLog("WCLoginVC", "the screenshot was not saved: " + error->description);
          // The account exists with or without the picture, so the login goes on at once, without
          // the message that speaks of a screenshot.
          self->pwdLoginWithName(self->name, self->pwd);
          return;
        }
        CXRMessage::showMessage(std::string(kRegisteredMessage), self->view());
        // Leaves the toast a second before the login's overlay comes up. The window may close in
        // that time, so the screen is looked up again.
        platform::after(platform::seconds(kAfterScreenshotDelay), [weak] {
          if (auto again = weak.lock()) again->pwdLoginWithName(again->name, again->pwd);
        });
      });
}

void WCLoginVC::initGameView() {
  auto weak = weakSelf();
  platform::after(platform::seconds(kAfterLoginDelay), [weak] {
    auto self = weak.lock();
    if (!self || !self->loginData) return;
    auto& steps = WCLoginSteps::current();
    // Only a value that reads as 1 asks for the form. When no form is installed the login is not
    // held up: it is logged and the notice comes next.
    if (platform::Value(self->loginData->rz).intValue() != 1 || !steps.realNameForm) {
      if (platform::Value(self->loginData->rz).intValue() == 1) vorlixLog("WCLoginVC", "no real-name form to show");
      self->ShowOrHideNotice();
      return;
    }
    self->rzView_ = steps.realNameForm(
        *self, *self->loginData,
        [weak] {
          auto again = weak.lock();
          if (!again) return;
          // The card stays hidden while the notice is fetched and shown; goToSuNameVC reveals it
          // again.
          if (auto card = again->loginView.lock()) card->setHidden(true);
          again->ShowOrHideNotice();
        },
        [weak] {
          if (auto again = weak.lock()) again->goToDetailWebVc();
        });
    auto card = self->loginView.lock();
    // The form may be null or the card gone; going straight to the notice keeps the login from
    // stopping here.
    if (self->rzView_ && card) {
      // Takes 310 of the card's 314 points from the top, so it lies over the tabs as well as the
      // panels.
      self->rzView_->setFrame(Rect{0, 0, kPageWidth, 310});
      card->addSubview(self->rzView_);
    } else {
      self->ShowOrHideNotice();
    }
  });
}

// While the window lives, each ending leads to goToSuNameVC: no notice due, no screen for it, the
// notice closed, or the request failed. A new branch has to do the same or the login stops
// halfway.
void WCLoginVC::ShowOrHideNotice() {
  auto weak = weakSelf();
  WCLoginAPI::GetNoticeWithSuccess(
      [weak](const GetNotice& notice) {
        auto self = weak.lock();
        if (!self) return;
        if (auto card = self->loginView.lock()) card->setHidden(true);
        self->hideProgress();
        auto& steps = WCLoginSteps::current();
        if (!WCAfterLoginSteps::noticeIsDue(notice)) {
          self->goToSuNameVC();
          return;
        }
        // Stored as soon as the notice is found to be due, without waiting for the player to close
        // it.
        ShareVale::sharedInstance().setNoticeId(notice.noticeId);
        if (!steps.notice) {
          vorlixLog("WCLoginVC", "no notice screen to show");
          self->goToSuNameVC();
          return;
        }
        steps.notice(*self, notice.content, [weak] {
          if (auto again = weak.lock()) again->goToSuNameVC();
        });
      },
      [weak](const std::string&, const std::string&) {
        // A failed notice request does not fail the login: its message is dropped and FailedBlock
        // is not called.
        auto self = weak.lock();
        if (!self) return;
        self->hideProgress();
        self->goToSuNameVC();
      });
}

void WCLoginVC::goToSuNameVC() {
  auto& steps = WCLoginSteps::current();
  auto card = loginView.lock();
  if (!steps.subAccountChooser || !card) {
    vorlixLog("WCLoginVC", "no sub-account chooser to show");
    return;
  }
  auto weak = weakSelf();
  subNameView_ = steps.subAccountChooser(*this, [weak](const WCSubAccountLogin& choice) {
    if (auto self = weak.lock()) self->callBackLoginWithModel(choice);
  });
  if (subNameView_) card->addSubview(subNameView_);
  // Undoes the hiding done by the real-name and notice steps, after the chooser is in, so the card
  // reappears with it.
  card->setHidden(false);
}

void WCLoginVC::callBackLoginWithModel(const WCSubAccountLogin& model) {
  CORV_ASSERT_MAIN_THREAD();
  ShareVale& share = ShareVale::sharedInstance();
  // Stored before the game hears of the login; WCPayAPI reads the sub-account's name from here for
  // its order requests.
  share.setSubUserName(model.userName);
  share.setXiaohao_id(model.model.xiaohao_id);
  auto card = loginView.lock();
  auto weak = weakSelf();
  // Holds its own copy of the model, as the reference need not last until the animation ends. The
  // flag is ignored, so an animation that was cut short still completes the login.
  auto finish = [weak, model](bool) {
    auto self = weak.lock();
    if (!self || !self->loginData) return;
    self->loginSuccessLogintime(model.loginTime, model.userName, model.sign, *self->loginData);
  };
  if (!card) {
    finish(true);
    return;
  }
  // The card leaves downwards by the same 600 points it came down from above.
  View::animateWithDuration(
      0.3, 0, 0.75, 0, platform::AnimationOptions::CurveEaseIn,
      [card] { card->setTransform(Transform::translation(0, kCardOffset)); }, finish);
}

// The order matters to the game: the shared status is updated, then the success callback runs,
// then the helper button appears and the window begins to close.
void WCLoginVC::loginSuccessLogintime(const std::string& loginTime, const std::string& userName,
                                      const std::string& sign, const LoginResult& data) {
  ShareVale& share = ShareVale::sharedInstance();
  share.setIsRz(data.rzStatus);
  if (SuccessBlock) SuccessBlock(loginTime, userName, sign, data.rzStatus);
  CXRHelperBtn::showUnlessSwitchedOff();
  if (auto button = CXRHelperBtn::shared()) {
    button->setFailedBlock(FailedBlock);
    // The button has its login data before its timer starts.
    button->setLoginData(data);
    button->startTimer();
  }
  goBackToPreviousWindow();
}

// A call after the window has closed finds no keyWindow and does nothing.
void WCLoginVC::goBackToPreviousWindow() {
  auto window = keyWindow;
  if (!window) return;
  // Keeps the screen alive through the fade, so the completion can still clear its keyWindow and
  // open the ring of owners.
  auto keep = std::static_pointer_cast<WCLoginVC>(shared_from_this());
  View::animateWithDuration(
      0.3, [window] { window->setBackgroundColor(Color::clear()); },
      [keep, window](bool) {
        window->setHidden(true);
        // The window holds this screen: both go once the last reference here ends.
        keep->keyWindow = nullptr;
      });
}

void WCLoginVC::goToProtocalVcWithName(const std::string& title, const std::string& url) {
  auto nav = navigationController();
  if (!nav) {
    vorlixLog("WCLoginVC", "no navigation to open \"" + title + "\" in");
    return;
  }
  auto page = std::make_shared<WCSuWebVC>();
  page->setName(title);
  page->setUrl(url);
  page->setIsShowSuperVc(true);
  nav->pushViewController(page, true);
}

// Lays the rules over the real-name form instead of pushing a page. rzView_ is set when the form's
// factory has returned, so the form can ask for the rules from then on.
void WCLoginVC::goToDetailWebVc() {
  auto& steps = WCLoginSteps::current();
  if (!steps.rulesPage || !rzView_) {
    vorlixLog("WCLoginVC", "no page for the real-name rules");
    return;
  }
  webView_ = steps.rulesPage(kRulesTitle, WCApi::sdkApiBase() + kRulesPath);
  if (webView_) rzView_->addSubview(webView_);
}

}  // namespace channel
