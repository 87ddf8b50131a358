/*
 * Keeps one floating button on the top window: a tap opens the user center, a drag moves the
 * button and lets it dock at a screen edge. Touch events move it from untouched through armed to
 * dragging, and the lift either counts as a tap or picks an edge and animates there. A status of 1
 * lets a button centred exactly on an edge slide inwards, while 0 leaves it docked. Separately, a
 * repeating timer reports online time, and an answer to a report ends that timer and puts up the
 * game-over view. Async callbacks hold the button weakly, so none of them keeps it alive.
 */
#include "channel/center/CXRHelperBtn.h"

#include <cmath>

#include "channel/core/VorlixLog.h"
#include "channel/center/WCGameOverView.h"
#include "channel/center/WCSuTabBarVC.h"
#include "channel/core/ShareVale.h"
#include "channel/core/ui/CXRWindowManager.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "channel/login/api/WCLoginAPI.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace channel {

namespace {

// The left and right pictures go with a button docked half off that side, the centre one with a
// button being dragged.
constexpr const char* kArtRight = "wc_suIcon_right.png";
constexpr const char* kArtLeft = "wc_suIcon_left.png";
constexpr const char* kArtCenter = "wc_suIcon_center.png";

// The process's one button.
struct HelperBtnHolder {
  std::shared_ptr<CXRHelperBtn> button;
};

}  // namespace

// One running timer: its dispatch timer and tick counter. A timer that is replaced,
// stopped or ended is no longer live, and nothing that belongs to it acts any more.
struct CXRHelperBtn::TimerState {
  platform::TimerId id = 0;
  // Ticks handled on the main queue so far; the tick that finds 0 sends no report.
  int counter = 0;
  // Cleared by cancelTimer() and gameOver() and not set again: a new start makes a new state.
  bool live = true;
};

// Only the report function is set here. The rest waits for build(), because shared_from_this()
// needs a shared_ptr that already owns the button.
CXRHelperBtn::CXRHelperBtn()
    : platform::Button(platform::ButtonType::Custom), report_(&WCLoginAPI::doUploadUserOlineTimeBlock) {}

// Builds the button on first use. Without a window it returns null and stores nothing, so a later
// call tries again.
std::shared_ptr<CXRHelperBtn> CXRHelperBtn::shared() {
  CORV_ASSERT_MAIN_THREAD();
  auto& holder = platform::Process::current().singleton<HelperBtnHolder>();
  if (holder.button) return holder.button;
  auto window = CXRWindowManager::topWindow();
  if (!window) {
    vorlixLog("CXRHelperBtn", "no window to put the helper button on");
    return nullptr;
  }
  auto button = std::make_shared<CXRHelperBtn>();
  // Stored before build() runs, so that a nested call to shared() would get this button instead of
  // making a second one.
  holder.button = button;
  button->build(*window);
  return button;
}

void CXRHelperBtn::show() {
  if (auto button = shared()) button->setHidden(false);
}

void CXRHelperBtn::showUnlessSwitchedOff() {
  if (!ShareVale::sharedInstance().isHideSuspend()) show();
}

// Also creates the button if there is none yet, so a later show() finds it already placed.
void CXRHelperBtn::hide() {
  if (auto button = shared()) button->setHidden(true);
}

// The window's size is read once here, and all later edge and orientation checks use these stored
// values.
void CXRHelperBtn::build(platform::Window& window) {
  width_ = window.bounds().size.width;
  height_ = window.bounds().size.height;
  // Puts the centre exactly on the right edge: with a width of 400 and kWidth of 50, x is 375 and
  // the centre 400. The right half is off screen, hence the right inset on the art.
  setFrame({{width_ - kWidth / 2, 30}, {kWidth, kHeight}});
  setAlpha(kRestingAlpha);
  imageView()->setContentMode(platform::ContentMode::ScaleAspectFit);
  setArt(kArtRight, {0, 0, 0, kWidth / 2});
  setAccessibilityIdentifier("CXRHelperBtn");
  window.addSubview(shared_from_this());
  setStatus(0);
  std::weak_ptr<CXRHelperBtn> weak = std::static_pointer_cast<CXRHelperBtn>(shared_from_this());
  addTarget(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->endDo();
      },
      platform::ControlEvent::TouchUpInside);
  recordScreenStatus();
}

void CXRHelperBtn::setArt(const std::string& name, platform::EdgeInsets insets) {
  imageName_ = name;
  setImage(UIImageWCColor::sdkImageNamed(name), platform::ControlState::Normal);
  setImageEdgeInsets(insets);
}

// Placement.

void CXRHelperBtn::touchesMoved(const platform::Touches& touches) {
  if (touches.empty()) return;
  const platform::Touch& touch = touches.front();
  platform::Point location = touch.locationInView(superview());
  // The first move event only arms the drag, and the next ones must get kArmDistance away from the
  // centre before the button follows. Small finger jitter therefore still ends as a tap.
  if (touchCount_ == 0) {
    touchCount_ = 1;
    return;
  }
  if (touchCount_ == 1) {
    platform::Point c = center();
    float distance = std::hypot(static_cast<float>(location.x - c.x), static_cast<float>(location.y - c.y));
    if (distance < kArmDistance) return;
    touchCount_ = 2;
  }
  if (touch.view != this) return;
  // True on the first step of a drag that starts from a resting button; later steps find the alpha
  // already changed and leave the art alone.
  if (alpha() == kRestingAlpha) {
    setAlpha(kDraggingAlpha);
    setArt(kArtCenter, {});
  }
  isMoving_ = true;
  btnAnimations_ = kNone;
  starMoveToCenter(location);
}

void CXRHelperBtn::touchesEnded(const platform::Touches& touches) {
  platform::Button::touchesEnded(touches);  // a lift inside runs endDo
  endDragWithoutTap();
}

void CXRHelperBtn::touchesCancelled(const platform::Touches& touches) {
  platform::Button::touchesCancelled(touches);
  endDragWithoutTap();
}

// Finishes a touch that did not end in endDo(), such as a lift outside or a cancel. After endDo()
// both fields are already reset, so the first check returns and the docking does not run twice. A
// touch that was armed but never moved is just forgotten, without opening the user center.
void CXRHelperBtn::endDragWithoutTap() {
  if (touchCount_ == 0 && !isMoving_) return;
  touchCount_ = 0;
  recordScreenStatus();
  if (!isMoving_) return;
  isMoving_ = false;
  int edge = checkingDirection();
  btnAnimations_ = edge;
  startAnimation(edge);
}

void CXRHelperBtn::starMoveToCenter(platform::Point point) {
  platform::Point c = center();
  // Duration follows distance, so the button travels at kSpeed however far the finger jumped.
  double seconds = std::hypot(point.x - c.x, point.y - c.y) / kSpeed;
  std::weak_ptr<CXRHelperBtn> weak = std::static_pointer_cast<CXRHelperBtn>(shared_from_this());
  platform::Animator::current().animate(
      platform::seconds(seconds), platform::seconds(0), 0,
      [weak, point] {
        if (auto self = weak.lock()) self->setCenter(point);
      },
      {});
}

void CXRHelperBtn::endDo() {
  touchCount_ = 0;
  recordScreenStatus();
  // isMoving_ tells a tap from a drag: without a drag step the lift opens the user center.
  if (!isMoving_) {
    doShowHelperVC();
    return;
  }
  isMoving_ = false;
  int edge = checkingDirection();
  btnAnimations_ = edge;
  startAnimation(edge);
}

// Picks the edge to dock at from the centre's distances. In a corner the nearer edge wins and a
// tie goes to the side: with both distances inside kEdgeGap, 20 to the right and 10 to the bottom
// gives kBottom, 20 and 20 gives kRight.
int CXRHelperBtn::checkingDirection() const {
  platform::Point c = center();
  float cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
  float right = static_cast<float>(width_ - c.x);
  float bottom = static_cast<float>(height_ - c.y);
  if (right <= kEdgeGap) {
    if (bottom < right) return kBottom;
    if (cy < right) return kTop;
    return kRight;
  }
  if (cx <= kEdgeGap) {
    if (cy < cx) return kTop;
    if (cx > bottom) return kBottom;
    return kLeft;
  }
  if (bottom < kEdgeGap) return kBottom;
  if (cy < kEdgeGap) return kTop;
  return kNone;
}

void CXRHelperBtn::startAnimation(int edge) {
  if (edge == kNone) {
    setStatus(1);
    return;
  }
  // Status 0 must come before the docking, or moveWhenTouchToChangesStatus() could pull the button
  // back off the edge.
  setStatus(0);
  std::weak_ptr<CXRHelperBtn> weak = std::static_pointer_cast<CXRHelperBtn>(shared_from_this());
  platform::Animator::current().animate(
      platform::seconds(0.1), platform::seconds(0), 0,
      [weak, edge] {
        auto self = weak.lock();
        if (!self) return;
        platform::Point c = self->center();
        switch (edge) {
          case kLeft: {
            auto key = platform::Application::sharedApplication().keyWindow();
            // In landscape on a device with a bottom safe area the button stops kEdgeGap short of
            // the left edge, fully drawn, instead of docking half hidden.
            bool homeIndicator = key && key->safeAreaInsets().bottom > 0;
            if (homeIndicator && self->screenFlag_ == 0) {
              self->setCenter({kEdgeGap, c.y});
              self->setStatus(1);
            } else {
              self->setCenter({0, c.y});
              self->setArt(kArtLeft, {0, kWidth / 2, 0, 0});
              self->setAlpha(kRestingAlpha);
            }
            break;
          }
          case kTop:
            // In portrait the button stays kEdgeGap below the top; in landscape its centre goes
            // onto the top edge.
            if (self->screenFlag_ == 1) {
              self->setCenter({c.x, kEdgeGap});
              self->btnAnimations_ = kNone;
              self->setStatus(1);
            } else {
              self->setCenter({c.x, 0});
            }
            break;
          case kRight:
            self->setCenter({self->width_, c.y});
            self->setAlpha(kRestingAlpha);
            self->setArt(kArtRight, {0, 0, 0, kWidth / 2});
            break;
          // kBottom lands here, since kNone returned before the animation.
          default:
            self->setCenter({c.x, self->height_});
            break;
        }
      },
      {});
}

void CXRHelperBtn::setStatus(int status) {
  status_ = status;
  moveWhenTouchToChangesStatus();
}

void CXRHelperBtn::moveWhenTouchToChangesStatus() {
  if (status_ != 1) return;
  // Exact comparison works because docking assigns these same values, 0, width_ or height_, to the
  // centre.
  if (center().x == 0) starMoveToCenter({kEdgeGap, center().y});
  if (center().x == width_) starMoveToCenter({width_ - kEdgeGap, center().y});
  if (center().y == height_) starMoveToCenter({center().x, height_ - kEdgeGap});
  if (center().y == 0) starMoveToCenter({center().x, kEdgeGap});
}

void CXRHelperBtn::recordScreenStatus() {
  // 1 is portrait; a square window counts as landscape. Runs before startAnimation(), which reads
  // the flag.
  screenFlag_ = height_ > width_ ? 1 : 0;
  moveWhenTouchToChangesStatus();
}

// The user center.

void CXRHelperBtn::doShowHelperVC() {
  auto window = CXRWindowManager::topWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (!root) {
    vorlixLog("CXRHelperBtn", "no window with a root view controller to present the user center from");
    return;
  }
  // Hidden only once a presenter is certain, so a failed attempt leaves the button on screen.
  setHidden(true);
  auto center = std::make_shared<WCSuTabBarVC>();
  center->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
  std::weak_ptr<CXRHelperBtn> weak = std::static_pointer_cast<CXRHelperBtn>(shared_from_this());
  center->setLogoutBlock([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Logged out as by the SDK's own logout: the login window that follows waits for
    // the player instead of logging this account straight back in.
    ShareVale::sharedInstance().setLoginStyle(ShareVale::kLoginStyleLoggedOut);
    if (self->failedBlock_) self->failedBlock_("注销", "-9");
    self->cancelTimer();
  });
  // The topmost presented controller presents, as the root would if it presented nothing.
  platform::ViewController* presenter = root.get();
  while (presenter->presentedViewController()) presenter = presenter->presentedViewController().get();
  presenter->presentViewController(center, true);
}

// Online time.

void CXRHelperBtn::startTimer() {
  vorlixLog("CXRHelperBtn", "开启定时器");
  requestTimer();
}

void CXRHelperBtn::requestTimer() {
  cancelTimer();  // a second start replaces the running timer
  auto state = std::make_shared<TimerState>();
  timer_ = state;
  std::weak_ptr<CXRHelperBtn> weak = std::static_pointer_cast<CXRHelperBtn>(shared_from_this());
  // The first tick is due at once and only raises the counter from 0 to 1; the first report goes
  // out with the second tick, one kTimerInterval after the start.
  state->id = platform::Dispatch::current().schedule(
      platform::globalQueue(), platform::seconds(0), kTimerInterval, [weak, state] {
        // Ticks fire on a global queue, so the work hops to the main queue, where the button and
        // its view may be touched.
        platform::mainQueue()->async([weak, state] {
          auto self = weak.lock();
          // A tick may already be queued on the main queue when its timer is cancelled or
          // replaced; this check drops it.
          if (!self || !state->live || self->timer_ != state) return;
          if (state->counter >= 1) {
            if (self->report_) {
              std::weak_ptr<CXRHelperBtn> again = self;
              self->report_([again, state](const std::string&) {
                // The string in the answer is ignored: being called back is itself what ends the
                // timer.
                if (auto button = again.lock()) button->gameOver(state);
              });
            } else {
              vorlixLog("CXRHelperBtn", "no online-time report to send");
            }
          }
          ++state->counter;
        });
      });
}

void CXRHelperBtn::cancelTimer() {
  if (!timer_) return;
  // Cancelling the dispatch timer does not recall queued ticks or reports under way; clearing the
  // flag mutes those too.
  timer_->live = false;
  platform::Dispatch::current().cancel(timer_->id);
  timer_ = nullptr;
}

void CXRHelperBtn::gameOver(const std::shared_ptr<TimerState>& state) {
  // Several reports of one timer may be answered; the first ends it and the others stop here, as
  // do answers for a replaced timer.
  if (!state->live || timer_ != state) return;
  // The field keeps the ended timer until a logout clears it.
  state->live = false;
  platform::Dispatch::current().cancel(state->id);
  if (gameOverShown_) return;
  // Marked as shown only if a window took the view, so after a failure the ending of a later timer
  // can try again.
  if (CXRWindowManager::addToTopWindow(std::make_shared<WCGameOverView>(platform::Screen::mainScreen().bounds())))
    gameOverShown_ = true;
}

}  // namespace channel
