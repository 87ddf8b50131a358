// The game view's reading of a script message the page posts, on arbitrary text: no
// crash; a body is taken only when it parses as a JSON object, and then every field of
// both records is text, "(null)" standing for a value the page left out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CorvGameView.h"
#include "app/CorvSDKOrderInfo.h"
#include "app/CorvSDKRoleInfo.h"
#include "fuzz/FuzzTarget.h"

using app::CorvGameView;
using platform::Value;

CORV_FUZZ_TARGET(page_messages) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const Value message = CorvGameView::dictionaryWithJsonString(Value(body));
  if (!message.isNone() && !message.isDictionary()) std::abort();
  const app::CorvSDKOrderInfo order = CorvGameView::orderInfoFrom(message);
  const app::CorvSDKRoleInfo role = CorvGameView::roleInfoFrom(message);
  if (message.isNone() && (order.orderID != "(null)" || role.roleID != "(null)")) std::abort();
  return 0;
}
