/*
 * Plays the server's side of the coded protocol for the tests and puts the key table and server
 * list into a test app's bundle. Encoding turns JSON into Base64, shifts each character by a key,
 * joins the numbers inside a frame and gzips the text; decoding takes the same steps backwards.
 * Both directions share one key table, read once from the source tree and not from the bundle, so
 * the coder works for apps without a table.
 */
#include "tests/channel/core/net/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Base64.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Gzip.h"
#include "tests/support/SourceTree.h"

namespace chtest {

namespace {

const std::filesystem::path kKeys = corvtest::sourcePath("resources/WCCodecKeys.plist");

// One BMP character of UTF-8 text as its UTF-16 code.
char16_t bmpCode(const std::string& s) {
  // The string's byte length selects the form, so it must hold exactly one character. For "天",
  // bytes E5 A4 A9, the parts 5, 24 and 29 in hex combine to 5929.
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() == 1) return b(0);
  if (s.size() == 2) return static_cast<char16_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
  return static_cast<char16_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
}

}  // namespace

void installCodecKeys(const corvtest::TestProcess& app) {
  std::filesystem::copy_file(kKeys, app.bundleDir() / "WCCodecKeys.plist",
                             std::filesystem::copy_options::overwrite_existing);
}

void writeServers(const corvtest::TestProcess& app, const platform::Value& entries) {
  auto plist = platform::PropertyList::write(entries, platform::PropertyListFormat::XML);
  // A failed assertion leaves this helper but not the test that called it, which goes on without
  // the file.
  ASSERT_TRUE(plist);
  std::ofstream(app.bundleDir() / "servers.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(plist->data()), static_cast<std::streamsize>(plist->size()));
}

const std::vector<char16_t>& referenceKeys() {
  static const std::vector<char16_t> keys = [] {
    std::vector<char16_t> out;
    auto list = platform::PropertyList::readFile(kKeys);
    EXPECT_TRUE(list) << "cannot read " << kKeys;
    if (list)
      for (const platform::Value& entry : list->asArray()) out.push_back(bmpCode(entry.stringValue()));
    // The coder picks entries by i mod 64, so the table must have all 64.
    EXPECT_EQ(out.size(), 64u);
    return out;
  }();
  return keys;
}

platform::Bytes referenceEncodeText(std::string_view base64) {
  const auto& keys = referenceKeys();
  std::string text = "x";
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i) text += "_";
    // The sum is an integer, not a byte, so keys above 255 are kept whole.
    text += std::to_string(static_cast<unsigned char>(base64[i]) + keys[i % 64]);
  }
  text += "y";
  auto gz = platform::Gzip::compress(text);
  EXPECT_TRUE(gz);
  return gz.valueOr({});
}

platform::Bytes referenceReply(std::string_view json) { return referenceEncodeText(platform::base64Encode(json)); }

std::string referenceNumbers(platform::ByteView body) {
  auto text = platform::Gzip::inflate(body);
  // A shorter text cannot hold both frame characters.
  if (!text || text->size() < 2) return "";
  std::string s = platform::toString(*text);
  if (s.front() != 'x' || s.back() != 'y') return "";
  return s.substr(1, s.size() - 2);
}

std::string referenceDecode(platform::ByteView body) {
  const auto& keys = referenceKeys();
  std::string numbers = referenceNumbers(body);
  if (numbers.empty()) return "";
  std::string base64;
  std::size_t i = 0;
  // The key index advances for each number, line breaks included; skipping one would shift all the
  // characters after it by the wrong key.
  for (const std::string& token : platform::componentsSeparatedByString(numbers, "_"))
    base64.push_back(static_cast<char>(std::stoul(token) - keys[i++ % 64]));
  auto bytes = platform::base64Decode(base64);  // the lenient reader skips CR LF
  return bytes ? platform::toString(*bytes) : "";
}

}  // namespace chtest
