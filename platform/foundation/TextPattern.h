// TextPattern: a compiled regular expression over the code points of UTF-8 text (the
// NSRegularExpression role), so that a class such as [\x{1F300}-\x{1FAFF}] matches whole
// emoji and "." one whole character, never single bytes. Patterns are written as the
// screens write them: the common syntax with lookaheads and lazy quantifiers, \d \s \w by
// Unicode properties, and the escapes \uhhhh and \Uhhhhhhhh beside \x{h...} (an escaped
// surrogate pair names its one character). "." stops at line breaks and "^" "$" hold
// at the ends of the text unless the options say otherwise. Every match reports its
// range twice: in bytes, to cut the UTF-8 text, and in UTF-16 units, as text inputs and
// the screens count. A pattern is immutable once compiled and may be used from several
// threads at once; each call keeps its own match state.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/foundation/Unicode.h"

namespace platform {

struct PatternOptions {
  bool caseInsensitive = false;
  bool dotMatchesLineSeparators = false;
  bool anchorsMatchLines = false;  // "^" and "$" at every line
};

struct TextMatch {
  struct Group {
    bool matched = false;  // false for a group that took no part in the match
    ByteSpan bytes;
    UTF16Span utf16;
  };
  std::vector<Group> groups;  // [0] the whole match, then each capture group in order

  const Group& whole() const { return groups[0]; }
  // The group's text in the text that was searched; empty when it did not match.
  std::string_view text(std::string_view searched, std::size_t group = 0) const;
};

class TextPattern {
 public:
  // A pattern that does not compile is an error of ErrorDomain::kFormat, with the
  // reason and the offset in the pattern.
  static Result<TextPattern> compile(std::string_view pattern, PatternOptions options = {});

  // Every match from left to right, none overlapping; after an empty match the search
  // goes on one character later. A search that would take too long (runaway
  // backtracking) ends the list there.
  std::vector<TextMatch> matches(std::string_view text) const;
  std::optional<TextMatch> firstMatch(std::string_view text) const;
  bool contains(std::string_view text) const { return firstMatch(text).has_value(); }
  // True when the whole text is one match (a predicate's "MATCHES").
  bool matchesWhole(std::string_view text) const;
  // Each match replaced by `replacement`, in which "$0" is the match, "$1".."$n" its
  // groups (an unmatched group is empty) and a backslash takes the next character as
  // it is ("\$", "\\").
  std::string replacingMatches(std::string_view text, std::string_view replacement) const;

  std::size_t numberOfCaptureGroups() const;
  const std::string& pattern() const;

 private:
  struct Compiled;
  // How far into the text UTF-16 units have been counted, so that a run of matches
  // counts on from the last one instead of from the start each time.
  struct Counted {
    std::size_t byte = 0;
    std::size_t units = 0;
  };
  explicit TextPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::optional<TextMatch> search(std::string_view text, std::size_t from, bool whole, Counted& counted) const;

  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace platform
