// Text typed by the player or sent by a server, seen as code points and UTF-16 units:
// no crash; decoding, measuring, cutting and deleting backwards agree with one another;
// and a pattern taken from the input (its first line) either fails to compile or finds
// matches whose byte and UTF-16 ranges name the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/TextPattern.h"
#include "platform/foundation/Unicode.h"

using namespace platform;

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void checkText(std::string_view text) {
  std::u32string cps = toCodePoints(text);
  std::size_t units = 0;
  for (char32_t cp : cps) units += cp > 0xFFFF ? 2 : 1;
  require(lengthInUTF16(text) == units);
  std::string clean = fromCodePoints(cps);
  require(isValidUTF8(clean));
  if (isValidUTF8(text)) require(clean == text);
  if (!cps.empty()) require(toCodePoints(droppingLastCodePoint(text)) == cps.substr(0, cps.size() - 1));
  for (std::size_t caret = 0; caret <= units + 1; ++caret) {
    UTF16Span gone = codePointBefore(text, caret);
    require(gone.end() <= units);
    require(caret == 0 || cps.empty() ? gone.length == 0 : gone.length == 1 || gone.length == 2);
    auto cut = substringWithUTF16Range(text, {0, caret});
    require(cut.has_value() == (caret <= units));
    if (cut) require(lengthInUTF16(*cut) >= caret && lengthInUTF16(*cut) <= caret + 1);
  }
  std::string decoded = decodeUnicodeEscapes(text);
  if (text.find('\\') == std::string_view::npos) require(decoded == text);
}

}  // namespace

CORV_FUZZ_TARGET(unicode) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  checkText(input);
  std::size_t cut = input.find('\n');
  if (cut == std::string_view::npos || cut > 64) return 0;
  auto pattern = TextPattern::compile(input.substr(0, cut));
  if (!pattern) return 0;
  std::string_view text = input.substr(cut + 1);
  for (const TextMatch& m : pattern->matches(text)) {
    for (const TextMatch::Group& g : m.groups) {
      if (!g.matched) continue;
      require(g.bytes.offset + g.bytes.length <= text.size());
      require(g.utf16.location == utf16OffsetOfByte(text, g.bytes.offset));
      require(g.utf16.length == lengthInUTF16(text.substr(g.bytes.offset, g.bytes.length)));
    }
  }
  (void)pattern->replacingMatches(text, "<$1>");
  (void)pattern->matchesWhole(text);
  return 0;
}
