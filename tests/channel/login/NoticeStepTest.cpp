// The login window's notice step against the simulated channel server: a notice is
// shown once per id (every time when its status is 1), never without content, and a
// failed fetch lets the login go on to the sub-account chooser.
#include <gtest/gtest.h>

#include "channel/core/ShareVale.h"
#include "channel/login/realname/WCNoticeVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextView.h"
#include "tests/channel/login/RealNameTestSupport.h"

using channel::ShareVale;
using channel::WCNoticeVC;
using platform::ProgressHUD;

namespace {

class NoticeStep : public rztest::LoginWindowFixture {
 protected:
  // Runs the step with the login's overlay up, as the window does after a login; true
  // when the notice stands on screen.
  bool runStep() {
    // Counts how often the step lets the login go on. Reset for each run, so 1 means once for this
    // run.
    done = 0;
    // A notice of an earlier run hides the card, so it is brought back to give each run the same
    // start.
    loginView->setHidden(false);
    auto overlay = ProgressHUD::showHUDAddedTo(loginView, false);
    login->ShowOrHideNotice();
    settle();
    EXPECT_FALSE(overlay->isShowing()) << "the answer takes the overlay away";
    // A notice is attached as a child controller of the window, and with no notice there is no
    // child, so this alone tells the two outcomes apart.
    const bool shown = !login->childViewControllers().empty();
    if (shown) {
      EXPECT_TRUE(loginView->isHidden()) << "the card gives way to the notice";
    }
    return shown;
  }
  // Null both when nothing is up and when the last child is some other controller.
  std::shared_ptr<WCNoticeVC> shownNotice() const {
    return login->childViewControllers().empty()
               ? nullptr
               : std::dynamic_pointer_cast<WCNoticeVC>(login->childViewControllers().back());
  }
  void closeNotice() {
    EXPECT_EQ(done, 0) << "the login waits while the notice is up";
    // Taken before the tap: closing removes the notice from the window, and this pointer keeps it
    // alive for the second close below.
    auto notice = shownNotice();
    driver.tap("我知道了");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(login->childViewControllers().empty());
    EXPECT_FALSE(driver.exists("我知道了"));
    EXPECT_FALSE(loginView->isHidden()) << "the card comes back for the chooser";
    ASSERT_TRUE(notice);
    notice->doCloseBtnClick();  // a second close of the same notice
    EXPECT_EQ(done, 1) << "the login goes on once";
  }
};

TEST_F(NoticeStep, ANoticeIsShownOncePerIdAndAgainForANewOne) {
  sim::ChannelSeed seed = rztest::realNameSeed(false);
  seed.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 0};
  start(seed);

  ASSERT_TRUE(runStep());
  auto notice = shownNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->textView.lock()->text(), "今晚八点停服维护");
  EXPECT_FALSE(notice->textView.lock()->isEditable());
  EXPECT_TRUE(driver.exists("今晚八点停服维护"));
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), "n-7");
  closeNotice();

  EXPECT_FALSE(runStep()) << "the same notice is not shown twice";
  // Skipping the notice still has to report the step as done, or the login would stop here without
  // anything on screen.
  EXPECT_EQ(done, 1);

  app.relaunch();  // the kept id outlives the app
  makeWindow();
  EXPECT_FALSE(runStep());
  EXPECT_EQ(done, 1);

  // The status is 0 as before, so it is the new id alone that makes this one appear.
  channel->setNotice(sim::ChannelNotice{"n-8", "新版本已上线", 0});
  ASSERT_TRUE(runStep());
  EXPECT_TRUE(driver.exists("新版本已上线"));
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), "n-8");
  closeNotice();
}

TEST_F(NoticeStep, ANoticeOfStatusOneIsShownAtEveryLoginAndOneWithoutContentNever) {
  sim::ChannelSeed seed = rztest::realNameSeed(false);
  seed.notice = sim::ChannelNotice{"n-1", "充值返利活动进行中", 1};
  start(seed);
  // The loop variable hides the fixture's login within the loop; runStep() and closeNotice() still
  // use the window.
  for (int login = 0; login < 2; ++login) {
    SCOPED_TRACE(login);
    ASSERT_TRUE(runStep());
    closeNotice();
  }

  channel->setNotice(std::nullopt);  // the server answers a null content
  EXPECT_FALSE(runStep());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), "n-1") << "a notice not shown leaves the kept id";
}

TEST_F(NoticeStep, AFailedFetchIsNotShownAndTheLoginGoesOn) {
  sim::ChannelSeed seed = rztest::realNameSeed(false);
  // With status 1 the notice would be shown at every login, so a kept id cannot be the reason it
  // stays away; the failed fetch is.
  seed.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 1};
  start(seed);
  struct Case {
    const char* name;
    sim::RouteFault fault;
  };
  const Case cases[] = {
      {"HTTP 500", sim::RouteFault::withStatus(500)},
      {"malformed body", sim::RouteFault::malformed("<html>oops</html>")},
      {"dropped connection", sim::RouteFault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel->fault("Sdkmsg/getmsg", c.fault);
    EXPECT_FALSE(runStep());
    EXPECT_EQ(done, 1);
    // A failed fetch must not store an id, which could keep a notice of status 0 from being shown
    // later.
    EXPECT_EQ(ShareVale::sharedInstance().noticeId(), std::nullopt);
    EXPECT_FALSE(driver.exists("获取失败"));
  }
  channel->clearFault("Sdkmsg/getmsg");
  channel->fault("Sdkmsg/getmsg", sim::RouteFault::hanging());
  // Done by hand and not through runStep(), which just settles: a call that hangs ends when the
  // clock passes its time-out.
  done = 0;
  auto overlay = ProgressHUD::showHUDAddedTo(loginView, false);
  login->ShowOrHideNotice();
  advance(11);  // past the coded call's time-out
  settle();
  EXPECT_FALSE(overlay->isShowing());
  EXPECT_EQ(done, 1);
}

TEST_F(NoticeStep, AWindowThatIsGoneGetsNoCallback) {
  sim::ChannelSeed seed = rztest::realNameSeed(false);
  seed.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 1};
  start(seed);
  login->ShowOrHideNotice();
  // The window goes while the request is still on its way, so the answer arrives in settle() with
  // nobody left to take it.
  ASSERT_TRUE(closeWindow());
  settle();
  EXPECT_EQ(done, 0);
  // The notice was not seen, so its id must not be kept either.
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), std::nullopt);
  EXPECT_FALSE(driver.exists("今晚八点停服维护"));
}

}  // namespace
