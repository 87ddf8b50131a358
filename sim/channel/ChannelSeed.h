// ChannelSeed: what the simulated channel server knows when it starts, and the
// records it keeps of what clients did (accounts, sub-accounts, the notice, real-name
// and play-time rules, login records, role reports). Plain data.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct ChannelAccount {
  std::string userName{};
  std::string password{};
  std::string phone{};  // the bound phone number, "" when none
  std::string realName{};
  std::string idNumber{};
  // "0" not verified, "1" verified adult, "2" verified minor (the client reads 2 as a minor).
  std::string realNameStatus = "0";
  std::int64_t onlineSeconds = 0;  // reported play time
};

struct ChannelSubAccount {
  std::int64_t id = 0;
  std::string nickname{};
  std::string username{};
  std::string sign{};
  std::string loginTime{};
  bool lastUsed = false;
};

struct ChannelNotice {
  std::string id{};
  std::string content{};
  int status = 0;  // 1: shown at every login; anything else: once per id
};

struct ChannelSeed {
  std::vector<ChannelAccount> accounts;
  std::map<std::string, std::vector<ChannelSubAccount>> subAccounts;  // by main account
  // An account that logs in without sub-accounts gets one named "小号1".
  bool createFirstSubAccount = true;
  std::optional<ChannelNotice> notice;
  std::string updateUrl;  // the SDK-info reply's data "url"; "" when no update is required
  bool askRealName = false;         // a login of an unverified account asks for the form ("rz" 1)
  bool realNameMandatory = false;   // "frz"
  std::string realNameTimeLimit;    // "lmit"
  // The identity register the real-name check asks, ID number to name. When it holds
  // any, a number's check digit must be right and the number registered to the name
  // given; when empty, any well-formed number passes with any name.
  std::map<std::string, std::string> identities;
  // The play-time switch: while on, every online-time report answers -2.
  bool playTimeOver = false;
  // Reported time (120 s a report) at which reports start answering -2; none: no limit.
  std::optional<std::int64_t> playTimeLimitSeconds;
  std::string boxAppUrl = "pexaBox://tasks";  // the login replies' "url"
  std::string kefuTel = "400-800-0000";
  std::string kefuQQ = "800800800";
  // The first SMS code issued; each later one counts on from it.
  int firstSmsCode = 246801;
};

struct ChannelLoginRecord {  // "Index/adddllog"
  std::string username, cpsId, gid, xh, loginDevice, version, imeil;
  std::string time;
};

struct ChannelRoleReport {  // "User/setRole"
  std::string userName, gameId, roleId, roleName, roleLevel, zoneId, zoneName, ext, appId, subUserName;
};

struct ChannelSmsCode {
  std::string phone, type, code;
  std::int64_t issuedAt = 0;  // server time, seconds
  bool used = false;
};

}  // namespace sim
