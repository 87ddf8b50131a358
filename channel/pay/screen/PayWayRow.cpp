/*
 * Derives what a pay-way row shows from the server's style code, which is read afresh from the
 * dictionary on each call.
 */
#include "channel/pay/screen/PayWayRow.h"

#include "channel/pay/screen/WCPayPrice.h"

namespace channel {

unsigned PayWayRow::payStyle() const {
  const long long code = dic_["z"].integerValue();
  // Checked while still 64 bits wide, since a plain cast would turn 4294967297 into 1, another pay
  // way's possible code. Out of range gives 0.
  return code < 0 || code > 0xFFFFFFFFLL ? 0u : static_cast<unsigned>(code);
}

std::string PayWayRow::iconName() const {
  switch (payStyle()) {
    case WCPayStyle::kPtb:
      return "vor_pay_ptbIcon.png";
    case WCPayStyle::kDjq:
      return "vor_pay_djqIcon.png";
    case WCPayStyle::kStars:
      return "wc_tabbar_xin.png";
    case WCPayStyle::kOrvipay:
    case WCPayStyle::kOrvipayOther:
      return "vor_pay_orvipayIcon.png";
    case WCPayStyle::kWx:
    case WCPayStyle::kWxOther:
      return "vor_pay_wxIcon.png";
    default:
      return "";
  }
}

bool PayWayRow::showsBalance() const {
  const unsigned style = payStyle();
  return style == WCPayStyle::kPtb || style == WCPayStyle::kDjq || style == WCPayStyle::kStars;
}

}  // namespace channel
