/*
 * Gives the cashier code its window, colour, image, JSON and URL helpers, each a static call that
 * keeps no state. The colour parser checks the text strictly and then leans on the lenient hex
 * scanner for each channel. The two JSON readers share one path, the byte form viewing its bytes
 * as text and passing them on, and answer an empty value when the input does not fit.
 */
#include "orvipay/tools/MMPTools.h"

#include <algorithm>
#include <cstdint>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace orvipay {

using platform::Value;

platform::Rect MMPTools::screenRect() {
  platform::Rect bounds = platform::Screen::mainScreen().bounds();
  double shorter = std::min(bounds.width(), bounds.height());
  double longer = std::max(bounds.width(), bounds.height());
  return {bounds.minX(), bounds.minY(), shorter, longer};
}

std::shared_ptr<platform::Window> MMPTools::keyWindow() {
  auto& app = platform::Application::sharedApplication();
  auto windows = app.windows();
  if (!windows.empty()) {
    const auto& first = windows.front();
    // Only the sizes are compared, so the window's position does not matter. A hidden or smaller
    // first window falls through to the key window.
    if (!first->isHidden() && first->bounds().size == platform::Screen::mainScreen().bounds().size) return first;
  }
  return app.keyWindow();
}

std::optional<platform::Color> MMPTools::colorWithHexStr(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  // floatWithHexStr skips blanks and stops at the first character that is not a digit, so without
  // this check "#1 2 3 " would still give a colour.
  if (!std::all_of(text.begin() + 1, text.end(), platform::isHexDigit)) return std::nullopt;
  // "#FF8000" splits into FF, 80 and 00, giving 255/255 = 1, 128/255 = about 0.502, and 0.
  return platform::Color::rgba(floatWithHexStr(text.substr(1, 2)), floatWithHexStr(text.substr(3, 2)),
                               floatWithHexStr(text.substr(5, 2)), 1);
}

double MMPTools::floatWithHexStr(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && platform::isWhitespace(text[i])) ++i;
  // The prefix is skipped only when a hex digit follows it. "0x1F" scans as 31, while a bare "0x"
  // scans its leading 0 and stops at the x.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && platform::isHexDigit(text[i + 2]))
    i += 2;
  // A number too large for 32 bits reads as the largest one, as the scanner answers.
  constexpr std::uint64_t kMax = 0xFFFFFFFFu;
  std::uint64_t value = 0;
  // Clamping after each digit keeps value within 32 bits, so the next value * 16 + 15 cannot
  // overflow the 64-bit type however long the text is. Once at the maximum it stays there.
  for (; i < text.size() && platform::isHexDigit(text[i]); ++i)
    value = std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(platform::hexDigitValue(text[i])), kMax);
  return static_cast<double>(value) / 255.0;
}

std::shared_ptr<platform::Image> MMPTools::imageWithColor(platform::Color color, platform::Size size) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return std::make_shared<platform::Image>(size, 1, color);
}

Value MMPTools::dictFromStr(std::string_view text) {
  if (text.empty()) return {};
  auto parsed = Value::fromJSON(text);
  if (!parsed || !parsed->isDictionary()) return {};
  return std::move(*parsed);
}

Value MMPTools::dictFromData(const Value& data) {
  const platform::Bytes* bytes = data.data();
  if (!bytes) return {};
  return dictFromStr(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<platform::Bytes> MMPTools::dataFromDict(const Value& dict) {
  if (!dict.isDictionary()) return std::nullopt;
  return platform::toBytes(dict.toJSON({.pretty = false, .escapeSlashes = true}));
}

std::string MMPTools::urlEncode(std::string_view text) {
  return platform::percentEncode(text, platform::PercentEncodeSet::Unreserved);
}

}  // namespace orvipay
