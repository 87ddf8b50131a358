// WCStickerDataManager: the process's table of the 37 faces the emoji keyboard offers,
// kept as escape texts (a surrogate pair written as two "\u" escapes) and as WCEmoji
// with their decoded characters. Made once on first use and never changed, so it may
// be read from any thread after that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "channel/center/comment/WCEmoji.h"

namespace channel {

class WCStickerDataManager {
 public:
  static const WCStickerDataManager& sharedInstance();

  const std::vector<std::string>& dataSource() const { return dataSource_; }
  const std::vector<WCEmoji>& allEmojis() const { return allEmojis_; }

  // Escape text to characters; anything that is no escape stays as written.
  static std::string emojiImage(std::string_view text);
  // Characters to escape text: ASCII stays, everything else becomes "\uXXXX" units
  // (a character past U+FFFF as its surrogate pair, upper-case digits).
  static std::string emojiText(std::string_view characters);

 private:
  WCStickerDataManager();
  std::vector<std::string> dataSource_;
  std::vector<WCEmoji> allEmojis_;
};

}  // namespace channel
