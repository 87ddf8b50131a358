/*
 * Keeps a UTF-8 string beside a list of attribute runs that hold only lengths, so a run's position
 * is the sum of the lengths before it. Public ranges count UTF-16 units and go through clamp
 * before they touch runs or bytes. Edits cut runs at both ends of the range with split, change or
 * swap the runs between, then coalesce. Reads rely on the result: runs are non-empty, neighbours
 * differ, and the lengths add up to length_.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

#include "platform/ui/TextLayout.h"

namespace platform {

const Font AttributedString::kDefaultFont = Font::systemFontOfSize(12);

// Integers above 2^53 may be rounded, as a double can't hold them all.
std::optional<double> AttributeValue::number() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

// The number is cast without a check against the named styles, so a stored 3 comes back as a style
// of value 3. A double loses its fraction first: 1.9 gives Single.
std::optional<UnderlineStyle> AttributeValue::underlineStyle() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<UnderlineStyle>(*i);
  if (auto* d = std::get_if<double>(&v_)) return static_cast<UnderlineStyle>(static_cast<std::int64_t>(*d));
  return std::nullopt;
}

// The variant's own comparison would compare objects by address, so two objects go through
// isEqual, asked of the left one; two null objects are equal. Other values must match in kind as
// well: integer 1 differs from 1.0, yet equals UnderlineStyle::Single, which is stored as an
// integer.
bool AttributeValue::operator==(const AttributeValue& other) const {
  using Object = std::shared_ptr<const AttributeObject>;
  auto* a = std::get_if<Object>(&v_);
  auto* b = std::get_if<Object>(&other.v_);
  if (a && b) return *a == *b || (*a && *b && (*a)->isEqual(**b));
  return v_ == other.v_;
}

// Empty text gets no run and its attributes are dropped, which keeps zero-length runs out of the
// list. length_ is computed from text_, so text_ must stay declared before it.
AttributedString::AttributedString(std::string text, Attributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
  if (length_ > 0) runs_.push_back({length_, std::move(attributes)});
}

TextRange AttributedString::clamp(TextRange range) const {
  std::size_t start = std::min(range.location, length_);
  // Limiting the length to what is left after start, before adding, keeps a huge length from
  // overflowing the sum.
  std::size_t end = start + std::min(range.length, length_ - start);
  // A bound inside a surrogate pair moves out to the pair's edge.
  start = utf16Length(std::string_view(text_).substr(0, utf8Offset(text_, start)));
  std::size_t endBytes = utf8Offset(text_, end);
  std::size_t snapped = utf16Length(std::string_view(text_).substr(0, endBytes));
  // The byte offset rounds down to a code point, so a shortfall means the end fell inside a pair,
  // and the far edge is two units past the pair's start. For one letter followed by an emoji, {1,
  // 1} has end 2, snaps to 1, then moves to 3, giving {1, 2}.
  if (snapped < end) snapped = utf16Length(std::string_view(text_).substr(0, utf8Offset(text_, snapped + 2)));
  return {start, snapped - start};
}

std::vector<AttributeRun> AttributedString::runs() const {
  std::vector<AttributeRun> out;
  std::size_t at = 0;
  for (const Run& r : runs_) {
    out.push_back({{at, r.length}, r.attributes});
    at += r.length;
  }
  return out;
}

// The returned reference points into the run list, or to a shared empty map past the end, so copy
// it before editing the string.
const Attributes& AttributedString::attributesAt(std::size_t location, TextRange* effectiveRange) const {
  static const Attributes kNone;
  std::size_t at = 0;
  for (const Run& r : runs_) {
    if (location < at + r.length) {
      if (effectiveRange) *effectiveRange = {at, r.length};
      return r.attributes;
    }
    at += r.length;
  }
  if (effectiveRange) *effectiveRange = {length_, 0};
  return kNone;
}

namespace {

const AttributeValue* find(const Attributes& attributes, std::string_view name) {
  auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

bool sameValue(const AttributeValue* a, const AttributeValue* b) { return a == b || (a && b && *a == *b); }

}  // namespace

// Runs break wherever any attribute changes, so the range for one name may span several. With runs
// of 3 and 2 units that share a font but differ in colour, asking for the font at 4 reports {0,
// 5}.
const AttributeValue* AttributedString::attributeAt(std::string_view name, std::size_t location,
                                                    TextRange* effectiveRange) const {
  if (location >= length_) {
    if (effectiveRange) *effectiveRange = {length_, 0};
    return nullptr;
  }
  std::vector<std::size_t> starts;
  std::size_t at = 0, index = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    starts.push_back(at);
    if (location >= at && location < at + runs_[i].length) index = i;
    at += runs_[i].length;
  }
  const AttributeValue* value = find(runs_[index].attributes, name);
  if (effectiveRange) {
    std::size_t first = index, last = index;
    while (first > 0 && sameValue(find(runs_[first - 1].attributes, name), value)) --first;
    while (last + 1 < runs_.size() && sameValue(find(runs_[last + 1].attributes, name), value)) ++last;
    *effectiveRange = {starts[first], starts[last] + runs_[last].length - starts[first]};
  }
  return value;
}

// The value passed to fn points into the run list, so fn must not edit this string.
void AttributedString::enumerateAttribute(std::string_view name, TextRange range,
                                          const std::function<void(const AttributeValue*, TextRange)>& fn) const {
  range = clamp(range);
  std::size_t at = 0;
  const AttributeValue* current = nullptr;
  TextRange stretch{range.location, 0};
  for (const Run& r : runs_) {
    std::size_t from = std::max(at, range.location), to = std::min(at + r.length, range.end());
    at += r.length;
    if (from >= to) continue;
    const AttributeValue* value = find(r.attributes, name);
    // A stretch is reported only once a different value turns up, which joins neighbouring runs
    // that differ in other attributes alone. The last one has no successor and is reported after
    // the loop.
    if (stretch.length > 0 && !sameValue(value, current)) {
      fn(current, stretch);
      stretch = {from, 0};
    }
    current = value;
    stretch.length = to - stretch.location;
  }
  if (stretch.length > 0) fn(current, stretch);
}

AttributedString AttributedString::substring(TextRange range) const {
  range = clamp(range);
  AttributedString out;
  std::size_t from = utf8Offset(text_, range.location);
  out.text_ = text_.substr(from, utf8Offset(text_, range.end()) - from);
  out.length_ = range.length;
  std::size_t at = 0;
  for (const Run& r : runs_) {
    std::size_t a = std::max(at, range.location), b = std::min(at + r.length, range.end());
    at += r.length;
    // Cutting the ends can't make neighbouring runs equal, so the copy needs no coalesce.
    if (a < b) out.runs_.push_back({b - a, r.attributes});
  }
  return out;
}

// Splitting a single run of 5 at 2 leaves runs of 2 and 3 and returns 1. An existing boundary is
// reused, and the end of the text returns the run count. The neighbours made here have equal
// attributes, so callers must finish with coalesce.
std::size_t AttributedString::split(std::size_t at) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (pos == at) return i;
    if (at < pos + runs_[i].length) {
      Run tail{pos + runs_[i].length - at, runs_[i].attributes};
      runs_[i].length = at - pos;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    pos += runs_[i].length;
  }
  return runs_.size();
}

void AttributedString::coalesce() {
  std::vector<Run> out;
  for (Run& r : runs_) {
    if (r.length == 0) continue;
    if (!out.empty() && out.back().attributes == r.attributes)
      out.back().length += r.length;
    else
      out.push_back(std::move(r));
  }
  runs_ = std::move(out);
}

template <class Fn>
void AttributedString::editRuns(TextRange range, Fn fn) {
  range = clamp(range);
  if (range.length == 0) return;
  std::size_t first = split(range.location);
  // The start is split first: the later split inserts only after it, so the first index stays
  // valid.
  std::size_t last = split(range.end());
  for (std::size_t i = first; i < last; ++i) fn(runs_[i].attributes);
  coalesce();
}

void AttributedString::addAttribute(const std::string& name, AttributeValue value, TextRange range) {
  editRuns(range, [&](Attributes& a) { a.insert_or_assign(name, value); });
}

void AttributedString::addAttributes(const Attributes& attributes, TextRange range) {
  editRuns(range, [&](Attributes& a) {
    for (auto& [name, value] : attributes) a.insert_or_assign(name, value);
  });
}

void AttributedString::setAttributes(const Attributes& attributes, TextRange range) {
  editRuns(range, [&](Attributes& a) { a = attributes; });
}

void AttributedString::removeAttribute(std::string_view name, TextRange range) {
  editRuns(range, [&](Attributes& a) {
    if (auto it = a.find(name); it != a.end()) a.erase(it);
  });
}

void AttributedString::replaceCharacters(TextRange range, std::string_view text) {
  range = clamp(range);
  // A copy, because the edit below changes the run list that attributesAt refers into.
  Attributes inherited;
  if (range.length > 0)
    inherited = attributesAt(range.location);
  else if (range.location > 0)
    inherited = attributesAt(range.location - 1);
  else
    inherited = attributesAt(0);
  replaceCharacters(range, AttributedString(std::string(text), std::move(inherited)));
}

void AttributedString::replaceCharacters(TextRange range, const AttributedString& text) {
  // Inserting a vector's own elements into itself through iterators is undefined, so the string is
  // copied first.
  if (&text == this) {
    AttributedString copy = text;
    replaceCharacters(range, copy);
    return;
  }
  range = clamp(range);
  // For an insertion both splits return the same index, so nothing is erased and the new runs go
  // in at that boundary. An empty replacement brings no runs, which makes this a plain deletion.
  std::size_t first = split(range.location);
  std::size_t last = split(range.end());
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), text.runs_.begin(), text.runs_.end());
  text_ = platform::replaceRange(text_, range, text.text_);
  length_ = length_ - range.length + text.length_;
  coalesce();
}

Size AttributedString::boundingSize(Size constraint, int maxLines, const Font& defaultFont) const {
  return defaultFont.sizeOfText(*this, constraint, maxLines);
}

bool AttributedString::operator==(const AttributedString& other) const {
  // Comparing run by run works because coalesced runs give equal strings the same run list.
  if (text_ != other.text_ || runs_.size() != other.runs_.size()) return false;
  for (std::size_t i = 0; i < runs_.size(); ++i)
    if (runs_[i].length != other.runs_[i].length || runs_[i].attributes != other.runs_[i].attributes) return false;
  return true;
}

}  // namespace platform
