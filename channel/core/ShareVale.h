// ShareVale: the channel SDK's shared state, one per process. It holds the delivery
// configuration (app key, game id, app id, channel id, platform code, OS version,
// device id), looked up on first read and cached until set again, and the logged-in
// player: login style, user name, session id, real-name status, sub-account, token
// and switches, persisted in the user defaults under "WC_" keys and read from there on
// every call, so another component or a relaunch sees each write at once.
//
// Passwords never lie in the user defaults: the current password and the password of
// each account in the account list ("WC_accounts", whose pairs keep "" in place of the
// password) are keychain items of the app. A password an earlier version left in the
// defaults is moved into the keychain when the state is created, and taken out of the
// defaults only once the keychain holds it. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Keychain;
class Process;
class UserDefaults;
}  // namespace platform

namespace channel {

// One entry of the account list: a user name and the password it last logged in with.
struct WCAccount {
  std::string userName;
  std::string passWord;
  bool operator==(const WCAccount&) const = default;
};

class ShareVale {
 public:
  // User-defaults keys.
  static constexpr std::string_view kLoginStyleKey = "WC_LoginStyle";
  static constexpr std::string_view kUserNameKey = "WC_username";
  static constexpr std::string_view kPassWordKey = "WC_pwd";  // read only to move it into the keychain
  static constexpr std::string_view kSidKey = "WC_sid";
  static constexpr std::string_view kIsRzKey = "WC_isRz";
  static constexpr std::string_view kSubUserNameKey = "WC_subUserName";
  static constexpr std::string_view kLoginTokenKey = "WC_loginToken";
  static constexpr std::string_view kIsNotAutoLoginKey = "WC_isNotAutoLogin";
  static constexpr std::string_view kNoticeIdKey = "WC_noticeId";
  static constexpr std::string_view kPtbValueKey = "WC_ptbValue";
  static constexpr std::string_view kSuHomeCountKey = "WC_suHomeCount";
  static constexpr std::string_view kSuGiftCountKey = "WC_suGiftCount";
  static constexpr std::string_view kSuCouponCountKey = "WC_suCouponCount";
  static constexpr std::string_view kAccountsKey = "WC_accounts";
  // Keychain services of the passwords: the current one under the account
  // kPassWordKey, those of the account list under each user name.
  static constexpr std::string_view kPassWordService = "ziz.vorlixsdk.app.pwd";
  static constexpr std::string_view kAccountPassWordService = "ziz.vorlixsdk.app.accounts";
  // The platform code the server knows this system by.
  static constexpr std::string_view kPhoneType = "3";
  // loginStyle values.
  static constexpr std::int32_t kLoginStyleLoggedIn = 1;
  static constexpr std::int32_t kLoginStyleLoggedOut = 2;

  explicit ShareVale(platform::Process& process);
  ShareVale(const ShareVale&) = delete;
  ShareVale& operator=(const ShareVale&) = delete;

  static ShareVale& sharedInstance();
  // Starts the shared state afresh: the memory fields are cleared and the configuration
  // is looked up again on its next read. References to the instance stay valid.
  static void distroyInstance();

  // The dictionary of "WC.plist"; none when it is missing.
  platform::Value getWCPlist() const;

  // Memory fields; every process starts with them empty (isHideSuspend false).
  bool isHideSuspend() const;
  void setIsHideSuspend(bool hide);
  std::optional<std::string> userID() const;
  void setUserID(std::optional<std::string> value);
  std::optional<std::string> productName() const;
  void setProductName(std::optional<std::string> value);
  std::optional<std::string> productDesc() const;
  void setProductDesc(std::optional<std::string> value);
  std::optional<std::string> iosWapBoxUrl() const;  // the box page of the last login reply
  void setIosWapBoxUrl(std::optional<std::string> value);
  platform::Value xiaohao_id() const;  // the chosen sub-account's id as the reply gave it; none when unset
  void setXiaohao_id(platform::Value value);
  std::optional<std::string> xiaohao_nickName() const;
  void setXiaohao_nickName(std::optional<std::string> value);

  // Configuration, looked up on first read and cached; a setter replaces the cached
  // value and nothing makes the next read look it up again. Nothing when no source has
  // the value (then the next read looks again).
  std::optional<std::string> appID();
  void setAppID(std::optional<std::string> value);
  std::optional<std::string> gameID();
  void setGameID(std::optional<std::string> value);
  std::optional<std::string> appKey();
  void setAppKey(std::optional<std::string> value);
  std::optional<std::string> chanelid();
  void setChanelid(std::optional<std::string> value);
  std::optional<std::string> phoneType();  // always kPhoneType unless set
  void setPhoneType(std::optional<std::string> value);
  std::optional<std::string> version();  // the OS version
  void setVersion(std::optional<std::string> value);
  // The advertising identifier where tracking is allowed, else the keychain-kept UUID.
  std::optional<std::string> idfaStr();
  void setIdfaStr(std::optional<std::string> value);

  // Persisted properties: each setter writes and synchronizes at once; nothing (or
  // none) removes the key.
  std::int32_t loginStyle() const;  // 0 when never set
  void setLoginStyle(std::uint32_t style);
  std::optional<std::string> userName() const;
  void setUserName(std::optional<std::string> value);
  // How often this process has set userName: a reply that comes late can tell from it
  // whether a login (of the same account or another) has stored a name since its request.
  std::uint64_t userNameWrites() const { return userNameWrites_.load(); }
  // The password of the current account, from the keychain. False when the keychain
  // could not take the change; the stored password is then unchanged.
  std::optional<std::string> passWord() const;
  bool setPassWord(std::optional<std::string> value);
  std::optional<std::string> sid() const;
  void setSid(std::optional<std::string> value);
  std::optional<std::string> isRz() const;
  void setIsRz(std::optional<std::string> value);
  std::optional<std::string> subUserName() const;
  void setSubUserName(std::optional<std::string> value);
  std::optional<std::string> loginToken() const;
  void setLoginToken(std::optional<std::string> value);
  bool isNotAutoLogin() const;
  void setIsNotAutoLogin(bool value);
  std::optional<std::string> noticeId() const;
  void setNoticeId(std::optional<std::string> value);
  std::optional<std::string> ptbValue() const;
  void setPtbValue(std::optional<std::string> value);
  std::int64_t suHomeCount() const;
  void setSuHomeCount(std::int64_t value);
  std::int64_t suGiftCount() const;
  void setSuGiftCount(std::int64_t value);
  std::int64_t suCouponCount() const;
  void setSuCouponCount(std::int64_t value);

  // The account list, oldest first, each with its password from the keychain ("" when
  // none is kept). Entries that are not [name, password] pairs of text are skipped.
  std::vector<WCAccount> accounts() const;
  // A login of that account: its entry (if any) leaves its place and the account is
  // appended with this password, so the newest login is last and each name is listed
  // once. False when the keychain could not take the password (the entry still moves).
  bool rememberAccount(std::string_view userName, std::string_view passWord);

 private:
  struct Memory {
    bool isHideSuspend = false;
    std::optional<std::string> appID, gameID, chanelid, phoneType, version, appKey, idfaStr;
    std::optional<std::string> userID, productName, productDesc, iosWapBoxUrl, xiaohao_nickName;
    platform::Value xiaohao_id;
  };

  std::optional<std::string> cached(std::optional<std::string> Memory::*field,
                                    std::optional<std::string> (ShareVale::*lookUp)());
  std::optional<std::string> lookUpAppID();
  std::optional<std::string> lookUpGameID();
  std::optional<std::string> lookUpAppKey();
  std::optional<std::string> lookUpChanelid();
  std::optional<std::string> lookUpPhoneType();
  std::optional<std::string> lookUpVersion();
  std::optional<std::string> lookUpIdfaStr();

  std::optional<std::string> stringFor(std::string_view key) const;
  void setString(std::string_view key, const std::optional<std::string>& value);
  void setValue(std::string_view key, const platform::Value& value);
  // Moves passwords an earlier version kept in the defaults into the keychain.
  void movePasswordsToKeychain();

  platform::UserDefaults& defaults_;
  platform::Keychain& keychain_;
  std::string accessGroup_;
  mutable std::mutex mutex_;
  Memory memory_;
  // Outside Memory: starting the state afresh must not let an old count come round again.
  std::atomic<std::uint64_t> userNameWrites_{0};
};

}  // namespace channel
