// CashierPages: the pages the simulated mobile gateway serves for its H5 cashier, as a
// real web engine runs them: the cashier shows the order it is given and, pressed,
// hands the result to the payment SDK through the SDK's script bridge (the bridge's
// "exit" call with the Base64 of {"name": "loc:setResult('memo','status','result')"}),
// "确认付款" paying it (9000) and "取消付款" giving up (6001); the return page says the
// payment is done. Stateless; thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The value of `key` in an order string (key="value"&...), without its quotes; "" when absent.
std::string orderField(std::string_view order, std::string_view key);

// The cashier page for the order string of the pay request that opened it.
std::string h5CashierPageHTML(std::string_view order);
std::string h5ReturnPageHTML();

}  // namespace sim
