#include "orvipay/entry/APayOrderString.h"

#include <algorithm>

#include "platform/foundation/Strings.h"

namespace orvipay {

namespace {

using platform::isLineBreak;

// Removes every "<name>=" followed by at least one character up to the next "&"
// (lazy, "&" included) or, without a following "&", up to the end of the line; a
// value never spans a line break.
std::string cutSign(std::string_view tail, bool upToAmpersand) {
  const std::string head = std::string(APayOrderString::kSignName) + "=";
  std::string out;
  std::size_t copied = 0;
  std::size_t pos = tail.find(head);
  while (pos != std::string_view::npos) {
    std::size_t valueStart = pos + head.size();
    std::size_t end = std::string_view::npos;
    if (valueStart < tail.size() && !isLineBreak(tail[valueStart])) {
      if (upToAmpersand) {
        std::size_t amp = tail.find_first_of("&\n\r", valueStart + 1);
        if (amp != std::string_view::npos && tail[amp] == '&') end = amp + 1;
      } else {
        std::size_t lineEnd = tail.find_first_of("\n\r", valueStart);
        end = lineEnd == std::string_view::npos ? tail.size() : lineEnd;
      }
    }
    if (end == std::string_view::npos) {
      pos = tail.find(head, pos + 1);
      continue;
    }
    out.append(tail.substr(copied, pos - copied));
    copied = end;
    pos = tail.find(head, end);
  }
  out.append(tail.substr(copied));
  return out;
}

}  // namespace

std::string APayOrderString::paymentType(std::string_view order) {
  constexpr std::string_view kName = "payment_inst=";
  std::size_t pos = order.find(kName);
  if (pos == std::string_view::npos) return "";
  std::string_view value = order.substr(pos + kName.size());
  value = value.substr(0, value.find('&'));
  std::string text(value);
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return platform::replacingAll(platform::toLower(text), "orvipay", "");
}

APayOrderString::Area APayOrderString::areaForPaymentType(std::string_view paymentType) {
  return paymentType == "hk" ? kHongKong : kMainland;
}

bool APayOrderString::isExpressGateway(std::string_view order) {
  return order.find("paymethod=\"expressGateway\"") != std::string_view::npos;
}

bool APayOrderString::is12306(std::string_view order) {
  return order.find("service=orvipay.acquire.mr.ord.createandpay") != std::string_view::npos;
}

bool APayOrderString::hasSign(std::string_view order) { return order.find(kSignName) != std::string_view::npos; }

std::string APayOrderString::withoutSign(std::string_view order) {
  std::size_t pos = order.find(kSignName);
  if (pos == std::string_view::npos) return std::string(order);
  std::string_view tail = order.substr(pos);
  bool ampersandFollows = tail.find('&') != std::string_view::npos;
  return std::string(order.substr(0, pos)) + cutSign(tail, ampersandFollows);
}

}  // namespace orvipay
