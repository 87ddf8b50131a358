// Text typed by the player or sent by a server, seen as code points and UTF-16 units:
// no crash; decoding, measuring, cutting and deleting backwards agree with one another;
// and a pattern taken from the input (its first line) either fails to compile or finds
// matches whose byte and UTF-16 ranges name the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/Strings.h"
#include "platform/foundation/TextPattern.h"
#include "platform/foundation/Unicode.h"

using namespace platform;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkText(std::string_view text) {
  std::u32string cps = toCodePoints(text);
  std::size_t units = 0;
  for (char32_t cp : cps) units += cp > 0xFFFF ? 2 : 1;
  check(lengthInUTF16(text) == units);
  std::string clean = fromCodePoints(cps);
  check(isValidUTF8(clean));
  if (isValidUTF8(text)) check(clean == text);
  if (!cps.empty()) check(toCodePoints(droppingLastCodePoint(text)) == cps.substr(0, cps.size() - 1));
  for (std::size_t caret = 0; caret <= units + 1; ++caret) {
    UTF16Span gone = codePointBefore(text, caret);
    check(gone.end() <= units);
    check(caret == 0 || cps.empty() ? gone.length == 0 : gone.length == 1 || gone.length == 2);
    auto cut = substringWithUTF16Range(text, {0, caret});
    check(cut.has_value() == (caret <= units));
    if (cut) check(lengthInUTF16(*cut) >= caret && lengthInUTF16(*cut) <= caret + 1);
  }
  std::string decoded = decodeUnicodeEscapes(text);
  if (text.find('\\') == std::string_view::npos) check(decoded == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
      check(g.bytes.offset + g.bytes.length <= text.size());
      check(g.utf16.location == utf16OffsetOfByte(text, g.bytes.offset));
      check(g.utf16.length == lengthInUTF16(text.substr(g.bytes.offset, g.bytes.length)));
    }
  }
  (void)pattern->replacingMatches(text, "<$1>");
  (void)pattern->matchesWhole(text);
  return 0;
}
