// TesselChannel: the channel adapter, through which the aggregation core reaches the
// channel SDK (channel::VorlixSDK). Each operation the core calls becomes a call of
// the SDK's entry, and each result of the SDK comes back to the core as a broadcast
// notification (init, login, logout, recharge) posted synchronously with no sender.
// It keeps no state of its own: the login gate and real-name status live in
// TesselChannelHelper, the user, the login flag and the last order in
// TesselChannelCooperater.
//
// One per process (defaultChannel); the program finds it under "TesselChannel" in
// TesselChannelProtocol::Registry, where it registers itself when the program loads.
// Main thread only: the core calls it there and the SDK calls back there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "aggregation/core/TesselChannelProtocol.h"
#include "platform/foundation/Value.h"

namespace aggregation {

class TesselChannel : public TesselChannelProtocol {
 public:
  // The login failure the channel SDK reports when the player logs out from its
  // floating helper button: the one failure that counts as a logout.
  static constexpr int kHelperButtonLogoutCode = -9;

  // Creating it creates the shared cooperater as well.
  static std::shared_ptr<TesselChannel> defaultChannel();

  bool respondsToSelector(std::string_view selector) const override;

  std::string channelName() override { return "Pexa_iOS"; }
  std::string channelVersion() override { return "3.2"; }
  std::string frameworkVersion() override { return "v1"; }
  std::string appId() override { return {}; }
  std::string appKey() override { return {}; }
  std::string appName() override { return {}; }
  std::int64_t loginCheckLevel() override { return 1; }
  // "channel_type" of the configuration the adapter started with; else of the bundle's
  // configuration file (none when the file lacks it); else "977".
  platform::Value channelCode() override;

  // Stores the configuration, starts the channel SDK and, before returning, posts the
  // init success: the SDK's own start-up request does not hold the core up.
  std::int64_t initWithDictionary(const platform::Value& channelCfg, platform::Application& application,
                                  const platform::Value& launchOptions) override;
  // Does nothing.
  std::int64_t initWithDictionary(const platform::Value& dict);

  // Opens the channel login window unless one is open or pending.
  std::int64_t login() override;
  // Logs out of the channel SDK and reports the logout at once, logged in or not.
  std::int64_t logout() override;
  std::int64_t isLogined(std::function<void(bool)> callback) override;
  std::optional<std::string> userId() override;
  std::optional<std::string> userNick() override;
  std::optional<std::string> sessionId() override;
  // "realName", "age" (-1 unknown, 10 a minor, 20 an adult), "realResumeGame", "other".
  platform::Value realNameInfo() override;
  // A non-empty text replaces the user id / nick name; anything else is ignored.
  void updateUserId(const platform::Value& value) override;
  void updateUserNick(const platform::Value& value) override;
  void updateUserDict(const platform::Value& dict) override;
  void updatePayDict(const platform::Value& dict) override;

  // The role goes to the channel SDK whether it is created, entered or updated; the
  // result is only logged.
  void updateRoleInfoWith(const TesselRoleInfo& role) override;
  void updateRoleInfoWith(const TesselRoleInfo& role, bool isCreate) override;
  // Opens the channel pay screen for the aggregation order; its outcome is posted as
  // the recharge notification (paid, or failed whatever the screen's reason).
  std::int64_t buyOrderId(const std::string& orderId, const TesselProductInfo& product,
                          const TesselRoleInfo& role) override;

  // Each hands the URL to the channel SDK and answers 0 whether or not it was the
  // SDK's. Two forms swallow what the SDK throws, logging it.
  std::int64_t openURL(const std::string& url, platform::Application& application) override;
  std::int64_t openURL(const std::string& url, const std::string& sourceApplication, platform::Application& application,
                       const platform::Value& annotation) override;
  std::int64_t openURL(const std::string& url, platform::Application& application,
                       const platform::Value& options) override;
  // The channel SDK's answer unchanged.
  unsigned supportedInterfaceOrientationsForWindow(platform::Application& application,
                                                   platform::Window* window) override;

  // The bundle's "tesselChannel.cfg", read afresh: a non-empty plain property-list
  // dictionary as it stands, otherwise the decrypted archive's dictionary; empty (and
  // logged) when neither gives entries.
  platform::Value findConfigDict();
  // The configuration file's decryption (DES-ECB, PKCS#7); none when it fails.
  std::optional<platform::Bytes> DES128DecryptData(const platform::Bytes& data, std::string_view key);

  // Splits "k=v&k2=v2" into a dictionary: each piece's first "=" part is the key and
  // its last part the value (a piece without "=" is both). Nothing in the system calls it.
  platform::Value praramsDicFromAtEqualStr(std::string_view text);
};

}  // namespace aggregation
