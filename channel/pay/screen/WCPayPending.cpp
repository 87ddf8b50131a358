#include "channel/pay/screen/WCPayPending.h"

#include <utility>

#include "platform/foundation/Process.h"

namespace channel {

WCPayPending& WCPayPending::shared() { return platform::Process::current().singleton<WCPayPending>(); }

void WCPayPending::begin(std::string role, std::string server, std::string money, std::string extend,
                         std::string name, std::string desc, Success onSuccess, Failure onFailure) {
  roleId = std::move(role);
  serverId = std::move(server);
  amount = std::move(money);
  couponBase = amount;
  amountToPay = amount;
  cpExtend = std::move(extend);
  productName = std::move(name);
  productDesc = std::move(desc);
  success = std::move(onSuccess);
  failure = std::move(onFailure);
}

void WCPayPending::clearPrice() {
  amountToPay.clear();
  couponBase.clear();
  cid.reset();
  couponMoney.reset();
}

}  // namespace channel
