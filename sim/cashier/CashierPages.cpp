/*
 * Builds the two H5 pages as complete HTML texts. The cashier page takes the order number, subject
 * and fee out of the order string through orderField, and scriptText turns them into string
 * literals before they are placed in the script. The order number comes back in the result of
 * either button.
 */
#include "sim/cashier/CashierPages.h"

#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

namespace sim {

namespace {

// A text as a script literal that cannot end the script element it stands in.
std::string scriptText(const std::string& text) {
  // JSON quoting makes the text a string literal. Because "\/" means "/" inside a script string,
  // the value stays the same, but the HTML parser no longer sees a closing tag in it.
  return platform::replacingAll(platform::Value(text).toJSON(), "</", "<\\/");
}

}  // namespace

std::string orderField(std::string_view order, std::string_view key) {
  for (std::string_view pair : platform::split(order, "&")) {
    const std::size_t equals = pair.find('=');
    // Only the first '=' separates key from value, so later ones belong to the value; the first
    // pair with the key wins.
    if (equals == std::string_view::npos || pair.substr(0, equals) != key) continue;
    std::string value(pair.substr(equals + 1));
    // A lone quote is kept as it is: without the size test it would count as both ends and size()
    // - 2 would wrap around.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

std::string h5CashierPageHTML(std::string_view order) {
  const std::string number = orderField(order, "out_trade_no");
  // An order with subject="Tea" and total_fee="0.01" shows as "Tea 0.01 元"; an absent field leaves
  // its place empty.
  const std::string shown = orderField(order, "subject") + " " + orderField(order, "total_fee") + " 元";
  return R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, user-scalable=no">
<title>Orvipay 收银台</title>
<style>
  body { font-family: sans-serif; margin: 16px; }
  button { display: block; width: 100%; margin: 8px 0; padding: 12px; font-size: 16px; }
</style>
</head>
<body>
<h1>Orvipay 收银台</h1>
<p id="order"></p>
<button id="pay">确认付款</button>
<button id="cancel">取消付款</button>
<p id="note"></p>
<script>
var order = )html" + scriptText(number) + R"html(;
document.getElementById('order').textContent = )html" + scriptText(shown) + R"html(;
// The SDK's bridge takes the result; Base64 of the UTF-8 text, as the SDK reads it.
function finish(status, memo, result) {
  if (!window.OrvipayJSBridge) {
    document.getElementById('note').textContent = 'the bridge is not ready';
    return;
  }
  var text = JSON.stringify({name: "loc:setResult('" + memo + "','" + status + "','" + result + "')"});
  window.OrvipayJSBridge.call('exit', {result: btoa(unescape(encodeURIComponent(text)))});
}
document.getElementById('pay').onclick = function () {
  finish('9000', '支付成功', 'out_trade_no=' + order + '&success=true');
};
document.getElementById('cancel').onclick = function () {
  finish('6001', '用户中途取消', 'out_trade_no=' + order);
};
</script>
</body>
</html>
)html";
}

std::string h5ReturnPageHTML() {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>支付完成</title></head>"
         "<body><h1>支付完成</h1></body></html>";
}

}  // namespace sim
