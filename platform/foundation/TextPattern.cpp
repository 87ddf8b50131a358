// Compiles patterns with PCRE2 and turns its raw offsets into matches measured in bytes and in
// UTF-16 units. compile rewrites the pattern with translate, builds the engine's code and puts it
// in a Compiled that copies of a TextPattern share. firstMatch, matches and matchesWhole go
// through search, which runs the engine once per call, and replacingMatches builds its output from
// the list matches returns. The code unit width has to be defined before pcre2.h is included,
// because that header maps its generic names to the 8-bit functions by it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/foundation/TextPattern.h"

#include <pcre2.h>

#include <cstdio>

#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// The pattern with the escapes \uhhhh and \Uhhhhhhhh written as \x{...}, which the engine
// reads; an escaped surrogate pair becomes the one character it names. Text quoted
// between \Q and \E is left alone.
std::string translate(std::string_view p) {
  std::string out;
  out.reserve(p.size());
  for (std::size_t i = 0; i < p.size();) {
    if (p[i] != '\\' || i + 1 >= p.size()) {
      out += p[i++];
      continue;
    }
    char e = p[i + 1];
    if (e == 'Q') {
      // An unclosed \Q runs to the end of the pattern; otherwise the closing \E is copied too, so
      // the engine sees the quotation unchanged.
      std::size_t end = p.find("\\E", i + 2);
      end = end == std::string_view::npos ? p.size() : end + 2;
      out.append(p.substr(i, end - i));
      i = end;
      continue;
    }
    long v = e == 'u' ? hexNumberAt(p, i + 2, 4) : e == 'U' ? hexNumberAt(p, i + 2, 8) : -1;
    if (v < 0) {
      out.append(p.substr(i, 2));
      i += 2;
      continue;
    }
    i += e == 'u' ? 6 : 10;
    if (v >= 0xD800 && v <= 0xDBFF && i + 1 < p.size() && p[i] == '\\' && p[i + 1] == 'u') {
      long low = hexNumberAt(p, i + 2, 4);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      }
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "\\x{%lX}", v);
    out += buf;
  }
  return out;
}

}  // namespace

// Owns the engine's code and frees it when the last TextPattern sharing it goes. `pattern` is the
// text as the caller wrote it, not the translated form.
struct TextPattern::Compiled {
  std::string pattern;
  pcre2_code* code = nullptr;
  std::size_t groups = 0;
  ~Compiled() { pcre2_code_free(code); }
};

// The spans are offsets, so `searched` has to be the text the match came from, and the returned
// view lives only as long as that text. A group number past the last gives empty text too.
std::string_view TextMatch::text(std::string_view searched, std::size_t group) const {
  if (group >= groups.size() || !groups[group].matched) return {};
  return searched.substr(groups[group].bytes.offset, groups[group].bytes.length);
}

Result<TextPattern> TextPattern::compile(std::string_view pattern, PatternOptions options) {
  std::string translated = translate(pattern);
  // With PCRE2_MATCH_INVALID_UTF malformed bytes in the text are merely never matched; without it
  // they would make pcre2_match fail, which search reports as no match.
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (options.caseInsensitive) flags |= PCRE2_CASELESS;
  if (options.dotMatchesLineSeparators) flags |= PCRE2_DOTALL;
  if (options.anchorsMatchLines) flags |= PCRE2_MULTILINE;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), flags, &code, &offset, nullptr);
  if (!compiled) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    return formatError(ErrorCode::Malformed, "regular expression \"" + std::string(pattern) +
                                                 "\": " + reinterpret_cast<const char*>(message) + " at offset " +
                                                 std::to_string(offset));
  }
  auto c = std::make_shared<Compiled>();
  c->pattern = std::string(pattern);
  c->code = compiled;
  std::uint32_t count = 0;
  pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &count);
  c->groups = count;
  return TextPattern(std::move(c));
}

std::optional<TextMatch> TextPattern::search(std::string_view text, std::size_t from, bool whole,
                                             Counted& counted) const {
  // Sized from the pattern, the match data holds an offset pair for every group, so on success rc
  // is not 0 (the engine's sign for too little room) but one more than the highest group that
  // matched.
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(compiled_->code, nullptr), &pcre2_match_data_free);
  if (!data) return std::nullopt;
  // Anchoring inside the engine makes it try other alternatives until one reaches the end: "a|ab"
  // matches the whole of "ab", though a plain search would stop at "a".
  std::uint32_t flags = whole ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0;
  // An empty text still needs a valid pointer.
  auto subject = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
  int rc = pcre2_match(compiled_->code, subject, text.size(), from, flags, data.get(), nullptr);
  if (rc < 0) return std::nullopt;  // no match, or a limit reached
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  TextMatch m;
  m.groups.resize(compiled_->groups + 1);
  // Groups mostly come in increasing order; one that lies behind is counted afresh.
  auto unitsAt = [&](std::size_t byte) {
    if (byte < counted.byte) counted = {};
    counted.units += lengthInUTF16(text.substr(counted.byte, byte - counted.byte));
    counted.byte = byte;
    return counted.units;
  };
  for (std::size_t g = 0; g < m.groups.size(); ++g) {
    PCRE2_SIZE start = ovector[2 * g], end = ovector[2 * g + 1];
    // With "(a)|(b)", the text "a" gives rc 2, so group 2 is skipped by its number; "b" gives rc 3
    // with group 1 unset. Both stay in the list as unmatched, which keeps group numbers equal to
    // indexes.
    if (g >= static_cast<std::size_t>(rc) || start == PCRE2_UNSET) continue;
    // \K can put the start after the end; such a match is read as empty at its end.
    if (start > end) start = end;
    auto& group = m.groups[g];
    group.matched = true;
    group.bytes = {start, end - start};
    // The start is counted before the end so that the count moves forward. Finding "a" after one
    // emoji of four bytes gives bytes {4, 1} and utf16 {2, 1}.
    std::size_t location = unitsAt(start);
    group.utf16 = {location, unitsAt(end) - location};
  }
  return m;
}

std::vector<TextMatch> TextPattern::matches(std::string_view text) const {
  std::vector<TextMatch> out;
  Counted counted;
  std::size_t from = 0;
  // The end of the text is itself a place to search from, since an empty match can stand there.
  while (from <= text.size()) {
    auto m = search(text, from, false, counted);
    if (!m) break;
    const ByteSpan& bytes = m->whole().bytes;
    std::size_t end = bytes.offset + bytes.length;
    if (bytes.length == 0) {
      if (end >= text.size()) {
        out.push_back(std::move(*m));
        break;
      }
      // Stepping by a whole character keeps `from` on a character boundary, which the engine needs
      // in UTF mode. "x*" on "aé" gives empty matches at bytes 0, 1 and 3, not at 2.
      nextCodePoint(text, end);
    }
    // A match never ends before where the search began, so `from` always moves on.
    from = std::max(end, from + (bytes.length == 0 ? 1 : 0));
    out.push_back(std::move(*m));
  }
  return out;
}

std::optional<TextMatch> TextPattern::firstMatch(std::string_view text) const {
  Counted counted;
  return search(text, 0, false, counted);
}

bool TextPattern::matchesWhole(std::string_view text) const {
  Counted counted;
  return search(text, 0, true, counted).has_value();
}

std::string TextPattern::replacingMatches(std::string_view text, std::string_view replacement) const {
  std::string out;
  std::size_t copied = 0;
  for (const TextMatch& m : matches(text)) {
    // Copies the text between the previous match and this one. Replacing "(\w)(\d)" by "$2$1" in
    // "a1-b2" writes "1a", then the gap "-", then "2b".
    out.append(text.substr(copied, m.whole().bytes.offset - copied));
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      if (c == '\\' && i + 1 < replacement.size()) {
        out += replacement[++i];
      } else if (c == '$' && i + 1 < replacement.size() && isAsciiDigit(replacement[i + 1])) {
        // As many digits as still name a group: "$12" is group 12 when there is one, else group 1 and "2".
        std::size_t group = static_cast<std::size_t>(replacement[++i] - '0');
        while (i + 1 < replacement.size() && isAsciiDigit(replacement[i + 1]) &&
               group * 10 + static_cast<std::size_t>(replacement[i + 1] - '0') <= compiled_->groups) {
          group = group * 10 + static_cast<std::size_t>(replacement[++i] - '0');
        }
        // A single digit that names no group, such as "$5" with two groups, adds nothing, because
        // text() gives empty for it.
        out.append(m.text(text, group));
      } else {
        out += c;
      }
    }
    copied = m.whole().bytes.offset + m.whole().bytes.length;
  }
  out.append(text.substr(copied));
  return out;
}

std::size_t TextPattern::numberOfCaptureGroups() const { return compiled_->groups; }

const std::string& TextPattern::pattern() const { return compiled_->pattern; }

}  // namespace platform
