// The channel SDK's reading of a URL opened into the game, on arbitrary text: no crash;
// a wallet return and a box-app hand-over come only with the game's own scheme; a
// hand-over always carries a non-empty user name and password, neither holding "&".
// The first byte gives the length of the game id taken from the front of the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "channel/core/VorlixSDK.h"
#include "fuzz/FuzzTarget.h"

using channel::VorlixSDK;
using channel::WCTakeBack;

CORV_FUZZ_TARGET(take_back_url) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t idLength = std::min<std::size_t>(data[0] % 8, rest.size());
  const std::string_view gameID = rest.substr(0, idLength);
  const std::string_view url = rest.substr(idLength);

  const WCTakeBack read = VorlixSDK::readTakeBackURL(url, gameID);
  if (read.kind == WCTakeBack::Kind::Ignore) {
    if (!read.userName.empty() || !read.passWord.empty()) std::abort();
    return 0;
  }
  const std::string scheme = std::string(VorlixSDK::kSchemePrefix) + std::string(gameID) + ":";
  if (gameID.empty() || url.substr(0, scheme.size()) != scheme) std::abort();
  if (read.kind == WCTakeBack::Kind::QuickLogin) {
    if (read.userName.empty() || read.passWord.empty()) std::abort();
    if (read.userName.find('&') != std::string::npos || read.passWord.find('&') != std::string::npos) std::abort();
    if (url.find(VorlixSDK::kQuickLoginMark) == std::string_view::npos) std::abort();
  } else if (!read.userName.empty() || !read.passWord.empty()) {
    std::abort();
  }
  return 0;
}
