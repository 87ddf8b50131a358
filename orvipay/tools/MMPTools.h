// MMPTools: the small helpers the cashier command parser and the H5 cashier share:
// screen and window lookup, colours from hex text, one-colour images, JSON to and
// from dictionaries, URL encoding. Input from pages and servers that does not fit
// gives nothing rather than a half-made value. The window helpers are main thread
// only; the rest are stateless and thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Image;
class Window;
}  // namespace platform

namespace orvipay {

class MMPTools {
 public:
  // The main screen's bounds held upright: the shorter side is the width.
  static platform::Rect screenRect();
  // The application's first window when it is visible and exactly as large as the
  // main screen; otherwise the key window (null when there is none).
  static std::shared_ptr<platform::Window> keyWindow();

  // "#" and six hex digits of either case: an opaque colour; anything else nothing.
  static std::optional<platform::Color> colorWithHexStr(std::string_view text);
  // The hex number at the start of the text (blanks and "0x" allowed before it, as a
  // scanner reads it) divided by 255; 0 when no digit scans.
  static double floatWithHexStr(std::string_view text);
  // An image of the size filled with the colour; null for an empty size.
  static std::shared_ptr<platform::Image> imageWithColor(platform::Color color, platform::Size size);

  // The JSON object the text holds; none for empty text, for text that is not JSON and
  // for JSON whose top level is not an object.
  static platform::Value dictFromStr(std::string_view text);
  // As dictFromStr for the bytes of a data value; none unless the argument is data.
  static platform::Value dictFromData(const platform::Value& data);
  // The dictionary's JSON, written as the system's serializer writes it ("/" as "\/");
  // nothing unless the argument is a dictionary.
  static std::optional<platform::Bytes> dataFromDict(const platform::Value& dict);

  // UTF-8 percent-encoding that also escapes every one of "!*'();:@&=+$,/?%#[]", so
  // the result survives as one value inside another URL.
  static std::string urlEncode(std::string_view text);
};

}  // namespace orvipay
