// WCStickerDeletion: what the emoji keyboard's delete key removes from a text view's
// text. A selection goes whole; else a flag (two regional indicators), an emoji with a
// skin tone, an emoji with the emoji variation selector or a lone emoji that ends at
// the caret goes whole; else the one character before the caret. It never splits a
// character: a caret between the halves of a surrogate pair, or a lone character past
// U+FFFF, still takes the whole code point. Ranges count UTF-16 units, as the text
// view does. Stateless; safe from any thread.
#pragma once

#include <string_view>

#include "platform/foundation/Unicode.h"

namespace channel {

class WCStickerDeletion {
 public:
  // The range to delete from `text` (UTF-8) for the caret or selection `selection`;
  // empty when there is nothing to delete (caret at 0, no selection). The caret goes
  // to the start of the returned range.
  static platform::UTF16Span rangeToDelete(std::string_view text, platform::UTF16Span selection);
};

}  // namespace channel
