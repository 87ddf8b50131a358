/*
 * Checks that app events reach the plug-ins listed in tesselPlugins.cfg, and that the
 * login-disable plug and AlertTool show or log their alerts. The recording plugs are registered by
 * class name when the program starts; a test writes a list into the bundle, relaunches the app so
 * that the list is read, sends events through PlugManager and compares what heard() holds. That
 * record belongs to the running app, so a relaunch begins with an empty one. The prompt tests use
 * the list as shipped and a game window, and look at the presented alert and the recorded exit
 * statuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aggregation/core/AlertTool.h"
#include "aggregation/core/LoginDisablePrompt.h"
#include "aggregation/core/PlugManager.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestProcess.h"

using aggregation::PlugArgs;
using aggregation::PlugManager;
using aggregation::TesselSDKPlugNodes;
using platform::Value;

namespace {

// What the test plug-ins heard in this app, "<plug> <event> <number of elements>".
struct Heard {
  std::vector<std::string> events;
};
std::vector<std::string>& heard() { return platform::Process::current().singleton<Heard>().events; }

// Hears every event when `deaf` is false, none when it is true.
template <char Name, bool deaf = false>
class RecordingPlug : public TesselSDKPlugNodes {
 public:
  // A deaf plug still records when called. The answer false is all that keeps events away, so one
  // delivered without asking would show up in the record.
  bool respondsToSelector(std::string_view) const override { return !deaf; }
  void callPlugParams(const PlugArgs& a) override { note("callPlugParams:", a); }
  void willInit(const PlugArgs& a) override { note("willInit:", a); }
  void initDone(const PlugArgs& a) override { note("initDone:", a); }
  void willLogin(const PlugArgs& a) override { note("willLogin:", a); }
  void loginDone(const PlugArgs& a) override { note("loginDone:", a); }
  void willRecharge(const PlugArgs& a) override { note("willRecharge:", a); }
  void willRechargeOrdered(const PlugArgs& a) override { note("willRechargeOrdered:", a); }
  void rechargeOver(const PlugArgs& a) override { note("rechargeOver:", a); }
  void createRoleInfo(const PlugArgs& a) override { note("createRoleInfo:", a); }
  void enterGameRoleInfo(const PlugArgs& a) override { note("enterGameRoleInfo:", a); }
  void updateRoleInfo(const PlugArgs& a) override { note("updateRoleInfo:", a); }
  void registeredPushToken(const PlugArgs& a) override { note("registeredPushToken:", a); }
  void checkLoginResult(const PlugArgs& a) override { note("checkLoginResult:", a); }
  void tesselGetOrderResult(const PlugArgs& a) override { note("tesselGetOrderResult:", a); }
  void comfirmAbleCreatRoleWithResult(const PlugArgs& a) override { note("comfirmAbleCreatRoleWithResult:", a); }
  void showPayAntiIndulge(const PlugArgs& a) override { note("showPayAntiIndulge:", a); }

  // One plug per app and per instantiation: the local struct is a different type in each, so A, B
  // and D do not share an object, while two list entries with one class name get the same plug.
  static std::shared_ptr<TesselSDKPlugNodes> sharedInstance() {
    struct Shared {
      std::shared_ptr<RecordingPlug> plug = std::make_shared<RecordingPlug>();
    };
    return platform::Process::current().singleton<Shared>().plug;
  }

 private:
  // The element count makes a shortened argument array visible: the configuration plus one value
  // gives "A willInit: 2".
  void note(const char* event, const PlugArgs& a) {
    heard().push_back(std::string(1, Name) + " " + event + " " + std::to_string(a.size()));
  }
};

// Registration runs during static initialisation and stops at the first name that is refused,
// which SetUp turns into a failure. sharedInstance is passed as a function, so registering makes
// no plug yet. TestPlugNone is registered but yields null, which is a different case from an
// unknown name.
const bool kPlugManagerTestRegistered =
    TesselSDKPlugNodes::Registry::shared().registerClass("TestPlugA", RecordingPlug<'A'>::sharedInstance) &&
    TesselSDKPlugNodes::Registry::shared().registerClass("TestPlugB", RecordingPlug<'B'>::sharedInstance) &&
    TesselSDKPlugNodes::Registry::shared().registerClass("TestPlugDeaf", RecordingPlug<'D', true>::sharedInstance) &&
    TesselSDKPlugNodes::Registry::shared().registerClass("TestPlugNone",
                                                         [] { return std::shared_ptr<TesselSDKPlugNodes>(); });

// A null argument leaves its key out instead of storing a null, so entries without a name or a
// manager name can be built. The event manager's class name sits one level deeper, under
// "manager".
Value entry(const char* name, const char* managerName, const char* eventManager = nullptr) {
  Value e = Value::dictionary();
  if (name) e.set("name", name);
  if (managerName) e.set("managerName", managerName);
  if (eventManager) e.set("eventManager", Value{{"manager", eventManager}});
  return e;
}

class PlugManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kPlugManagerTestRegistered); }

  // Takes raw text, so broken contents can be written as well. The stream is a temporary and
  // closes at the end of the statement, so the file is complete before the relaunch.
  void writeList(const std::string& contents) {
    std::ofstream(app.bundleDir() / "tesselPlugins.cfg", std::ios::binary) << contents;
  }
  void writeList(const Value& list) {
    auto xml = platform::PropertyList::write(list, platform::PropertyListFormat::XML);
    ASSERT_TRUE(xml.ok());
    writeList(platform::toString(*xml));
  }
  // The list as the app reads it when it starts.
  PlugManager& relaunch() {
    // The list has to be written before this call, and the manager is asked for after it, so that
    // it is the new app's.
    app.relaunch();
    return PlugManager::sharedInstance();
  }

  corvtest::TestProcess app;
  const Value cfg = Value{{"product_code", "P1"}};
};

TEST_F(PlugManagerTest, ListIsReadWhenTheAppStartsAndResolvedByClassName) {
  // The class name is taken from managerName or, without one, from eventManager. An entry that
  // yields no plug is passed over and the rest still work. List order is delivery order and
  // duplicates are kept, so the list B, A, B is heard as three events.
  struct {
    const char* name;
    Value list;
    std::vector<std::string> expected;
  } cases[] = {
      {"manager name", Value::array({entry("a", "TestPlugA")}), {"A willLogin: 1"}},
      {"event manager when no manager name", Value::array({entry("b", nullptr, "TestPlugB")}), {"B willLogin: 1"}},
      {"manager name wins", Value::array({entry("a", "TestPlugA", "TestPlugB")}), {"A willLogin: 1"}},
      {"unknown class and no instance skipped",
       Value::array({entry("x", "NoSuchPlug"), entry("n", "TestPlugNone"), entry("b", "TestPlugB")}),
       {"B willLogin: 1"}},
      {"list order, a class twice hears twice",
       Value::array({entry("b", "TestPlugB"), entry("a", "TestPlugA"), entry("b2", "TestPlugB")}),
       {"B willLogin: 1", "A willLogin: 1", "B willLogin: 1"}},
      {"a plug that takes no event hears nothing",
       Value::array({entry("d", "TestPlugDeaf"), entry("a", "TestPlugA")}),
       {"A willLogin: 1"}},
      {"not an array", Value{{"managerName", "TestPlugA"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeList(c.list);
    relaunch().willLogin(aggregation::plugArgs(cfg));
    EXPECT_EQ(heard(), c.expected);
  }

  // A broken file and a missing one both leave an empty plug list, and the app still starts.
  writeList(std::string("not a property list"));
  EXPECT_TRUE(relaunch().pluginsInfo().empty());
  std::filesystem::remove(app.bundleDir() / "tesselPlugins.cfg");
  EXPECT_TRUE(relaunch().getAllConfigedPlugs().empty());
}

TEST_F(PlugManagerTest, EveryEventReachesThePlugsThatTakeIt) {
  writeList(Value::array({entry("a", "TestPlugA"), entry("d", "TestPlugDeaf")}));
  PlugManager& manager = relaunch();
  using Send = void (PlugManager::*)(const PlugArgs&);
  // Each row ties a selector to the method that sends it. The recorder writes the same selector
  // text, so a method that forwards to the wrong callback breaks the comparison below.
  struct {
    const char* selector;
    Send send;
  } events[] = {
      {"willInit:", &PlugManager::willInit},
      {"initDone:", &PlugManager::initDone},
      {"willLogin:", &PlugManager::willLogin},
      {"loginDone:", &PlugManager::loginDone},
      {"willRecharge:", &PlugManager::willRecharge},
      {"willRechargeOrdered:", &PlugManager::willRechargeOrdered},
      {"rechargeOver:", &PlugManager::rechargeOver},
      {"createRoleInfo:", &PlugManager::createRoleInfo},
      {"enterGameRoleInfo:", &PlugManager::enterGameRoleInfo},
      {"updateRoleInfo:", &PlugManager::updateRoleInfo},
      {"registeredPushToken:", &PlugManager::registeredPushToken},
      {"checkLoginResult:", &PlugManager::checkLoginResult},
      {"tesselGetOrderResult:", &PlugManager::tesselGetOrderResult},
      {"comfirmAbleCreatRoleWithResult:", &PlugManager::comfirmAbleCreatRoleWithResult},
      {"showPayAntiIndulge:", &PlugManager::showPayAntiIndulge},
      {"callPlugParams:", &PlugManager::callPlugParams},
  };
  std::vector<std::string> expected;
  for (const auto& e : events) {
    EXPECT_TRUE(manager.respondsToSelector(e.selector)) << e.selector;
    (manager.*e.send)(aggregation::plugArgs(cfg, {Value("x")}));
    // The configuration and "x" make two elements. The deaf plug is listed too but adds nothing,
    // so the record has one line per event, in table order.
    expected.push_back(std::string("A ") + e.selector + " 2");
  }
  EXPECT_EQ(heard(), expected);
}

TEST_F(PlugManagerTest, EventArraysStopAtTheFirstMissingElement) {
  auto role = std::make_shared<aggregation::TesselSDKGameRoleInfo>();
  // The size includes the configuration and stops at the first gap: cfg, "x", no record, 1 gives
  // 2, as the trailing 1 is dropped with the gap. Without a configuration the array is empty,
  // whatever follows. Value::null() is present and counts; a default Value() is missing.
  struct {
    const char* name;
    PlugArgs args;
    std::size_t size;
  } cases[] = {
      {"no channel configuration yet", aggregation::plugArgs(Value(), {Value("x")}), 0},
      {"configuration only", aggregation::plugArgs(cfg), 1},
      {"full payload", aggregation::plugArgs(cfg, {role, Value("id"), Value(Value::dictionary())}), 4},
      {"missing record drops the rest",
       aggregation::plugArgs(cfg, {Value("x"), std::shared_ptr<const aggregation::TesselSDKGameRoleInfo>(), Value(1)}),
       2},
      {"missing value drops the rest", aggregation::plugArgs(cfg, {Value(), Value(1)}), 1},
      {"null is an element", aggregation::plugArgs(cfg, {Value::null(), Value(1)}), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.args.size(), c.size);
  }
  // Index 0 is the configuration, so the role is at 1 and "id" at 2. An index past the end, 9 with
  // four elements, gives none instead of failing.
  EXPECT_EQ(aggregation::plugValue(cases[2].args, 2), Value("id"));
  EXPECT_TRUE(aggregation::plugValue(cases[2].args, 1).isNone());  // a record, not a value
  EXPECT_TRUE(aggregation::plugValue(cases[2].args, 9).isNone());
}

TEST_F(PlugManagerTest, CallByNameReachesOnlyThatName) {
  // Two entries share the name "svc" and both are called, in list order; the TestPlugB entries
  // with another name or none stay silent.
  writeList(Value::array({entry("svc", "TestPlugA"), entry("other", "TestPlugB"), entry(nullptr, "TestPlugB"),
                          entry("svc", "TestPlugB")}));
  PlugManager& manager = relaunch();
  EXPECT_EQ(manager.callPlug("svc", aggregation::plugArgs(cfg, {Value("1"), Value("arg")})), 0);
  EXPECT_EQ(heard(), (std::vector<std::string>{"A callPlugParams: 3", "B callPlugParams: 3"}));
  heard().clear();
  // No entry has this name and the call still returns 0, so the return value does not tell whether
  // a plug was reached.
  EXPECT_EQ(manager.callPlug("CustomerServiceIOS", aggregation::plugArgs(cfg)), 0);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(manager.getPlugsOfName("other").size(), 1u);
  EXPECT_EQ(manager.getAllConfigedPlugs().size(), 4u);  // the entry without a name still hears events
}

// The login-disable plug as the bundle ships it, over a game window.
class LoginDisablePromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(corvtest::sourcePath("resources/tesselPlugins.cfg"),
                               app.bundleDir() / "tesselPlugins.cfg");
    launch();
  }
  // A new app on the device, which reads the bundle's plug-in list as it starts.
  void launch() {
    // The old window and controller are released before their app ends, and the new ones are made
    // only after the relaunch, so they belong to the new app.
    window.reset();
    game.reset();
    app.relaunch();
    // An exit is recorded instead of ending the test program. The handler is set again after each
    // relaunch.
    app.process().setExitHandler([this](int status) { exits.push_back(status); });
    game = std::make_shared<platform::ViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }
  // Lets an alert's animation finish.
  static void settle() {
    platform::mainLoop().advance(platform::seconds(1));
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  std::shared_ptr<platform::AlertController> alert() const {
    // Null both when nothing is presented and when what is presented is no alert.
    return std::dynamic_pointer_cast<platform::AlertController>(game->presentedViewController());
  }

  corvtest::TestProcess app;
  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::Window> window;
  std::vector<int> exits;
  const Value cfg = Value{{"product_code", "P1"}};
};

TEST_F(LoginDisablePromptTest, ServerAnswersRaiseTheirAlerts) {
  using Send = void (PlugManager::*)(const PlugArgs&);
  auto stop = [](Value createdAt) { return Value{{"data", Value{{"created_at", std::move(createdAt)}}}}; };
  Value refused30001 = Value{{"result", false}, {"error", Value{{"id", 30001}, {"message", "本渠道暂停登录"}}}};
  // The login check reacts to id 30001, as number or text, and then ends the app; the order result
  // reacts to 1000 without an exit and stays silent on 30001. A role is stopped when its time is
  // at or after the stop: 1700000000 against 1700000000 raises the alert, 1699999999 does not. A
  // time of "0" on either side raises none.
  struct {
    const char* name;
    Send send;
    PlugArgs args;
    const char* message;  // null: no alert
    std::vector<int> exitsOnTap;
  } cases[] = {
      {"login refused, numeric id",
       &PlugManager::checkLoginResult,
       aggregation::plugArgs(cfg, {refused30001}),
       "本渠道暂停登录",
       {0}},
      {"login refused, id as text",
       &PlugManager::checkLoginResult,
       aggregation::plugArgs(cfg, {Value{{"error", Value{{"id", "30001"}, {"message", "停"}}}}}),
       "停",
       {0}},
      {"login refused with another id",
       &PlugManager::checkLoginResult,
       aggregation::plugArgs(cfg, {Value{{"error", Value{{"id", 1001}, {"message", "x"}}}}}),
       nullptr,
       {}},
      {"login reply without an id",
       &PlugManager::checkLoginResult,
       aggregation::plugArgs(cfg, {Value::dictionary()}),
       nullptr,
       {}},
      {"login event too short", &PlugManager::checkLoginResult, aggregation::plugArgs(cfg), nullptr, {}},
      {"order refused",
       &PlugManager::tesselGetOrderResult,
       aggregation::plugArgs(cfg, {Value{{"error", Value{{"id", 1000}, {"message", "订单被拒"}}}}}),
       "订单被拒",
       {}},
      {"order refused with 30001",
       &PlugManager::tesselGetOrderResult,
       aggregation::plugArgs(cfg, {refused30001}),
       nullptr,
       {}},
      {"role made at the stop",
       &PlugManager::comfirmAbleCreatRoleWithResult,
       aggregation::plugArgs(cfg, {stop("1700000000"), Value("1700000000")}),
       "由于游戏运营调整,新角色暂时无法进行游戏,给您带来不便敬请见谅。",
       {0}},
      {"role made one second before",
       &PlugManager::comfirmAbleCreatRoleWithResult,
       aggregation::plugArgs(cfg, {stop(1700000000), Value("1699999999")}),
       nullptr,
       {}},
      {"role time unknown",
       &PlugManager::comfirmAbleCreatRoleWithResult,
       aggregation::plugArgs(cfg, {stop(1700000000), Value("0")}),
       nullptr,
       {}},
      {"no stop time",
       &PlugManager::comfirmAbleCreatRoleWithResult,
       aggregation::plugArgs(cfg, {stop("0"), Value("1700000001")}),
       nullptr,
       {}},
      {"role event too short",
       &PlugManager::comfirmAbleCreatRoleWithResult,
       aggregation::plugArgs(cfg, {stop(1)}),
       nullptr,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share one app until one of them exits, so the statuses of an earlier row are cleared
    // first.
    exits.clear();
    (PlugManager::sharedInstance().*c.send)(c.args);
    settle();
    if (!c.message) {
      EXPECT_EQ(alert(), nullptr);
      continue;
    }
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "提示");
    EXPECT_EQ(alert()->message(), c.message);
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "确定");
    platform::UIDriver().tap(platform::UIDriver().find("确定"));
    settle();
    EXPECT_EQ(exits, c.exitsOnTap);
    EXPECT_EQ(alert(), nullptr);
    if (!exits.empty()) launch();  // that app is over
  }
}

TEST_F(LoginDisablePromptTest, ARefusalWithNoWindowIsLoggedOnceWithItsText) {
  // Unlike in launch(), no window is made after this relaunch, so the alert has no controller to
  // be shown on. Capturing starts after the relaunch and leaves out the lines of the start itself.
  window.reset();
  game.reset();
  app.relaunch();
  platform::LogCapture logs;
  PlugManager::sharedInstance().checkLoginResult(
      aggregation::plugArgs(cfg, {Value{{"error", Value{{"id", 30001}, {"message", "本渠道暂停登录"}}}}}));
  int saying = 0;
  // Adds one for each line that has the text, so 0 would mean a silent loss and 2 a double report.
  for (const auto& line : logs.lines()) saying += line.message.find("本渠道暂停登录") != std::string::npos;
  EXPECT_EQ(saying, 1);
}

// An alert that cannot be shown says so in the log, once, with its words.
TEST(AlertToolTest, AnAlertThatCannotBeShownIsLoggedOnceWithItsText) {
  corvtest::TestProcess app;
  auto game = std::make_shared<platform::ViewController>();
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(game);
  window->makeKeyAndVisible();
  // Makes game busy for the third row: it sits in a window but is already presenting. The
  // controller in the second row is the opposite, free but in no window.
  game->presentViewController(std::make_shared<platform::ViewController>(), false);
  struct {
    const char* name;
    std::shared_ptr<platform::ViewController> presenter;
  } cases[] = {
      {"no presenter", nullptr},
      {"a presenter in no window", std::make_shared<platform::ViewController>()},
      {"a presenter already presenting", game},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::LogCapture logs;
    aggregation::AlertTool::showAlertArrayWith(c.presenter, "提示", "本渠道暂停登录", nullptr, {"确定"});
    int saying = 0;
    // The searched text joins title and message with a colon and a space, so a line with the
    // message alone does not count.
    for (const auto& line : logs.lines()) saying += line.message.find("提示: 本渠道暂停登录") != std::string::npos;
    EXPECT_EQ(saying, 1);
  }
}

TEST(AlertToolTest, CodesHaveTheirTexts) {
  // Codes are read as numbers or as text: -1 and "-2" both find their texts. Code 5 has no text of
  // its own and falls back to the dictionary's message, and an empty dictionary gives an empty
  // string.
  struct {
    Value dict;
    const char* text;
  } cases[] = {
      {Value{{"code", -1}}, "密码错误"},
      {Value{{"code", "-2"}}, "用户不存在"},
      {Value{{"code", -10}}, "需要登录或登录已超时"},
      {Value{{"code", -1102}}, "该信息(手机号、微信、微博、QQ)已绑定其他账号"},
      {Value{{"code", -1104}}, "您已成功参与该活动"},
      {Value{{"code", 5}, {"message", "其他"}}, "其他"},
      {Value::dictionary(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(aggregation::AlertTool::showAlertStringWihtCode(c.dict), c.text);
  }
}

}  // namespace
