#include "channel/center/comment/WCStickerDataManager.h"

#include <cstdio>

#include "platform/foundation/Unicode.h"

namespace channel {

namespace {

// The low byte of each face's code point, U+1F600 + this, in the keyboard's order.
constexpr unsigned char kFaces[] = {0x20, 0x29, 0x32, 0x1E, 0x35, 0x30, 0x0B, 0x1D, 0x1C, 0x24, 0x0D, 0x12, 0x18,
                                    0x1A, 0x37, 0x33, 0x03, 0x05, 0x22, 0x04, 0x0A, 0x01, 0x06, 0x2D, 0x28, 0x23,
                                    0x21, 0x0C, 0x16, 0x25, 0x13, 0x0F, 0x2A, 0x31, 0x14, 0x2B, 0x09};

}  // namespace

const WCStickerDataManager& WCStickerDataManager::sharedInstance() {
  static const WCStickerDataManager manager;
  return manager;
}

WCStickerDataManager::WCStickerDataManager() {
  for (unsigned char low : kFaces) {
    char escape[16];
    // All code points from U+1F600 to U+1F6FF share the high surrogate D83D, and their low
    // surrogate is DE00 plus the low byte, so only two digits vary. The text takes 12 characters
    // and a terminator, within the 16 of the buffer.
    std::snprintf(escape, sizeof escape, "\\uD83D\\uDE%02X", static_cast<unsigned>(low));
    dataSource_.emplace_back(escape);
  }
  for (const auto& text : dataSource_) allEmojis_.push_back(WCEmoji{text, emojiImage(text)});
}

std::string WCStickerDataManager::emojiImage(std::string_view text) { return platform::decodeUnicodeEscapes(text); }

std::string WCStickerDataManager::emojiText(std::string_view characters) {
  std::string out;
  auto unit = [&out](unsigned u) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04X", u);
    out += escape;
  };
  std::size_t i = 0;
  while (i < characters.size()) {
    // nextCodePoint moves `i` past the character it reads; the loop has no other step.
    char32_t c = platform::nextCodePoint(characters, i);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c > 0xFFFF) {
      // For U+1F600 the offset is 0xF600: its upper bits give 0x3D, hence D83D, and its lower ten
      // bits 0x200, hence DE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  return out;
}

}  // namespace channel
