/*
 * Holds the simulated server's accounts, sub-accounts, tokens and SMS codes, and answers the
 * login, registration, real-name, role and sub-account requests. The constructor takes a seed
 * whose accounts and sub-accounts are then changed in place. Password, phone and token logins all
 * end in loginReply, which issues a new token and refreshes the sub-account signs. SMS codes are
 * created by smsCode and must later be taken with the same phone and type. Refusals come back as
 * ordinary reply values, in the shape that each endpoint uses.
 */
#include "sim/channel/ChannelState.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/foundation/Unicode.h"
#include "platform/security/crypto.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::Value;

// Part of the text that loginSign hashes; whoever checks a sign must use the same value.
constexpr const char* kAppKey = "tovelpa@!qrn";

// False for empty text. Comparing with '0' and '9' directly avoids the locale and the negative
// char values that std::isdigit cannot take.
bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The holder's age on `now`, from the birth date in digits 7 to 14 of an 18-character
// identity number; none when the number cannot be one.
std::optional<int> ageFromIdNumber(const std::string& id, std::int64_t now) {
  // Requiring 17 digits here means that std::stoi below cannot throw, and that idCheckDigitHolds
  // can do its arithmetic on the same number.
  if (id.size() != 18 || !isDigits(std::string_view(id).substr(0, 17))) return std::nullopt;
  char last = id[17];
  if (!(last >= '0' && last <= '9') && last != 'X' && last != 'x') return std::nullopt;
  using namespace std::chrono;
  // Counted from 0, the year is at 6 to 9, the month at 10 and 11, and the day at 12 and 13:
  // "19900307" gives 7 March 1990.
  year_month_day birth{year(std::stoi(id.substr(6, 4))), month(unsigned(std::stoi(id.substr(10, 2)))),
                       day(unsigned(std::stoi(id.substr(12, 2))))};
  // The day is cut in UTC, so a birthday begins at midnight UTC.
  year_month_day today{floor<days>(sys_seconds(seconds(now)))};
  // ok() rejects dates such as 30 February and has to come before the conversion to sys_days.
  // Years before 1900 and births after today are refused as well.
  if (!birth.ok() || birth.year() < year(1900) || sys_days(birth) > sys_days(today)) return std::nullopt;
  int age = int(today.year()) - int(birth.year());
  // Takes a year off while this year's birthday is still ahead. Born on 2006-06-15, a person is
  // 2024 - 2006 = 18, less one, so 17 on 2024-06-14, and 18 a day later.
  if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day())) --age;
  return age;
}

// The last character of an 18-character ID number checks the 17 before it (ISO 7064 MOD 11-2).
bool idCheckDigitHolds(const std::string& id) {
  // Needs a number that ageFromIdNumber has accepted, since it reads 18 characters without
  // checking the length.
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kDigits[] = "10X98765432";
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (id[i] - '0') * kWeights[i];
  const char last = id[17] == 'x' ? 'X' : id[17];
  // The remainder is an index into the digit table: a sum of 24 leaves 2, which selects 'X'. A
  // lowercase x is treated as 'X'.
  return kDigits[sum % 11] == last;
}

// Signs accounts and sub-accounts alike. The time must be the exact text sent beside the sign, or
// the receiver cannot reproduce the hash.
std::string loginSign(const std::string& userName, const std::string& time) {
  return platform::Crypto::md5Hex("username=" + userName + "&appkey=" + kAppKey + "&logintime=" + time);
}

}  // namespace

ChannelState::ChannelState(ChannelSeed seed) : seed_(std::move(seed)), nextSmsCode_(seed_.firstSmsCode) {
  // Moves the next id past every seeded one, so with seeded ids 3 and 7 it is at least 8 and new
  // sub-accounts cannot collide with them.
  for (const auto& [user, subs] : seed_.subAccounts)
    for (const auto& sub : subs) nextSubId_ = std::max(nextSubId_, sub.id + 1);
}

// The pointer leads into the stored accounts, so changes through it last. Treat it as good only
// until an account is added.
ChannelAccount* ChannelState::account(const std::string& userName) {
  for (auto& account : seed_.accounts)
    if (account.userName == userName) return &account;
  return nullptr;
}

ChannelAccount* ChannelState::accountByPhone(const std::string& phone) {
  // Accounts without a phone store an empty one, so without the empty check an empty argument
  // would match the first of them.
  for (auto& account : seed_.accounts)
    if (!phone.empty() && account.phone == phone) return &account;
  return nullptr;
}

std::optional<std::string> ChannelState::token(const std::string& userName) const {
  auto it = tokens_.find(userName);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

Value ChannelState::sdkInfo(const Value& p) {
  if (paramText(p, "z").empty()) return codeReply(0, "缺少应用编号");
  return codeReply(1, "获取成功", Value{{"url", seed_.updateUrl}, {"tel", seed_.kefuTel}, {"qq", seed_.kefuQQ}});
}

Value ChannelState::loginReply(ChannelAccount& account) {
  // The counter goes into the hash, so two logins of one account within the same second still get
  // different tokens. It numbers the "sid" as well.
  ++counter_;
  std::string token = platform::Crypto::md5Hex(account.userName + "#" + nowText() + "#" + std::to_string(counter_));
  // Overwrites the previous token: an account has one valid token at a time, and tokenLogin
  // refuses the earlier one.
  tokens_[account.userName] = token;
  // Comes before the refresh below, so that the first sub-account also receives its login time and
  // sign.
  if (seed_.createFirstSubAccount && seed_.subAccounts[account.userName].empty())
    seed_.subAccounts[account.userName].push_back(makeSubAccount("小号1"));
  refreshSubAccounts(account.userName);
  // Status "0" means not verified; "1" and "2", set by realNameCheck for adults and minors, both
  // count as verified.
  bool verified = account.realNameStatus != "0";
  return Value{{"z", 1},
               {"b", account.userName},
               {"c", account.password},
               {"d", loginSign(account.userName, nowText())},
               {"e", nowText()},
               {"x", "登录成功"},
               {"sid", "sid" + std::to_string(counter_)},
               {"rz", seed_.askRealName && !verified ? "1" : "0"},
               {"ic", "0"},
               {"isck", verified ? "1" : "0"},
               {"frz", seed_.realNameMandatory ? 1 : 0},
               {"nrz", account.realNameStatus},
               {"lmit", seed_.realNameTimeLimit},
               {"url", seed_.boxAppUrl},
               {"tk", token}};
}

Value ChannelState::login(const Value& p) {
  std::string name = paramText(p, "z");
  std::string password = paramText(p, "b");
  if (name.empty() || password.empty()) return zReply(0, "x", "用户名或密码不能为空");
  ChannelAccount* found = account(name);
  // An unknown name and a wrong password get the same reply, so the caller cannot tell which it
  // was.
  if (!found || found->password != password) return zReply(0, "x", "用户名或密码错误");
  return loginReply(*found);
}

Value ChannelState::registerAccount(const Value& p) {
  std::string name = paramText(p, "z");
  std::string password = paramText(p, "b");
  // Lengths are in UTF-16 units: "abcde" has 5 and is refused, "abcdef" passes.
  if (platform::lengthInUTF16(name) < 6) return zReply(0, "d", "用户名不少于6位");
  if (platform::lengthInUTF16(password) < 6) return zReply(0, "d", "密码不少于6位");
  if (account(name)) return zReply(0, "d", "用户名已存在");
  // Only stores the account. No token or sub-account is made until the first login.
  seed_.accounts.push_back(ChannelAccount{.userName = name, .password = password});
  return Value{{"z", 1}, {"b", name}, {"c", password}, {"d", "注册成功"}};
}

Value ChannelState::phoneLogin(const Value& p) {
  std::string phone = paramText(p, "z");
  if (!isPhone(phone)) return zReply(0, "x", "手机号格式错误");
  // The code is used up before the account lookup, so an account is created only for a number that
  // has proved itself with a valid code.
  if (!takeSmsCode(phone, "8", paramText(p, "i"))) return zReply(0, "x", "验证码错误或已过期");
  ChannelAccount* found = accountByPhone(phone);
  // The starting password is the number from index 5 on, its last six digits: 13812345678 gives
  // "345678".
  if (!found) {
    // A new number gets an account of its own, named by the number.
    seed_.accounts.push_back(ChannelAccount{.userName = phone, .password = phone.substr(5), .phone = phone});
    found = &seed_.accounts.back();
  }
  return loginReply(*found);
}

Value ChannelState::tokenLogin(const Value& p) {
  std::string name = paramText(p, "z");
  ChannelAccount* found = account(name);
  auto held = token(name);
  // Name, stored token and a non-empty matching "tk" are all required. Success goes through
  // loginReply, which replaces the token, so the client must keep the new one from the reply.
  if (!found || !held || paramText(p, "tk").empty() || *held != paramText(p, "tk"))
    return zReply(0, "x", "登录已过期，请重新登录");
  return loginReply(*found);
}

Value ChannelState::suggestName(const Value& p) {
  if (paramText(p, "z").empty()) return zReply(0, "x", "缺少应用编号");
  std::string name;
  // Skips names that are already taken. The counter never steps back, so two requests get
  // different names even if the first was not registered.
  do name = "vx" + std::to_string(nextSuggested_++);
  while (account(name));
  return Value{{"z", 1}, {"b", name}};
}

Value ChannelState::smsCode(const Value& p) {
  std::string phone = paramText(p, "sj");
  std::string type = paramText(p, "type");
  // The unbind form sends no number: its code goes to the phone the named account has bound.
  if (type == "7" && phone.empty()) {
    ChannelAccount* named = account(paramText(p, "username"));
    if (!named || named->phone.empty()) return formReply(0, "该账号未绑定手机号");
    phone = named->phone;
  }
  if (!isPhone(phone)) return formReply(0, "手机号格式错误");
  // Whether the phone has an owner decides the rest: types 5 and 7 need a bound phone, type 4 an
  // unbound one, and type 8 takes either, because phoneLogin creates a missing account.
  ChannelAccount* owner = accountByPhone(phone);
  if (type == "8") {
  } else if (type == "5" || type == "7") {
    if (!owner) return formReply(0, "该手机号未绑定账号");
  } else if (type == "4") {
    if (owner) return formReply(0, "该手机号已绑定其他账号");
  } else {
    return formReply(0, "验证码类型错误");
  }
  std::string code = std::to_string(nextSmsCode_);
  // Wraps from 999999 to 100000, which keeps the codes at six digits.
  nextSmsCode_ = nextSmsCode_ >= 999999 ? 100000 : nextSmsCode_ + 1;
  smsCodes_.push_back(ChannelSmsCode{phone, type, code, now_, false});
  return formReply(1, "验证码已发送");
}

bool ChannelState::takeSmsCode(const std::string& phone, const std::string& type, const std::string& code) {
  // Newest first, so the latest unused code for this phone and type decides. If 100001 and then
  // 100002 were sent, 100001 is refused while 100002 is still unused.
  for (auto it = smsCodes_.rbegin(); it != smsCodes_.rend(); ++it) {
    if (it->phone != phone || it->type != type || it->used) continue;
    // A wrong or expired code ends the search but is not marked used, so the right code can still
    // be entered. A code whose age equals the lifetime exactly is still accepted.
    if (it->code != code || now_ - it->issuedAt > kSmsCodeLifetime) return false;
    it->used = true;
    return true;
  }
  return false;
}

Value ChannelState::realNameCheck(const Value& p) {
  ChannelAccount* found = account(paramText(p, "i"));
  if (!found) return zReply(0, "b", "用户不存在");
  std::string name = paramText(p, "r");
  std::string id = paramText(p, "id");
  if (name.empty()) return zReply(0, "b", "请输入真实姓名");
  // Nothing is written to the account until all checks have passed, so a refused attempt leaves an
  // earlier verification in place.
  auto age = ageFromIdNumber(id, now_);
  if (!age) return zReply(0, "b", "身份证号码格式错误");
  // With no seeded identities, any well-formed number passes, without a test of its check digit or
  // name.
  if (!seed_.identities.empty()) {
    if (!idCheckDigitHolds(id)) return zReply(0, "b", "身份证号码校验失败");
    std::string number = id;
    // The lookup is done with a capital X; the account keeps the number as it was typed.
    if (number.back() == 'x') number.back() = 'X';
    auto registered = seed_.identities.find(number);
    if (registered == seed_.identities.end() || registered->second != name)
      return zReply(0, "b", "姓名与身份证号码不一致");
  }
  found->realName = name;
  found->idNumber = id;
  // The boundary is the 18th birthday itself: 18 gives "1", 17 gives "2".
  found->realNameStatus = *age >= 18 ? "1" : "2";
  return Value{{"z", 1},
               {"b", "认证成功"},
               {"frz", seed_.realNameMandatory ? 1 : 0},
               {"nrz", found->realNameStatus},
               {"lmit", seed_.realNameTimeLimit}};
}

Value ChannelState::notice(const Value& p) {
  (void)p;
  // Having no notice is still a success; the null content and status 0 tell the client that there
  // is nothing to show.
  if (!seed_.notice) return codeReply(1, "暂无公告", Value{{"content", nullptr}, {"status", 0}, {"id", "0"}});
  return codeReply(1, "获取成功",
                   Value{{"content", seed_.notice->content}, {"status", seed_.notice->status}, {"id", seed_.notice->id}});
}

Value ChannelState::logout(const Value& p) {
  std::string name = paramText(p, "z");
  // Recorded before the account check, so logouts with unknown names appear in the list too.
  logouts_.push_back(name);
  if (!account(name)) return zReply(0, "b", "用户不存在");
  return zReply(1, "b", "退出成功");
}

Value ChannelState::onlineTime(const Value& p) {
  ChannelAccount* found = account(paramText(p, "n"));
  if (!found) return zReply(0, "b", "用户不存在");
  // Each report adds a fixed step, whatever time really passed since the last one.
  found->onlineSeconds += kReportSeconds;
  // Without a configured limit this is false. The comparison includes the limit, so the report
  // that reaches it exactly is already answered with -2.
  bool limitReached = seed_.playTimeLimitSeconds && found->onlineSeconds >= *seed_.playTimeLimitSeconds;
  if (seed_.playTimeOver || limitReached) return zReply(-2, "b", "今日游戏时间已用完");
  return zReply(1, "b", "在线时长已记录");
}

Value ChannelState::roleReport(const Value& p) {
  // Filled by position, so the order of the parameters must follow the order of the fields in
  // ChannelRoleReport.
  ChannelRoleReport report{paramText(p, "z"), paramText(p, "b"), paramText(p, "c"), paramText(p, "d"),
                           paramText(p, "e"), paramText(p, "f"), paramText(p, "x"), paramText(p, "h"),
                           paramText(p, "i"), paramText(p, "xh")};
  // Stored before the checks, so refused and incomplete reports are kept as well, and the
  // sub-account list can show a role from one of them.
  roleReports_.push_back(report);
  if (!account(report.userName)) return codeReply(0, "用户不存在");
  for (const std::string* field : {&report.roleId, &report.roleName, &report.roleLevel, &report.zoneId, &report.zoneName})
    if (field->empty()) return codeReply(0, "角色信息不完整");
  return codeReply(1, "上报成功");
}

// The username follows from the id, so id 12 becomes "xh12". Login time and sign are not filled
// here; callers run refreshSubAccounts after storing the entry.
ChannelSubAccount ChannelState::makeSubAccount(const std::string& nickname) {
  ChannelSubAccount sub;
  sub.id = nextSubId_++;
  sub.nickname = nickname;
  sub.username = "xh" + std::to_string(sub.id);
  return sub;
}

// Each main login gives every sub-account of the account a new login time and sign.
void ChannelState::refreshSubAccounts(const std::string& userName) {
  // Also run when a sub-account is added, which renews the signs of its siblings too. Each sign is
  // made from the sub-account's own username, not the account's.
  for (auto& sub : seed_.subAccounts[userName]) {
    sub.loginTime = nowText();
    sub.sign = loginSign(sub.username, sub.loginTime);
  }
}

Value ChannelState::subAccountsValue(const std::string& userName) const {
  Value list = Value::array();
  auto it = seed_.subAccounts.find(userName);
  if (it == seed_.subAccounts.end()) return list;
  for (const auto& sub : it->second)
    list.push(Value{{"id", sub.id},
                    {"nickname", sub.nickname},
                    {"username", sub.username},
                    {"sign", sub.sign},
                    {"login_time", sub.loginTime},
                    {"lasttime", sub.lastUsed ? "1" : "0"}});
  return list;
}

Value ChannelState::subAccountList(const Value& p) {
  std::string name = paramText(p, "z");
  if (!account(name)) return Value{{"code", 0}, {"msg", "用户不存在"}, {"data", Value::array()}};
  Value list = subAccountsValue(name);
  // An account without sub-accounts is answered with code 0, the same as an unknown one; only the
  // message differs.
  if (list.empty()) return Value{{"code", 0}, {"msg", "暂无小号，请添加"}, {"data", list}};
  return Value{{"code", 1}, {"msg", "获取成功"}, {"headimage", webBase_ + "/cdcloud/head/" + name + ".png"}, {"data", list}};
}

Value ChannelState::addSubAccount(const Value& p) {
  std::string name = paramText(p, "z");
  std::string nickname = paramText(p, "x");
  if (!account(name)) return codeReply(0, "用户不存在", Value::array());
  std::size_t length = platform::lengthInUTF16(nickname);
  if (length < 1 || length > 8) return codeReply(0, "请输入有效字符", Value::array());
  auto& subs = seed_.subAccounts[name];
  if (subs.size() >= kMaxSubAccounts) return codeReply(0, "小号数量已达上限", Value::array());
  // Nicknames must be unique within one account only.
  for (const auto& sub : subs)
    if (sub.nickname == nickname) return codeReply(0, "小号名称已存在", Value::array());
  subs.push_back(makeSubAccount(nickname));
  // Gives the new entry its sign before the full list goes out in the reply.
  refreshSubAccounts(name);
  return codeReply(1, "添加成功", subAccountsValue(name));
}

Value ChannelState::subAccountLogin(const Value& p) {
  // Built up front but stored only on success, so unlike role reports, refused sub-account logins
  // leave no record.
  ChannelLoginRecord record{
      paramText(p, "username"),     paramText(p, "cpsId"),   paramText(p, "gid"),   paramText(p, "xh"),
      paramText(p, "login_device"), paramText(p, "version"), paramText(p, "imeil"), nowText()};
  auto it = seed_.subAccounts.find(record.username);
  ChannelSubAccount* chosen = nullptr;
  if (it != seed_.subAccounts.end())
    for (auto& sub : it->second)
      if (sub.username == record.xh) chosen = &sub;
  // A chosen sub-account implies that the iterator is valid, which the loop below relies on.
  if (!account(record.username) || !chosen) return formReply(0, "小号不存在，请重新登录");
  // Compares addresses, so exactly the chosen sub-account ends up marked as last used and the mark
  // is removed from the others.
  for (auto& sub : it->second) sub.lastUsed = &sub == chosen;
  loginRecords_.push_back(std::move(record));
  return formReply(1, "登录成功");
}

Value ChannelState::resetPassword(const Value& p) {
  std::string phone = paramText(p, "phone");
  ChannelAccount* owner = isPhone(phone) ? accountByPhone(phone) : nullptr;
  if (!owner) return Value{{"a", 0}, {"b", "该手机号未绑定账号"}};
  if (platform::lengthInUTF16(paramText(p, "password")) < 6) return Value{{"a", 0}, {"b", "密码不少于6位"}};
  // Checked after the password length, so that a password that is too short does not use up the
  // code.
  if (!takeSmsCode(phone, "5", paramText(p, "yzm"))) return Value{{"a", 0}, {"b", "验证码错误或已过期"}};
  owner->password = paramText(p, "password");
  return Value{{"a", 1}, {"b", "密码修改成功"}};
}

Value ChannelState::formReply(int status, std::string message, Value data) {
  return Value{{"a", status}, {"b", std::move(message)}, {"c", std::move(data)}};
}

bool ChannelState::isPhone(const std::string& phone) {
  // The length test comes first, so phone[0] is never read from an empty string.
  return phone.size() == 11 && phone[0] == '1' &&
         std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives minutes in UTC, so 0 seconds becomes "1970-01-01 00:00".
std::string ChannelState::timeText(std::int64_t seconds) { return utcTimeText(seconds, "%Y-%m-%d %H:%M"); }

}  // namespace sim
