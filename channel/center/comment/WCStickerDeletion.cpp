/*
 * Finds the UTF-16 range one press of delete removes. A selection is widened to whole characters;
 * a bare caret is matched against emoji sequences found by one shared pattern, with the single
 * code point before it as the fallback.
 */
#include "channel/center/comment/WCStickerDeletion.h"

#include <algorithm>

#include "platform/foundation/TextPattern.h"

namespace channel {

namespace {

constexpr const char* kBase = "[\\u2600-\\u27BF\\U0001F300-\\U0001F77F\\U0001F900-\\U0001F9FF]";

const platform::TextPattern& emojiSequences() {
  static const platform::TextPattern pattern = [] {
    std::string base = kBase;
    std::string flag = "[\\U0001F1E6-\\U0001F1FF][\\U0001F1E6-\\U0001F1FF]";
    std::string skin = base + "[\\U0001F3FB-\\U0001F3FF]";
    std::string variation = base + "\\uFE0F";
    // Alternatives are tried from left to right, so the longer forms come before the lone emoji.
    // The skin tones lie inside kBase too: with kBase first, U+1F44D U+1F3FB would match as two
    // emoji and delete would take only the tone.
    return *platform::TextPattern::compile(flag + "|" + skin + "|" + variation + "|" + base).value();
  }();
  return pattern;
}

}  // namespace

platform::UTF16Span WCStickerDeletion::rangeToDelete(std::string_view text, platform::UTF16Span selection) {
  std::size_t length = platform::lengthInUTF16(text);
  std::size_t caret = std::min(selection.location, length);
  if (selection.length > 0) {
    // Widen a selection that cuts a surrogate pair so the text stays whole.
    auto bytes = platform::byteSpanOfUTF16(text, {caret, std::min(selection.length, length - caret)});
    if (!bytes) return {caret, 0};
    std::size_t start = platform::utf16OffsetOfByte(text, bytes->offset);
    std::size_t end = platform::utf16OffsetOfByte(text, bytes->offset + bytes->length);
    return {start, end - start};
  }
  if (caret == 0) return {0, 0};
  // A caret inside a surrogate pair stands, for what follows, after the whole pair.
  platform::UTF16Span before = platform::codePointBefore(text, caret);
  std::size_t effectiveCaret = before.end();
  // Matching runs from the start of the text, so a row of flags is paired from its beginning. For
  // "A" followed by U+1F44D U+1F3FB and the caret at 5, the match covers units 1 to 5 and {1, 4}
  // is returned.
  for (const auto& match : emojiSequences().matches(text)) {
    const auto& whole = match.whole().utf16;
    if (whole.end() == effectiveCaret) return whole;
    // Matches come in text order, so none after this one can end at the caret.
    if (whole.location >= effectiveCaret) break;
  }
  return before;
}

}  // namespace channel
