// PDKeychainBindings: the payment SDK's key-value store in the device keychain. Each
// key is a generic-password item of the app's own service (its bundle identifier), so
// values survive relaunches and stay apart from other apps on the device. Values are
// text. Stateless over the platform keychain; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Keychain;
class Process;
}  // namespace platform

namespace orvipay {

class PDKeychainBindings {
 public:
  explicit PDKeychainBindings(platform::Process& process);
  static PDKeychainBindings& sharedKeychainBindings();  // the current process's

  // Nothing when the key is unset, or holds bytes that are not UTF-8 text.
  std::optional<std::string> objectForKey(std::string_view key) const;
  // Replaces the key's value; false when the keychain could not be written.
  bool setObject(std::string_view value, std::string_view forKey);
  void removeObjectForKey(std::string_view key);

 private:
  platform::Keychain& keychain_;
  std::string service_;
};

}  // namespace orvipay
