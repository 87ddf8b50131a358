/*
 * Feeds a table of UTF-8 texts and UTF-16 selections to rangeToDelete, erases the range it returns
 * and compares what is left. The range is only computed by the code under test; applied() does the
 * erasing, so a wrong range shows up as wrong text. Each result must also still consist of whole
 * characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "channel/center/comment/WCStickerDeletion.h"
#include "platform/foundation/Unicode.h"

using channel::WCStickerDeletion;
using platform::UTF16Span;

namespace {

struct DeleteCase {
  const char* name;
  std::string text;
  // Location and length count UTF-16 units, not bytes; a length of 0 is a caret.
  UTF16Span selection;
  std::string left;  // the text after the deletion
};

std::string applied(const std::string& text, UTF16Span range) {
  auto bytes = platform::byteSpanOfUTF16(text, range);
  // A range with no byte equivalent leaves the text as it was.
  if (!bytes) return text;
  std::string out = text;
  out.erase(bytes->offset, bytes->length);
  return out;
}

TEST(StickerDeletion, RemovesWholeCharactersAndTheFourSequences) {
  // In UTF-16 units grin is 2, flag 4, thumbsTone 4 and heartVs 2, hence the caret at 5 after "x"
  // and a flag.
  const std::string grin = "\U0001F600";
  const std::string flag = "\U0001F1E8\U0001F1F3";
  const std::string thumbsTone = "\U0001F44D\U0001F3FD";
  const std::string heartVs = "\u2764\uFE0F";
  const DeleteCase cases[] = {
      {"empty text", "", {0, 0}, ""},
      {"caret at start", "abc", {0, 0}, "abc"},
      {"plain letter", "abc", {3, 0}, "ab"},
      {"Chinese character", "评论", {2, 0}, "评"},
      {"lone emoji is a surrogate pair", "a" + grin, {3, 0}, "a"},
      {"caret inside a pair takes the pair", "a" + grin + "b", {2, 0}, "ab"},
      {"flag", "x" + flag, {5, 0}, "x"},
      {"skin tone", "x" + thumbsTone, {5, 0}, "x"},
      {"variation selector", "x" + heartVs, {3, 0}, "x"},
      {"emoji mid text", "a" + grin + "b", {3, 0}, "ab"},
      {"past U+FFFF but no emoji", "a\U00020000", {3, 0}, "a"},
      {"third regional indicator alone", flag + "\U0001F1FA", {6, 0}, flag},
      {"selection", "abcdef", {1, 3}, "aef"},
      {"selection cutting a pair widens", "a" + grin + "b", {1, 1}, "ab"},
      {"caret past the end is clamped", "ab", {9, 0}, "a"},
  };
  for (const auto& c : cases) {
    UTF16Span range = WCStickerDeletion::rangeToDelete(c.text, c.selection);
    std::string left = applied(c.text, range);
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_TRUE(platform::fromCodePoints(platform::toCodePoints(left)) == left) << c.name << ": split a character";
  }
}

}  // namespace
