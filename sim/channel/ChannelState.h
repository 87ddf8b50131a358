// ChannelState: the channel server's accounts and records, and the answer of each
// endpoint to its decoded parameters (a dictionary of texts). Replies use the
// envelope each endpoint's client reads: "z" with the endpoint's message key for the
// login family, "code"/"msg"/"data" for the notice, role report, SDK info and
// sub-account lists, "a"/"b"/"c" for the form calls and the password reset.
// Not thread-safe: ChannelSim serialises every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/channel/ChannelCommentState.h"
#include "sim/channel/ChannelCouponState.h"
#include "sim/channel/ChannelGiftState.h"
#include "sim/channel/ChannelLedgerState.h"
#include "sim/channel/ChannelMessageState.h"
#include "sim/channel/ChannelMineState.h"
#include "sim/channel/ChannelPayState.h"
#include "sim/channel/ChannelSeed.h"
#include "sim/channel/ChannelWelfareState.h"

namespace sim {

class ChannelState {
 public:
  static constexpr std::int64_t kReportSeconds = 120;  // one online-time report
  static constexpr std::int64_t kSmsCodeLifetime = 300;
  static constexpr std::size_t kMaxSubAccounts = 10;

  explicit ChannelState(ChannelSeed seed);

  // `now`: the server clock in whole seconds; `webBase`: "http://127.0.0.1:PORT".
  void setNow(std::int64_t now) { now_ = now; }
  void setWebBase(std::string webBase) { webBase_ = std::move(webBase); }

  platform::Value sdkInfo(const platform::Value& p);
  platform::Value login(const platform::Value& p);
  platform::Value registerAccount(const platform::Value& p);
  platform::Value phoneLogin(const platform::Value& p);
  platform::Value tokenLogin(const platform::Value& p);
  platform::Value suggestName(const platform::Value& p);
  platform::Value smsCode(const platform::Value& p);
  platform::Value realNameCheck(const platform::Value& p);
  platform::Value notice(const platform::Value& p);
  platform::Value logout(const platform::Value& p);
  platform::Value onlineTime(const platform::Value& p);
  platform::Value roleReport(const platform::Value& p);
  platform::Value subAccountList(const platform::Value& p);
  platform::Value addSubAccount(const platform::Value& p);
  platform::Value subAccountLogin(const platform::Value& p);
  platform::Value resetPassword(const platform::Value& p);

  ChannelSeed& data() { return seed_; }
  const ChannelSeed& data() const { return seed_; }
  ChannelAccount* account(const std::string& userName);
  const std::vector<ChannelSmsCode>& smsCodes() const { return smsCodes_; }
  const std::vector<ChannelLoginRecord>& loginRecords() const { return loginRecords_; }
  const std::vector<ChannelRoleReport>& roleReports() const { return roleReports_; }
  const std::vector<std::string>& logouts() const { return logouts_; }
  std::optional<std::string> token(const std::string& userName) const;
  // The newest unused, unexpired code of that phone and type equal to `code`; consumed.
  bool takeSmsCode(const std::string& phone, const std::string& type, const std::string& code);
  std::int64_t now() const { return now_; }
  // "YYYY-MM-DD HH:MM" of a server time, in UTC, as the lists and ledgers show their entries.
  static std::string timeText(std::int64_t seconds);
  const std::string& webBase() const { return webBase_; }

  ChannelPayState& pay() { return pay_; }
  const ChannelPayState& pay() const { return pay_; }
  ChannelCouponState& coupons() { return coupons_; }
  const ChannelCouponState& coupons() const { return coupons_; }
  ChannelLedgerState& ledgers() { return ledgers_; }
  const ChannelLedgerState& ledgers() const { return ledgers_; }
  ChannelMessageState& messages() { return messages_; }
  ChannelGiftState& gifts() { return gifts_; }
  ChannelWelfareState& welfare() { return welfare_; }
  ChannelCommentState& comments() { return comments_; }
  ChannelMineState& mine() { return mine_; }

  // The form envelope of a plain reply: "a" the status, "b" the message, "c" the data.
  static platform::Value formReply(int status, std::string message, platform::Value data = "");
  // Eleven digits starting with 1.
  static bool isPhone(const std::string& phone);
  ChannelAccount* accountByPhone(const std::string& phone);

 private:
  platform::Value loginReply(ChannelAccount& account);
  ChannelSubAccount makeSubAccount(const std::string& nickname);
  void refreshSubAccounts(const std::string& userName);
  platform::Value subAccountsValue(const std::string& userName) const;
  std::string nowText() const { return std::to_string(now_); }

  ChannelSeed seed_;
  std::int64_t now_ = 0;
  std::string webBase_;
  std::int64_t counter_ = 0;
  std::int64_t nextSubId_ = 5001;
  std::int64_t nextSuggested_ = 100001;
  int nextSmsCode_;
  std::map<std::string, std::string> tokens_;  // by user name
  std::vector<ChannelSmsCode> smsCodes_;
  std::vector<ChannelLoginRecord> loginRecords_;
  std::vector<ChannelRoleReport> roleReports_;
  std::vector<std::string> logouts_;
  ChannelPayState pay_;
  ChannelCouponState coupons_;
  ChannelLedgerState ledgers_;
  ChannelMessageState messages_;
  ChannelGiftState gifts_;
  ChannelWelfareState welfare_;
  ChannelCommentState comments_;
  ChannelMineState mine_;
};

}  // namespace sim
