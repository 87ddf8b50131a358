/*
 * Builds the order's log text from its stored fields; the unit price, product description and
 * quantifier are left out.
 */
#include "aggregation/core/TesselSDKPayOrderInfo.h"

#include <cstdio>

namespace aggregation {

std::string TesselSDKPayOrderInfo::description() const {
  char count[32];
  std::snprintf(count, sizeof count, "%llu", static_cast<unsigned long long>(count_));
  char amount[64];
  // The largest float has 39 digits before the point, so 64 characters hold any amount; 6.5 reads
  // 6.50.
  std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(amount_));
  return "订单信息：\n商品ID:" + goodsID_.description() + "\n商品名称:" + productName_.description() +
         "\ncp订单ID:" + cpOrderID_.description() + "\n数量:" + count + "\n总价:" + amount +
         "\n回调地址:" + callbackUrl_.description() + "\n扩展参数:" + extrasParams_.description();
}

}  // namespace aggregation
