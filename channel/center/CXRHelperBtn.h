// CXRHelperBtn: the floating helper button, one per process, made on first use on the
// top window. The player drags it anywhere; released, it snaps to the nearest screen
// edge (mostly half hidden behind it); a tap opens the user center. It also holds the
// online-time timer, the login failure callback and the current login reply.
//
// The timer ticks at once when started and every 120 s of the process clock after; each
// tick but the first reports the player online through the report function. A report
// answered with the end of today's play time stops the timer and covers the game with
// the play-time end screen, once per process. A tick or an answer that belongs to a
// timer since replaced, stopped or ended does nothing.
// Main thread only; the timer fires on the global queue and hops to the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"
#include "channel/core/model/LoginResult.h"
#include "platform/ui/Button.h"

namespace platform {
class Window;
}

namespace channel {

class CXRHelperBtn : public platform::Button {
 public:
  // Message and code of a failed login or a logout ("注销", "-9").
  using FailedBlock = std::function<void(const std::string& message, const std::string& code)>;
  // Posts the online-time report; calls `gameOver` with the server's text when the
  // server answers that the play time is used up, and does nothing otherwise. The
  // login API's "login/setTime" unless set otherwise.
  using OnlineTimeReport = std::function<void(std::function<void(const std::string&)> gameOver)>;

  static constexpr double kWidth = 60;
  static constexpr double kHeight = 90;
  static constexpr double kEdgeGap = 60;       // how close to an edge counts as at it
  static constexpr double kArmDistance = 30;   // a move nearer the centre than this is no drag
  static constexpr double kSpeed = 600;        // points per second of a move
  static constexpr double kRestingAlpha = 0.5;
  static constexpr double kDraggingAlpha = 0.51;
  static constexpr platform::Duration kTimerInterval = platform::seconds(120);

  // Edges of btnAnimations and checkingDirection.
  enum Edge { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3, kNone = 4 };

  // The process's button, made on first use; nullptr (and a log line) while there is
  // no window to put it on, in which case the next call tries again.
  static std::shared_ptr<CXRHelperBtn> shared();
  static void show();
  static void hide();
  // Shows the button unless the player switched it off in the user center (ShareVale's
  // isHideSuspend): what a screen does as it hands the game back.
  static void showUnlessSwitchedOff();

  CXRHelperBtn();  // use shared()

  void endDo();
  void doShowHelperVC();
  void startAnimation(int edge);
  int checkingDirection() const;
  void recordScreenStatus();
  void moveWhenTouchToChangesStatus();
  void starMoveToCenter(platform::Point point);
  int status() const { return status_; }
  void setStatus(int status);

  void touchesMoved(const platform::Touches& touches) override;
  void touchesEnded(const platform::Touches& touches) override;
  void touchesCancelled(const platform::Touches& touches) override;

  // Online time.
  void startTimer();
  void requestTimer();
  bool hasTimer() const { return timer_ != nullptr; }
  // Stops the timer (logout): no tick or report answer of it acts any more.
  void cancelTimer();
  void setOnlineTimeReport(OnlineTimeReport report) { report_ = std::move(report); }

  const FailedBlock& failedBlock() const { return failedBlock_; }
  void setFailedBlock(FailedBlock block) { failedBlock_ = std::move(block); }
  const std::optional<LoginResult>& loginData() const { return loginData_; }
  void setLoginData(const LoginResult& data) { loginData_ = data; }

  double keyWindowWidth() const { return width_; }
  double keyWindowHeight() const { return height_; }
  bool isMoving() const { return isMoving_; }
  int btnAnimations() const { return btnAnimations_; }
  int screenFlag() const { return screenFlag_; }
  int touchCount() const { return touchCount_; }
  // The file name of the art shown ("wc_suIcon_right.png", ...).
  const std::string& imageName() const { return imageName_; }

 private:
  struct TimerState;
  void build(platform::Window& window);
  void setArt(const std::string& name, platform::EdgeInsets insets);
  // A drag that did not end in a touch-up inside still ends: the button settles.
  void endDragWithoutTap();
  void gameOver(const std::shared_ptr<TimerState>& state);

  double width_ = 0, height_ = 0;
  bool isMoving_ = false;
  int status_ = 0;
  int btnAnimations_ = kNone;
  int screenFlag_ = 0;
  int touchCount_ = 0;
  std::string imageName_;
  std::shared_ptr<TimerState> timer_;
  OnlineTimeReport report_;
  FailedBlock failedBlock_;
  std::optional<LoginResult> loginData_;
  bool gameOverShown_ = false;
};

}  // namespace channel
