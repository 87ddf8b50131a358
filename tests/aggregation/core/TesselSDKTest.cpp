/*
 * Drives the aggregation facade through the calls a game makes and checks what comes back to the
 * game, what reaches the fake channel adapter and what the recording plug-in is told. A test first
 * shapes the adapter through its offered selectors, result code or facts, then calls the facade
 * and compares the recorded lists. Start-up has two stages: init() runs the SDK's own sequence up
 * to starting the adapter, and the outcome arrives only when adapterPosts plays the adapter's
 * notification. The recorders accumulate, so tests clear them to isolate a step, and relaunch()
 * lets a looped case begin from a fresh start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aggregation/core/Extend.h"
#include "aggregation/core/TesselChannelConfig.h"
#include "aggregation/core/TesselSDK.h"
#include "aggregation/core/TesselSDKGameRoleInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/aggregation/core/FacadeFixture.h"

using aggregation::SDKCooperater;
using aggregation::TesselSDKGameRoleInfo;
using aggregation::TesselSDKInitConfigure;
using aggtest::plugEvents;
using aggtest::plugSelectors;
using platform::Value;

namespace {

using Selectors = std::vector<std::string>;

class TesselSDKTest : public aggtest::FacadeFixture {
 protected:
  // The packaged form: a keyed archive of the settings, sealed under the file's key.
  void writeSealedChannelConfig(const Value& dict) {
    auto archive = platform::KeyedArchive::archive(dict);
    ASSERT_TRUE(archive);
    auto sealed = aggregation::Extend::des128Encryptt(*archive, aggregation::kTesselChannelConfigKey);
    ASSERT_TRUE(sealed);
    std::ofstream(app.bundleDir() / "tesselChannel.cfg", std::ios::binary) << platform::toString(*sealed);
  }
  // Stores the settings as an XML property list under the name the SDK looks for in the bundle. It
  // has to run before init(), because the file is taken in during start-up. A failed ASSERT
  // returns from this helper alone, not from the calling test.
  void writeChannelConfig(const Value& dict) {
    auto xml = platform::PropertyList::write(dict, platform::PropertyListFormat::XML);
    ASSERT_TRUE(xml.ok());
    std::ofstream(app.bundleDir() / "tesselChannel.cfg", std::ios::binary) << platform::toString(*xml);
  }
  static TesselSDKInitConfigure config(const char* code, const char* key) {
    TesselSDKInitConfigure c;
    c.productCode = code;
    c.productKey = key;
    return c;
  }
  // The game's start-up; the init sequence follows once the network is found up.
  void init(Value launchOptions = Value{{"launch", 1}}) {
    sdk().initWithConfig(config("GAME", "GKEY"), platform::Application::sharedApplication(), launchOptions);
    // Draining the loop makes the init sequence complete before the helper returns, so callers can
    // inspect the adapter and the plug-in events at once.
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  // Adds the adapter's success report to start-up. Until that report arrives a login is held back,
  // so tests that expect a login to be answered straight away or refused by a later check begin
  // here.
  void initSucceeds() {
    init();
    adapterPosts(aggregation::kTesselTCInitDidFinishedNotification, Value{{"error", 0}, {"msg", "ok"}});
  }
  // Gives alerts a controller to be presented on. Tests that read alert() must call this first,
  // since alert() goes through the game controller without a null check. Both objects are kept in
  // the fixture so they outlive this call.
  void showGameWindow() {
    game = std::make_shared<platform::ViewController>();
    window = std::make_shared<platform::Window>();
    window->setRootViewController(game);
    window->makeKeyAndVisible();
  }
  // Null when nothing is presented and also when the presented controller is not an alert, so a
  // non-null result proves both points at once.
  std::shared_ptr<platform::AlertController> alert() const {
    return std::dynamic_pointer_cast<platform::AlertController>(game->presentedViewController());
  }
  // Moves the loop's time on by one second before draining it, so that work scheduled a short
  // while ahead, and not only work already queued, has run when the test looks.
  static void settle() {
    platform::mainLoop().advance(platform::seconds(1));
    ASSERT_TRUE(platform::mainLoop().pumpUntilIdle());
  }
  // Builds a new object on each call, so two calls with the same id give equal roles at different
  // addresses. The role test depends on this to show that roles are told apart by content and not
  // by pointer.
  static std::shared_ptr<TesselSDKGameRoleInfo> role(const char* id) {
    auto r = std::make_shared<TesselSDKGameRoleInfo>();
    r->setGameRoleID(id);
    r->setServerId("s1");
    r->setCreatTime("1700000000");
    return r;
  }
  std::shared_ptr<platform::ViewController> game;
  std::shared_ptr<platform::Window> window;
};

// The product in the bundle file wins over the one the game passes: CFG/CKEY replaces GAME/GKEY. A
// file that holds only channel_type leaves GAME/GKEY in force, yet its settings still reach the
// adapter.
TEST_F(TesselSDKTest, StartUpTakesTheBundleProductAndStartsTheChannelOnce) {
  struct {
    const char* name;
    Value file;  // none: no file
    Value code, key;
  } cases[] = {
      {"file product wins", Value{{"product_code", "CFG"}, {"product_key", "CKEY"}, {"checkkey", "ck"}}, "CFG", "CKEY"},
      {"file without product", Value{{"channel_type", "977"}}, "GAME", "GKEY"},
      {"no file", Value(), "GAME", "GKEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.isNone()) writeChannelConfig(c.file);
    // With no file the SDK is expected to hold an empty dictionary rather than a none value, and
    // the adapter is started with that same empty dictionary.
    Value expectedParams = c.file.isNone() ? Value::dictionary() : c.file;
    init();
    EXPECT_EQ(shared().platformCfg.productCode, c.code);
    EXPECT_EQ(shared().platformCfg.productKey, c.key);
    EXPECT_EQ(shared().paramsDic, expectedParams);
    EXPECT_EQ(shared().channelCfg, expectedParams);
    EXPECT_EQ(shared().launchOptions, (Value{{"launch", 1}}));
    EXPECT_EQ(channel->initConfig, expectedParams);
    ASSERT_EQ(plugSelectors(), Selectors{"willInit:"});
    const auto& args = plugEvents()[0].args;
    // The product configuration is the second argument and the application the third; the other
    // two are only counted here. The product seen by the plug-in is the resolved one, so it
    // follows the bundle file when that names a product.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(std::get<TesselSDKInitConfigure>(args[1]).productCode, c.code);
    EXPECT_EQ(std::get<platform::Application*>(args[2]), &platform::Application::sharedApplication());

    // A second start-up changes nothing.
    sdk().initWithConfig(config("OTHER", "OKEY"), platform::Application::sharedApplication(), Value());
    EXPECT_EQ(shared().platformCfg.productCode, c.code);
    // The list was not cleared after init(), so a single entry means the second call has added no
    // start of its own.
    EXPECT_EQ(channel->calls, Selectors{"initWithDictionary:application:didFinishLaunchingWithOptions:"});
    EXPECT_EQ(plugEvents().size(), 1u);

    // The cases share one bundle directory. If the file stayed, the last case, which writes none,
    // would read the settings of the case before it.
    std::filesystem::remove(app.bundleDir() / "tesselChannel.cfg");
    relaunch();
  }
}

// A login made before init finishes returns 0 at once and is remembered. A successful init report
// passes it on to the adapter, while a failed one drops it.
TEST_F(TesselSDKTest, LoginWaitsForInitAndIsReplayedOnce) {
  struct {
    const char* name;
    int initError;
    Selectors adapterCalls;
    Value gameHears;
  } cases[] = {
      {"init succeeds", 0, {"login"}, Value{{"error", 0}, {"msg", "init finish"}}},
      {"init fails", -1, {}, Value{{"error", -21}, {"msg", "init finish"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sdk().login(), 0);
    ASSERT_EQ(plugSelectors(), Selectors{"willLogin:"});
    EXPECT_TRUE(plugEvents()[0].args.empty());  // no channel configuration yet
    init();
    // Removes the adapter's start call, leaving only what the init report itself triggers to be
    // compared.
    channel->calls.clear();
    adapterPosts(aggregation::kTesselTCInitDidFinishedNotification, Value{{"error", c.initError}});
    EXPECT_EQ(channel->calls, c.adapterCalls);
    // The game does not see the adapter's own code: a failure of -1 is posted to it as -21, and
    // the message reads "init finish" in both cases.
    EXPECT_EQ(posted(aggregation::kTesselTPInitDidFinishedNotification), std::vector<Value>{c.gameHears});
    EXPECT_EQ(shared().isInitSuccess, c.initError == 0);
    // The events cover the whole case. The first willLogin: belongs to the early call and the last
    // one to the replay, so the plug-ins hear of the same login twice when init succeeds.
    EXPECT_EQ(plugSelectors(), (c.initError == 0 ? Selectors{"willLogin:", "willInit:", "initDone:", "willLogin:"}
                                                 : Selectors{"willLogin:", "willInit:", "initDone:"}));
    ASSERT_EQ(plugEvents()[2].args.size(), 2u);
    // Index 2 is initDone: in both cases, since the early login and willInit: come before it.
    // Unlike the game, the plug-in receives the adapter's code unchanged, so -1 stays -1.
    EXPECT_EQ(aggregation::plugValue(plugEvents()[2].args, 1)["error"], Value(c.initError));

    // A second init report replays nothing more.
    channel->calls.clear();
    adapterPosts(aggregation::kTesselTCInitDidFinishedNotification, Value{{"error", c.initError}});
    EXPECT_TRUE(channel->calls.empty());
    relaunch();
  }
}

// Two separate refusals are covered. While a login is being verified, login and logout both answer
// -4; once the server has disabled login, login answers -5 and shows an alert.
TEST_F(TesselSDKTest, LoginAndLogoutAreRefusedWhileVerifyingOrDisabled) {
  showGameWindow();
  initSucceeds();
  channel->calls.clear();

  shared().isCheckLogining = true;
  EXPECT_EQ(sdk().login(), -4);
  EXPECT_EQ(sdk().logout(), -4);
  EXPECT_TRUE(channel->calls.empty());
  // The last event being willLogin: shows that plug-ins are told of a login before the verifying
  // check refuses it, and that the refused logout adds no event after it.
  EXPECT_EQ(plugSelectors().back(), "willLogin:");
  shared().isCheckLogining = false;

  // The server refuses login for the channel at init: its message, then every login
  // answers -5 with the SDK's own alert and reaches neither plug-ins nor adapter.
  shared().initReply(Value{{"result", false}, {"error", Value{{"id", "30001"}, {"message", "本渠道暂停登录"}}}});
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->message(), "本渠道暂停登录");
  // Closing the server's message matters because alert() reads whatever is presented. With it
  // still open, the later checks could find this alert instead of the one raised by login().
  platform::UIDriver().tap(platform::UIDriver().find("确定"));
  settle();
  // Drops the events gathered so far, so the empty list below speaks only for the disabled login.
  // Here the refusal comes before the plug-ins are told, unlike the verifying case above.
  plugEvents().clear();
  EXPECT_EQ(sdk().login(), -5);
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "提示");
  EXPECT_EQ(alert()->message(), "渠道禁止登录");
  EXPECT_TRUE(plugEvents().empty());
  EXPECT_TRUE(channel->calls.empty());

  // Any other init answer leaves login alone.
  relaunch();
  // The relaunch is needed because the disabled state would otherwise carry over. An error with id
  // 1001 and an answer holding no value are then both tried, and neither may set the flag that id
  // 30001 led to.
  initSucceeds();
  shared().initReply(Value{{"result", false}, {"error", Value{{"id", 1001}, {"message", "x"}}}});
  shared().initReply(Value());
  EXPECT_FALSE(shared().isloginDisabled);
  EXPECT_EQ(sdk().login(), 0);
}

TEST_F(TesselSDKTest, ALoginDisabledAlertWithNowhereToShowIsLoggedOnce) {
  // Counts matching lines instead of only looking for one, so a message logged twice fails the
  // test. Each comparison yields true or false and adds 1 or 0.
  auto linesSaying = [](const platform::LogCapture& logs, const std::string& text) {
    int count = 0;
    for (const auto& line : logs.lines()) count += line.message.find(text) != std::string::npos;
    return count;
  };
  initSucceeds();
  // Setting the flag directly avoids the server's own message, so the text being counted can come
  // only from the login call.
  shared().isloginDisabled = true;
  struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"no window at all", [] {}},
      {"a window without a controller",
       [this] {
         // The window goes into the fixture's member so that it still exists when login() looks
         // for a place to present. It deliberately gets no root controller.
         window = std::make_shared<platform::Window>();
         window->makeKeyAndVisible();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // A new capture for each case starts the count from zero and must exist before login() so that
    // it sees the line. Settling before the count also catches a repeat logged by delayed work.
    platform::LogCapture logs;
    EXPECT_EQ(sdk().login(), -5);
    settle();
    EXPECT_EQ(linesSaying(logs, "渠道禁止登录"), 1);
  }
}

// The adapter's codes are translated, not passed through: -3 becomes -2 and -21 becomes -301,
// while -20 keeps its value. The unlisted 7 ends as the general -1. No start-up comes first, so
// logout does not wait for init the way login does.
TEST_F(TesselSDKTest, LogoutMapsTheAdapterCode) {
  struct {
    std::int64_t adapter;
    int game;
  } cases[] = {{0, 0}, {-3, -2}, {-4, -10}, {-20, -20}, {-21, -301}, {-22, -302}, {7, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    channel->result = c.adapter;
    EXPECT_EQ(sdk().logout(), c.game);
  }
  channel->offered.erase("logout");
  // The adapter's result is still 7 from the last row, so -100 rather than -1 shows that a missing
  // selector is answered without using the result.
  EXPECT_EQ(sdk().logout(), -100);
}

// An empty nickname and an absent one are treated alike: with user "u1" both give "u1". An absent
// user id becomes an empty string, and then the nickname has nothing to fall back to.
TEST_F(TesselSDKTest, UserFactsFallBackToWhatTheAdapterKnows) {
  struct {
    std::optional<std::string> user, nick;
    std::string userId, userNick;
  } cases[] = {
      {"u1", "Nick", "u1", "Nick"},
      {"u1", "", "u1", "u1"},
      {"u1", std::nullopt, "u1", "u1"},
      {std::nullopt, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    channel->user = c.user;
    channel->nick = c.nick;
    EXPECT_EQ(sdk().userId(), c.userId);
    EXPECT_EQ(sdk().userNick(), c.userNick);
  }

  // The adapter's realResumeGame reaches the game as resumeGame; the other two keys keep their
  // names.
  channel->realName = Value{{"age", 15}, {"realName", true}, {"realResumeGame", false}};
  EXPECT_EQ(sdk().realNameInfo(), (Value{{"age", 15}, {"realName", true}, {"resumeGame", false}}));
  channel->offered.erase("realNameInfo");
  // The default answer marks the age as unknown with -1 and lets the game go on. It also carries
  // an empty "other" entry that the adapter's answer above does not gain.
  EXPECT_EQ(sdk().realNameInfo(), (Value{{"realName", false}, {"age", -1}, {"resumeGame", true}, {"other", ""}}));
}

// The facade asks the adapter for a fact by the rule of every other call: only what the
// adapter offers is read, and a fact it does not offer is the facade's own default.
TEST_F(TesselSDKTest, TheAdaptersFactsAreReadOnlyWhenItOffersThem) {
  channel->user = "u1";
  channel->nick = "Nick";
  channel->code = "501";
  struct {
    const char* selector;
    std::function<std::string()> read;
    std::string offered, notOffered;
  } facts[] = {
      {"userId", [&] { return sdk().userId(); }, "u1", ""},
      {"userNick", [&] { return sdk().userNick(); }, "Nick", "u1"},  // falls back to the user id
      {"channelName", [&] { return sdk().channelName(); }, "fake", ""},
      {"channelVersion", [&] { return sdk().channelVersion(); }, "9.9", ""},
      {"channelCode", [&] { return std::to_string(sdk().channelType()); }, "501", "0"},
  };
  // The readers are called again after each change, so they see the adapter's current offer. The
  // channel code is text on the adapter but a number to the game: "501" reads as 501, and a
  // missing code reads as 0.
  for (const auto& f : facts) {
    SCOPED_TRACE(f.selector);
    EXPECT_EQ(f.read(), f.offered);
    channel->offered.erase(f.selector);
    EXPECT_EQ(f.read(), f.notOffered);
    // Restoring the selector keeps the rows independent. The userNick row needs userId to be
    // offered again, or its fallback would give an empty string instead of "u1".
    channel->offered.insert(f.selector);
  }
  // With userId gone as well, the nickname's fallback has no source left.
  channel->offered.clear();
  EXPECT_EQ(sdk().userNick(), "");
}

TEST_F(TesselSDKTest, LoginTypeAndCapabilityTables) {
  for (std::int64_t type : {0, 1, 4, 7, 8, 15, 16, 17, 18, 19, -1}) {
    channel->offered.insert("userType");
    channel->type = type;
    // Types 1 to 7, 16 and 18 are passed on and the rest become 0. The list probes the edges: 7
    // stays 7 but 8 gives 0, and 17 gives 0 although both its neighbours are accepted.
    bool known = (type >= 1 && type <= 7) || type == 16 || type == 18;
    EXPECT_EQ(sdk().getChannelUserLoginType(), known ? type : 0) << type;
  }
  channel->offered.erase("userType");
  EXPECT_EQ(sdk().userType(), 0);

  // This system's adapter.
  struct {
    const char* name;
    bool supported;
  } bySelector[] = {
      {"login", true},
      {"payOrderInfo:roleInfo:", true},
      {"setChannelOrientation:", true},
      {"isLogined:", true},
      {"hideToolBar", false},
      {"showToolBar:", false},
      {"enterUserCenter", false},
      {"pausedGame", false},
      {"openURL:sourceApplication:application:annotation:", true},
      {"openURL:sourceApplication:", false},
      {"cpsChannelId", false},
      {"realAuth", false},
  };
  for (const auto& c : bySelector) EXPECT_EQ(sdk().isFunctionSupported(c.name), c.supported) << c.name;
  // The range runs one step past each end of the numbers that can be supported, so -1 and 8 are
  // checked along with them.
  for (std::int64_t type = -1; type <= 8; ++type) EXPECT_FALSE(sdk().isFunctionTypeSupported(type)) << type;

  // An adapter that offers everything the tables ask for.
  channel->offered.insert({"pause", "enterUserCenter", "enterBBS", "showToolBar:", "hideToolBar", "cpsChannelId",
                           "enterCustomerServiceCenter", "openURL:sourceApplication:"});
  // The name a game asks for need not be the adapter's selector: "pausedGame" becomes supported
  // once the adapter offers "pause".
  for (const char* name : {"pausedGame", "enterUserCenter", "enterBBS", "showToolBar:", "hideToolBar", "cpsChannelId",
                           "openURL:sourceApplication:"})
    EXPECT_TRUE(sdk().isFunctionSupported(name)) << name;
  // Offering a selector is not enough by itself. This one was added above, but the facade still
  // answers false for its name.
  EXPECT_FALSE(sdk().isFunctionSupported("enterCustomerServiceCenter"));
  // Types 4 and 8 stay unsupported even with the fuller adapter, so the numbers from 0 to 7 have a
  // gap at 4.
  for (std::int64_t type : {0, 1, 2, 3, 5, 6, 7}) EXPECT_TRUE(sdk().isFunctionTypeSupported(type)) << type;
  EXPECT_FALSE(sdk().isFunctionTypeSupported(4));
  EXPECT_FALSE(sdk().isFunctionTypeSupported(8));
  EXPECT_EQ(sdk().cpsChannelId(), "cps7");
}

// The facade checks the offer before forwarding, so an operation the adapter lacks gives -100. An
// offered openURL passes back the adapter's 0.
TEST_F(TesselSDKTest, ForwardedOperationsAnswerMinus100WhenTheAdapterLacksThem) {
  auto& application = platform::Application::sharedApplication();
  struct {
    const char* name;
    std::function<std::int64_t()> call;
    std::int64_t withSystemAdapter;
  } cases[] = {
      {"showToolBar:", [&] { return sdk().showToolBar(1); }, -100},
      {"hideToolBar", [&] { return sdk().hideToolBar(); }, -100},
      {"enterUserCenter", [&] { return sdk().enterUserCenter(); }, -100},
      {"realAuth", [&] { return sdk().realAuth(); }, -100},
      {"callFunction", [&] { return sdk().callFunction(3, Value()); }, -100},
      {"applicationDidBecomeActive:", [&] { return sdk().applicationDidBecomeActive(application); }, -100},
      {"openURL:application:", [&] { return sdk().openURL("x://y", application); }, 0},
      {"supportedInterfaceOrientationsForWindow",
       [&] { return static_cast<std::int64_t>(sdk().supportedInterfaceOrientationsForWindow(application, nullptr)); },
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(), c.withSystemAdapter) << c.name;
  // Only openURL left a record, with the address joined to the selector. The operations answered
  // with -100 never reached the adapter.
  EXPECT_EQ(channel->calls, Selectors{"openURL:application:x://y"});
  channel->result = 5;
  // A nonzero adapter result is not handed on as it is: 5 becomes -1.
  EXPECT_EQ(sdk().openURL("x://y", application), -1);
  channel->offered.clear();
  // The return type is unsigned, so -100 wraps round; with 32 bits it is 4294967196. The expected
  // value needs the same cast to match.
  EXPECT_EQ(sdk().supportedInterfaceOrientationsForWindow(application, nullptr), static_cast<unsigned>(-100));
  // This call returns text and cannot carry -100, so a missing selector is reported as a word.
  EXPECT_EQ(sdk().cpsChannelId(), "UNKNOWN");
}

// The rows build on each other and must keep their order, because the SDK remembers the role that
// last entered. A plain report does not change that memory: r2 is first reported plainly and still
// counts as entering in the next row. Only the latest role is remembered, so r1 enters again after
// r2.
TEST_F(TesselSDKTest, RoleReportsTellThePlugsOfNewAndEnteringRoles) {
  initSucceeds();
  struct {
    const char* name;
    std::shared_ptr<TesselSDKGameRoleInfo> role;
    int form;  // 0 plain, 1 create flag form without the flag, 2 with it
    Selectors events;
  } cases[] = {
      {"created", role("r1"), 2, {"createRoleInfo:", "enterGameRoleInfo:", "updateRoleInfo:"}},
      {"same role again", role("r1"), 1, {"updateRoleInfo:"}},
      {"plain report", role("r2"), 0, {"updateRoleInfo:"}},
      {"another role enters", role("r2"), 1, {"enterGameRoleInfo:", "updateRoleInfo:"}},
      {"back to the first", role("r1"), 1, {"enterGameRoleInfo:", "updateRoleInfo:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plugEvents().clear();
    // The two forms are separate overloads. Only the one taking the create flag can announce a new
    // or entering role; the plain one sends just the update.
    if (c.form == 0)
      sdk().updateRoleInfoWith(c.role);
    else
      sdk().updateRoleInfoWith(c.role, c.form == 2);
    EXPECT_EQ(plugSelectors(), c.events);
    for (const auto& event : plugEvents()) {
      ASSERT_EQ(event.args.size(), 2u);
      // Comparing the shared pointers checks that the plug-in receives the very object the game
      // passed in, not an equal copy.
      EXPECT_EQ(std::get<std::shared_ptr<const TesselSDKGameRoleInfo>>(event.args[1]), c.role);
    }
  }

  // While the server stops new roles, the plug-ins are asked first.
  shared().stopCreateRole = true;
  shared().stopCreateTime = "1700000000";
  plugEvents().clear();
  sdk().updateRoleInfoWith(role("r3"), true);
  // The question comes before createRoleInfo:, and the usual three events for a new role still
  // follow it.
  ASSERT_EQ(plugSelectors(),
            (Selectors{"comfirmAbleCreatRoleWithResult:", "createRoleInfo:", "enterGameRoleInfo:", "updateRoleInfo:"}));
  const auto& args = plugEvents()[0].args;
  ASSERT_EQ(args.size(), 3u);
  // The time is handed over twice, once nested under data and created_at and once as a bare
  // string.
  EXPECT_EQ(aggregation::plugValue(args, 1), (Value{{"data", Value{{"created_at", "1700000000"}}}}));
  EXPECT_EQ(aggregation::plugValue(args, 2), Value("1700000000"));
}

TEST_F(TesselSDKTest, CallsByPlugNameCarryTheChannelConfigurationFirst) {
  writeChannelConfig(Value{{"checkkey", "ck"}});
  init();
  // The call answers 0 even though no plug-in carries the name it looks for, so the return value
  // does not tell whether anyone was reached.
  EXPECT_EQ(sdk().enterYunKeFuCenter(Value("faq")), 0);
  EXPECT_TRUE(plugEvents().size() == 1);  // only willInit: the recording plug is not named CustomerServiceIOS
  // Registers the recording plug-in under the name the facade looks up, which lets the repeated
  // call arrive at it.
  aggregation::PlugManager::sharedInstance().setPluginsInfo(
      platform::Array{Value{{"name", "CustomerServiceIOS"}, {"managerName", "FacadeRecordingPlug"}}});
  EXPECT_EQ(sdk().enterYunKeFuCenter(Value("faq")), 0);
  ASSERT_EQ(plugSelectors().back(), "callPlugParams:");
  const auto& args = plugEvents().back().args;
  ASSERT_EQ(args.size(), 3u);
  // The bundle's settings are placed ahead of the call's own arguments, and the game's value comes
  // last.
  EXPECT_EQ(aggregation::plugValue(args, 0), (Value{{"checkkey", "ck"}}));
  EXPECT_EQ(aggregation::plugValue(args, 1), Value("1"));
  EXPECT_EQ(aggregation::plugValue(args, 2), Value("faq"));
  EXPECT_EQ(sdk().getConfigValue("checkkey"), Value("ck"));
}

}  // namespace
