// NSStringURLEncode: the channel SDK's text helpers: MD5 hex digests and signs,
// percent-encoding, trimming, validators, the SDK resource bundle's paths, order
// numbers and timestamps of pay requests, text measuring, a price text, exact money
// arithmetic and the device UUID kept in the keychain. What the phone's string
// category does on its receiver takes the receiving text as the first argument here.
// Money is computed on platform::DecimalNumber, never in binary floating point.
// Stateless apart from the keychain item of createUUID; thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class AttributedString;
class Bundle;
struct Font;
}  // namespace platform

namespace channel {

class NSStringURLEncode {
 public:
  // The SDK's resource bundle ("WCSDK.bundle" in the main bundle).
  static constexpr std::string_view kSdkBundleName = "WCSDK";
  // Keychain item of the device UUID.
  static constexpr std::string_view kUUIDItemName = "ziz.vorlixsdk.app.game";
  // The key the web-page login query is signed with.
  static constexpr std::string_view kWebLoginKey = "pofr@!zel";

  // MD5 of the text's UTF-8 bytes, 32 lower-case hex digits.
  static std::string md5String(std::string_view text);
  // Each byte as "%02x"; a length below 1 gives "".
  static std::string stringFromBytes(const std::uint8_t* bytes, std::int32_t length);
  // Every character but letters, digits, "-", "_" and "." escaped as "%XX" over its
  // GB 18030 bytes. Nothing for text that is not UTF-8.
  static std::optional<std::string> URLEncodedString(std::string_view text);
  // Empty, or only spaces and tabs.
  static bool isEmptyOrWhitespace(std::string_view text);
  static std::string trimmedWhitespaceString(std::string_view text);            // spaces and tabs
  static std::string trimmedWhitespaceAndNewlineString(std::string_view text);  // and line breaks

  // Validators: each pattern must match the whole text.
  static bool isTelephone(std::string_view text);  // mobile and fixed-line numbers of the mainland
  static bool isEmail(std::string_view text);      // the lower-cased text
  // True when the password is acceptable: 6 to 20 characters, a digit and a Latin letter among them.
  static bool isWeakPswd(std::string_view text);
  // letters "://" then no white space; the scheme range is "A-z" as the SDK wrote it, so "_" passes.
  static bool isURL(std::string_view text);
  // False for empty text; else true when it holds only "0123456789." (points not counted).
  static bool isNumber(std::string_view text);

  // True when `sign` is md5String("username=<u>&appkey=<k>&logintime=<t>").
  static bool isSignWithUserName(std::string_view sign, std::string_view userName, std::string_view appkey,
                                 std::string_view sinceTime);

  // "WCSDK.bundle/<name>" when the main bundle holds the SDK bundle, else the name.
  static std::string getImagePath(std::string_view name);
  // The SDK bundle's path, or the main bundle's own when it is missing.
  static std::filesystem::path getBundlePath();
  static std::shared_ptr<platform::Bundle> getSdkBundle();

  // "?gid=..&gameid=..&sid=..&username=..&logintime=<t>&sign=..&device=ios" from the
  // shared state, signed with kWebLoginKey over the user name and the time in seconds.
  static std::string getWebViewURLArgument();
  // The time in milliseconds followed by a random number below 10000: 14 to 17 digits.
  static std::string getOrderNumber();
  // The time in whole seconds since 1970.
  static std::string getNowTimeTimestamp();

  // Height (rounded up) of the text in the system font of that size (13 for 0 or less)
  // within the width (a negative one counts as 0); empty text is measured as "无".
  static double getHeightWithText(std::string_view text, double width, double font);
  // The text with `font` on its first character only.
  static platform::AttributedString getPriceAttribute(std::string_view text, const platform::Font& font);

  // `money` minus or times `money1` ("-" or "*"), exact, rounded down to 2 places, as
  // plain text without trailing zeros ("9.5", "-2"). Nothing for any other operator,
  // for an amount that is no number or a result out of range.
  static std::optional<std::string> calculateMoney(std::string_view money, std::string_view money1,
                                                   std::string_view way);

  // The UUID kept in the keychain item kUUIDItemName; a new one is made and stored
  // when the item is missing or empty.
  static std::string createUUID();
};

}  // namespace channel
