/*
 * Gathers independent static helpers for hashing, encoding, validating and measuring text, and for
 * exact decimal sums. The pattern validators share matchesWhole, the clock-based texts share
 * nowSeconds and secondsText, and the signs share md5String. Conversions that can't use their
 * input return nothing instead of a partial result. State comes from outside:
 * getWebViewURLArgument reads the current account from ShareVale, and createUUID reads and writes
 * the keychain.
 */
#include "channel/core/util/NSStringURLEncode.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include "channel/core/ShareVale.h"
#include "channel/core/config/WCKeyChain.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/TextPattern.h"
#include "platform/foundation/UUID.h"
#include "platform/security/crypto.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"

namespace channel {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBlanksAndLineBreaks = " \t\n\r\v\f";

// One fitting pattern is enough, but it must cover the whole text, so spaces, hyphens or a country
// prefix make a number fail. 13812345678 fits the first: 1, then 38, then eight digits.
// 01012345678 fits the last: 0, then 10, then eight digits.
const char* const kPhonePatterns[] = {
    R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)",
    R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)",
    R"(^1(3[0-2]|5[256]|8[56])\d{8}$)",
    R"(^1((33|53|8[09])[0-9]|349)\d{7}$)",
    R"(^0(10|2[0-5789]|\d{3})\d{7,8}$)",
};

// The general e-mail expression after RFC 5322, exactly as the validator holds it.
constexpr const char* kEmailPattern =
    R"((?:[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))";

// The two look-aheads ask for a digit and a letter anywhere without consuming text, and .{6,20}
// then checks the length. "abc123" passes; "abcdef" has no digit and "ab12" is too short.
constexpr const char* kWeakPasswordPattern = R"(^(?=.*\d.*)(?=.*[a-zA-Z].*).{6,20}$)";
constexpr const char* kURLPattern = R"([a-zA-z]+://[^\s]*)";

// The patterns are fixed text of this file; one that does not compile is a fault here,
// so it matches nothing rather than everything.
bool matchesWhole(const char* pattern, std::string_view text) {
  platform::Result<platform::TextPattern> compiled = platform::TextPattern::compile(pattern);
  return compiled && compiled->matchesWhole(text);
}

// The GB 18030 bytes of UTF-8 text; nothing when the text is not UTF-8.
std::optional<std::string> toGB18030(std::string_view utf8) {
  if (!platform::isValidUTF8(utf8)) return std::nullopt;
  iconv_t cd = ::iconv_open("GB18030", "UTF-8");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // A mutable copy, because iconv takes a pointer to non-const input.
  std::string in(utf8);
  // GB 18030 takes at most four bytes for a character that UTF-8 writes in one to four.
  std::vector<char> out(in.size() * 4 + 4);
  // iconv moves both pointers forward and counts both sizes down, so the result is read from what
  // is left in these variables.
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  std::size_t converted = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  // Input left over counts as a failure too, so text converted in part is never returned.
  if (converted == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // The unused room is subtracted. "中" is 3 bytes in UTF-8, so the buffer holds 3 * 4 + 4 = 16;
  // its GB 18030 form takes 2, leaving 14, and 16 - 14 = 2 bytes are returned.
  return std::string(out.data(), out.size() - outLeft);
}

// "%.0f" rounds to the nearest whole number and writes no exponent, so 12.6 becomes "13" and a
// time in milliseconds keeps all its digits.
std::string secondsText(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
  return buffer;
}

double nowSeconds() { return platform::secondsSince1970(platform::currentClock().now()); }

}  // namespace

std::string NSStringURLEncode::md5String(std::string_view text) { return platform::Crypto::md5Hex(text); }

std::string NSStringURLEncode::stringFromBytes(const std::uint8_t* bytes, std::int32_t length) {
  // The length is signed: without this test a negative one would turn into a huge size in the cast
  // below.
  if (length < 1 || bytes == nullptr) return {};
  return platform::Crypto::toHex(platform::ByteView(bytes, static_cast<std::size_t>(length)));
}

std::optional<std::string> NSStringURLEncode::URLEncodedString(std::string_view text) {
  std::optional<std::string> bytes = toGB18030(text);
  if (!bytes) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is three characters for one byte, so the appends below never outgrow this
  // reservation.
  out.reserve(bytes->size() * 3);
  for (char c : *bytes) {
    if (platform::isAsciiAlnum(c) || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      // Where char is signed, a byte above 0x7F would be negative and index outside kHex. As
      // unsigned, 0xD6 splits into 13 and 6 and is written "%D6".
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

bool NSStringURLEncode::isEmptyOrWhitespace(std::string_view text) {
  // npos means no character outside the set was found, which also holds for empty text.
  return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

std::string NSStringURLEncode::trimmedWhitespaceString(std::string_view text) {
  return std::string(platform::trimmed(text, kBlanks));
}

std::string NSStringURLEncode::trimmedWhitespaceAndNewlineString(std::string_view text) {
  return std::string(platform::trimmed(text, kBlanksAndLineBreaks));
}

bool NSStringURLEncode::isTelephone(std::string_view text) {
  for (const char* pattern : kPhonePatterns)
    if (matchesWhole(pattern, text)) return true;
  return false;
}

bool NSStringURLEncode::isEmail(std::string_view text) {
  // The pattern names just lower-case letters, so without lowering the text an address in capitals
  // would fail.
  return matchesWhole(kEmailPattern, platform::toLower(text));
}

bool NSStringURLEncode::isWeakPswd(std::string_view text) { return matchesWhole(kWeakPasswordPattern, text); }

bool NSStringURLEncode::isURL(std::string_view text) { return matchesWhole(kURLPattern, text); }

bool NSStringURLEncode::isNumber(std::string_view text) {
  // The search finds nothing in empty text either, so without the first test empty text would
  // count as a number.
  return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool NSStringURLEncode::isSignWithUserName(std::string_view sign, std::string_view userName,
                                           std::string_view appkey, std::string_view sinceTime) {
  // The digest depends on the order and spelling of these fields, and getWebViewURLArgument builds
  // the same layout; change both together. The comparison is exact, so a sign in upper-case hex
  // does not match.
  std::string signed_ = "username=" + std::string(userName) + "&appkey=" + std::string(appkey) +
                        "&logintime=" + std::string(sinceTime);
  return sign == md5String(signed_);
}

std::string NSStringURLEncode::getImagePath(std::string_view name) {
  if (!platform::Bundle::mainBundle().pathForResource(kSdkBundleName, "bundle")) return std::string(name);
  return std::string(kSdkBundleName) + ".bundle/" + std::string(name);
}

std::filesystem::path NSStringURLEncode::getBundlePath() {
  platform::Bundle& main = platform::Bundle::mainBundle();
  std::optional<std::filesystem::path> sdk = main.pathForResource(kSdkBundleName, "bundle");
  if (!sdk || sdk->empty()) return main.bundlePath();
  return *sdk;
}

// Since getBundlePath falls back to the main bundle's path, a missing SDK bundle makes this open
// the application's own directory.
std::shared_ptr<platform::Bundle> NSStringURLEncode::getSdkBundle() {
  return platform::Bundle::bundleWithPath(getBundlePath());
}

std::string NSStringURLEncode::getWebViewURLArgument() {
  ShareVale& share = ShareVale::sharedInstance();
  std::string userName = share.userName().value_or("");
  std::string gameID = share.gameID().value_or("");
  // Read once and used twice: the signed time and the logintime in the query must be the same
  // text, or the sign would not match.
  std::string time = secondsText(nowSeconds());
  std::string sign =
      md5String("username=" + userName + "&appkey=" + std::string(kWebLoginKey) + "&logintime=" + time);
  return "?gid=" + gameID + "&gameid=" + gameID + "&sid=" + share.sid().value_or("") + "&username=" + userName +
         "&logintime=" + time + "&sign=" + sign + "&device=ios";
}

std::string NSStringURLEncode::getOrderNumber() {
  double milliseconds = std::round(nowSeconds() * 1000);
  // The remainder is not padded, so the order number's length varies: a random 9007 plus 1000 is
  // 10007, which leaves 7, a single digit.
  std::uint32_t salt = platform::Crypto::randomUInt32() + 1000u;  // wraps at 2^32, as the SDK's sum does
  return secondsText(milliseconds) + std::to_string(salt % 10000u);
}

std::string NSStringURLEncode::getNowTimeTimestamp() { return secondsText(nowSeconds()); }

double NSStringURLEncode::getHeightWithText(std::string_view text, double width, double font) {
  std::string measured = text.empty() ? std::string("无") : std::string(text);
  platform::Font systemFont = platform::Font::systemFontOfSize(font > 0 ? font : 13.0);
  platform::Size size = systemFont.sizeOfText(measured, platform::Size{width > 0 ? width : 0, 0});
  // Narrowing to float first drops tiny excesses of the double: 20.0000000001 becomes 20 and stays
  // 20, where rounding the double up would give 21.
  return std::ceil(static_cast<float>(size.height));
}

platform::AttributedString NSStringURLEncode::getPriceAttribute(std::string_view text, const platform::Font& font) {
  platform::AttributedString price{std::string(text)};
  // The phone raises on a range past the end; an empty price simply has no first character.
  if (!price.empty()) price.addAttribute(platform::AttributeName::kFont, font, platform::TextRange{0, 1});
  return price;
}

std::optional<std::string> NSStringURLEncode::calculateMoney(std::string_view money, std::string_view money1,
                                                            std::string_view way) {
  platform::DecimalNumber first = platform::DecimalNumber::fromString(money);
  platform::DecimalNumber second = platform::DecimalNumber::fromString(money1);
  // Digits past the second place are cut, not rounded to the nearest: 19.99 times 0.85 is 16.9915
  // and gives 16.99.
  platform::DecimalBehavior cents{platform::RoundingMode::Down, 2};
  platform::Result<platform::DecimalNumber> result = platform::DecimalNumber::notANumber();
  if (way == "-")
    result = first.subtracting(second, cents);
  else if (way == "*")
    result = first.multiplying(second, cents);
  else
    return std::nullopt;
  // An amount that is no number would reach the screen and the server as "NaN".
  if (!result || result->isNaN()) return std::nullopt;
  return result->description();
}

std::string NSStringURLEncode::createUUID() {
  platform::Value stored = WCKeyChain::load(kUUIDItemName);
  // A stored value that is not text also falls through, and the new UUID overwrites it.
  if (const std::string* text = stored.string(); text && !text->empty()) return *text;
  std::string uuid = platform::makeUUIDString();
  WCKeyChain::save(kUUIDItemName, platform::Value(uuid));
  return uuid;
}

}  // namespace channel
