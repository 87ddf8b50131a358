/*
 * Answers questions about an order by plain substring searches, without splitting it into
 * parameters, and rebuilds it without its sign. The payment type is normalised first, and the area
 * is then chosen from that text. For the cut, the first sign name fixes where matching starts, and
 * sign pairs are dropped from that point on.
 */
#include "orvipay/entry/APayOrderString.h"

#include <algorithm>

#include "platform/foundation/Strings.h"

namespace orvipay {

namespace {

using platform::lineEndLength;

// Removes every "<name>=" followed by at least one character up to the next "&"
// (lazy, "&" included) or, without a following "&", up to the end of the line; a
// value never spans a line end.
std::string cutSign(std::string_view tail, bool upToAmpersand) {
  const std::string head = std::string(APayOrderString::kSignName) + "=";
  std::string out;
  std::size_t copied = 0;
  std::size_t pos = tail.find(head);
  while (pos != std::string_view::npos) {
    std::size_t valueStart = pos + head.size();
    std::size_t end = std::string_view::npos;
    if (valueStart < tail.size() && !lineEndLength(tail, valueStart)) {
      // The first value character is taken unseen, so a match holds at least one; the search for
      // "&" starts at the second.
      std::size_t at = valueStart + 1;
      while (at < tail.size() && !lineEndLength(tail, at) && !(upToAmpersand && tail[at] == '&')) ++at;
      if (!upToAmpersand)
        end = at;
      else if (at < tail.size() && tail[at] == '&')
        end = at + 1;
    }
    // No match: `copied` stays put, so the skipped text goes out with a later append.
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
  // From payment_inst="ORVIPAYHK"&a="1" the steps give ORVIPAYHK, orvipayhk and hk; lower-casing
  // comes first because the name removed is lower case.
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
  // With X as the sign, a=1&<sign>=X&b=2 becomes a=1&b=2; with the sign last, the cut runs to the
  // line end and leaves "a=1&".
  bool ampersandFollows = tail.find('&') != std::string_view::npos;
  return std::string(order.substr(0, pos)) + cutSign(tail, ampersandFollows);
}

}  // namespace orvipay
