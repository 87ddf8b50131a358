// WCAfterLoginSteps: the login window's steps between a successful login and the
// sub-account choice: the real-name form when the login asks for it (with its rules
// page), then the server notice when there is one to show. The window keeps one of
// these; it makes the form and the rules page on first use and keeps them.
//
// How the window calls it, once a login has succeeded and its data is kept:
//   steps.showRealNameIfAsked(loginView, loginData, [weak] { hide loginView; ShowOrHideNotice });
//   WCAfterLoginSteps::ShowOrHideNotice(loginVC, [weak] { hide loginView and the overlay },
//                                       [weak] { go on to the sub-account chooser });
// Callbacks run on the main queue; the notice request holds the window weakly, so a
// window that is gone when the reply arrives gets no callback. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace channel {

class GetNotice;
class LoginResult;
class WCLoginSteps;
class WCLoginRzView;
class WCLoginWebView;

class WCAfterLoginSteps {
 public:
  static constexpr const char* kRulesTitle = "防沉迷系统详情";
  static constexpr const char* kRulesPage = "Agreement/Information2";

  WCAfterLoginSteps() = default;
  // The form may outlive these steps on a card that is still shown; its rules button
  // then does nothing.
  ~WCAfterLoginSteps();
  WCAfterLoginSteps(const WCAfterLoginSteps&) = delete;
  WCAfterLoginSteps& operator=(const WCAfterLoginSteps&) = delete;

  // Made on first use from their nibs (300 × 310 at the card's origin) and kept; null
  // (logged) when the nib is missing.
  std::shared_ptr<WCLoginRzView> rzView();
  std::shared_ptr<WCLoginWebView> webView();

  // When the login's "rz" reads as the integer 1, the form gets the login data (which a
  // successful check updates in place) and goes on top of the card's contents; `done`
  // runs once, when the form is committed or closed. Otherwise `done` runs at once, as
  // it does when the form cannot be made.
  void showRealNameIfAsked(const std::shared_ptr<platform::View>& loginView, std::shared_ptr<LoginResult> loginData,
                           std::function<void()> done);
  // The rules page on top of the form: fixed title, the SDK API base's rules page, no
  // "more" button.
  void goToDetailWebVc();

  // Fetches the notice. `replied` runs when the answer or a failure arrives, before
  // anything is shown. The notice is shown over the login window, as its child screen,
  // when its status reads as 1 or its id is not the one kept in ShareVale, and it has
  // content; its id is then kept. `done` runs once: when the shown notice is closed
  // (after it is taken away), or at once when none is shown or the request failed
  // (the failure is not shown: it must not keep the player from the game).
  static void ShowOrHideNotice(const std::shared_ptr<platform::ViewController>& loginVC,
                               std::function<void()> replied, std::function<void()> done);
  // A notice with content is shown when its status reads as 1 (every login) or its id
  // is not the one kept in ShareVale (once per id).
  static bool noticeIsDue(const GetNotice& notice);
  // Shows `content` on the notice screen over `over`, as its child; `closed` runs once
  // the player has closed it and it has left (at once, logged, with no notice scene).
  static void showNoticeContent(platform::ViewController& over, const std::string& content,
                                std::function<void()> closed);
  // Puts the real-name form, its rules page and the notice into the login window's
  // step slots; the slots do it when they are made.
  static void installLoginSteps(WCLoginSteps& steps);

 private:
  std::shared_ptr<WCLoginRzView> rzView_;
  std::shared_ptr<WCLoginWebView> webView_;
};

}  // namespace channel
