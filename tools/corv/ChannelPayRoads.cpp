/*
 * Plays two orders on the channel's pay screen, one paid from the coin balance and one through a
 * simulated wallet app, and reports each as the game hears it. The server's pay ways, discount and
 * balance are set first, because the screen shows them when it opens. Each order then opens the
 * screen with the same pay call, taps through it and waits for a callback to fill a Heard record,
 * which decides whether the order counts as paid. A lookup that throws ends both roads with false.
 */
#include "tools/corv/ChannelPayRoads.h"

#include <exception>
#include <optional>
#include <string>

#include "channel/core/VorlixSDK.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIDriver.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelState.h"
#include "sim/wallet/WalletApp.h"
#include "tools/corv/Demo.h"

namespace corv {

namespace {

constexpr const char* kPlayer = "player01";
constexpr const char* kAmount = "6.00";

void say(const std::string& text) { step("channel pay: " + text); }

// What the game hears of one payment.
struct Heard {
  // Set by success and failure alike, so an empty value means no answer yet; paid is what tells
  // the two apart.
  std::optional<std::string> text;
  bool paid = false;
};

std::string coins(sim::ChannelSim& channel) {
  std::string out;
  // The balance is copied out as text inside the callback, so no reference into the server's state
  // leaves it.
  channel.withState([&](sim::ChannelState& s) { out = s.pay().wallet(kPlayer).ptb.description(); });
  return out;
}

std::string label(platform::UIDriver& driver, const char* identifier) {
  auto found = driver.find<platform::Label>(platform::Query::identifier(identifier));
  // A label may carry its words as attributed text; that is preferred, with the plain text used
  // when it is empty.
  return found->attributedText().string().empty() ? found->text() : found->attributedText().string();
}

// The game's pay call; the pay screen opens with its pay ways.
bool openPayScreen(platform::UIDriver& driver, Heard& heard) {
  // Both callbacks write through the reference to the caller's record, so that record has to live
  // until the payment has answered.
  channel::VorlixSDK::loadToPayVCWithroleid(
      "r1", kAmount, "s1", "钻石礼包", "60钻石", "demo-order",
      [&heard](const std::string& text, const std::string&) {
        heard.text = text;
        heard.paid = true;
      },
      [&heard](const std::string& text, int code, const std::string&) {
        heard.text = text + " (" + std::to_string(code) + ")";
      });
  // The button alone is not enough: the pay ways are set on the server, and the coin row shows
  // that they have arrived.
  if (!waitFor([&] { return driver.exists(platform::Query::identifier("payBtn")) && driver.exists("平台币"); }))
    return false;
  driver.settle();  // the screen's way in
  return true;
}

bool payWithCoins(sim::ChannelSim& channel, platform::UIDriver& driver) {
  Heard heard;
  if (!openPayScreen(driver, heard)) {
    say("the pay screen did not open with its pay ways");
    return false;
  }
  say("pay screen open for " + std::string(kAmount) + " yuan: list price " + label(driver, "moneyL") + ", to pay " +
      label(driver, "realMoneyL") + " " + label(driver, "discountL") + ", balance " + coins(channel) +
      " platform coins");
  driver.tap(driver.findById("payBtn"));
  // A timeout is not treated apart: the text stays empty, the next line says "nothing", and paid
  // is still false.
  waitFor([&] { return heard.text.has_value(); });
  say("the game heard: " + heard.text.value_or("nothing") + "; balance now " + coins(channel) + " platform coins");
  return heard.paid;
}

bool payInWallet(platform::UIDriver& driver) {
  sim::WalletApp wallet(platform::Process::current());
  // Scripted before the order is made, so the wallet already knows its outcome when the SDK opens
  // it.
  wallet.setScript({.outcome = sim::WalletApp::Outcome::Paid});
  Heard heard;
  if (!openPayScreen(driver, heard)) {
    say("the pay screen did not open with its pay ways");
    return false;
  }
  driver.tap("Orvipay支付");
  driver.settle();
  say("Orvipay picked: to pay " + label(driver, "realMoneyL"));
  driver.tap(driver.findById("payBtn"));
  // Back from the wallet, the SDK shows its own result panel; the wait for the game's callback
  // starts once that panel is closed.
  if (!waitFor([&] { return driver.exists("返回游戏"); })) {
    say("no result panel after the wallet");
    return false;
  }
  if (!wallet.launches().empty())
    say("the wallet app paid the signed order and returned by " + wallet.launches()[0].fromAppUrlScheme);
  say("result panel: " + driver.find<platform::Label>(platform::Query::identifier("WCPayNoticeView.status"))->text());
  driver.tap("返回游戏");
  waitFor([&] { return heard.text.has_value(); });
  say("the game heard: " + heard.text.value_or("nothing"));
  return heard.paid;
}

}  // namespace

bool playChannelPayRoads(sim::ChannelSim& channel, platform::UIDriver& driver) {
  channel.withState([](sim::ChannelState& s) {
    s.pay().payWays = {{1, "平台币", 1, {}}, {5, "Orvipay支付", 1, {}}};
    // At 0.9 the 6.00 order comes to 5.40, which the 100 coins set below cover easily.
    s.pay().discount = "0.9";
    s.pay().wallet(kPlayer).ptb = platform::DecimalNumber::fromString("100");
  });
  try {
    // Kept rather than returned at once, so the wallet road is played even when the coin order
    // fails.
    const bool coinsPaid = payWithCoins(channel, driver);
    // The payment SDK takes a new order only two seconds after the last one.
    waitFor([] { return false; }, 3);
    // payInWallet stands first because && would skip it if coinsPaid were false.
    return payInWallet(driver) && coinsPaid;
  } catch (const std::exception& e) {
    say(std::string("the pay screen could not be played: ") + e.what());
    return false;
  }
}

}  // namespace corv
