// The notice step of the login window against the simulated channel server: a notice
// is shown once per id (every time when its status is 1), never without content, and a
// failed fetch lets the login go on.
#include <gtest/gtest.h>

#include "channel/core/ShareVale.h"
#include "channel/login/realname/WCAfterLoginSteps.h"
#include "channel/login/realname/WCNoticeVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/TextView.h"
#include "tests/channel/login/RealNameTestSupport.h"

using channel::ShareVale;
using channel::WCAfterLoginSteps;
using channel::WCNoticeVC;

namespace {

class NoticeStep : public rztest::LoginWindowFixture {
 protected:
  // Runs the step as the login window does; true when the notice stands on screen.
  bool runStep() {
    replied = done = 0;
    WCAfterLoginSteps::ShowOrHideNotice(loginVC, [this] { ++replied; }, [this] { ++done; });
    settle();
    EXPECT_EQ(replied, 1);
    return !loginVC->childViewControllers().empty();
  }
  std::shared_ptr<WCNoticeVC> shownNotice() const {
    return loginVC->childViewControllers().empty()
               ? nullptr
               : std::dynamic_pointer_cast<WCNoticeVC>(loginVC->childViewControllers().back());
  }
  void closeNotice() {
    EXPECT_EQ(done, 0) << "the login waits while the notice is up";
    driver.tap("我知道了");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(loginVC->childViewControllers().empty());
    EXPECT_FALSE(driver.exists("我知道了"));
  }

  int replied = 0, done = 0;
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
  EXPECT_EQ(done, 1);

  app.relaunch();  // the kept id outlives the app
  makeWindow();
  EXPECT_FALSE(runStep());
  EXPECT_EQ(done, 1);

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
    EXPECT_EQ(ShareVale::sharedInstance().noticeId(), std::nullopt);
    EXPECT_FALSE(driver.exists("获取失败"));
  }
  channel->clearFault("Sdkmsg/getmsg");
  channel->fault("Sdkmsg/getmsg", sim::RouteFault::hanging());
  replied = done = 0;
  WCAfterLoginSteps::ShowOrHideNotice(loginVC, [this] { ++replied; }, [this] { ++done; });
  advance(11);  // past the coded call's time-out
  settle();
  EXPECT_EQ(replied, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(NoticeStep, AWindowThatIsGoneGetsNoCallback) {
  sim::ChannelSeed seed = rztest::realNameSeed(false);
  seed.notice = sim::ChannelNotice{"n-7", "今晚八点停服维护", 1};
  start(seed);
  WCAfterLoginSteps::ShowOrHideNotice(loginVC, [this] { ++replied; }, [this] { ++done; });
  window->setRootViewController(nullptr);
  loginVC.reset();
  settle();
  EXPECT_EQ(replied, 0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ShareVale::sharedInstance().noticeId(), std::nullopt);
}

}  // namespace
