// The welfare tab's replies as the channel SDK reads them, on arbitrary JSON (or, when
// the bytes are not JSON, on the text itself as a reply), as the welfare page's "c"
// and as a page of the activity and strategy lists. No crash; the VIP table starts
// with its header row and keeps only the dictionaries of "vipList", the welfare text
// has no blanks round it, and an article page keeps no more rows than its list has.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/welfare/WCWelfareVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"
#include "platform/foundation/Strings.h"

using namespace channel;
using platform::Value;

namespace {

using fuzzcheck::elements;

void readWelfare(const Value& reply) {
  const Value& data = reply["c"];
  const auto rows = WCWelfareVC::vipRowsFromReply(data);
  if (rows.empty() || rows[0] != WCWelfareVC::headerRow()) std::abort();
  if (rows.size() > elements(data["vipList"]) + 1) std::abort();
  for (const auto& row : rows)
    if (!row.isDictionary()) std::abort();
  const std::string text = WCWelfareVC::welfareTextFromReply(data);
  if (!text.empty() && (platform::isWhitespace(text.front()) || platform::isWhitespace(text.back()))) std::abort();

  const auto articles = WCRefreshViewController::PageReply::plainList(reply);
  if (articles.rows.size() > elements(reply["lists"])) std::abort();
  for (const auto& row : articles.rows)
    if (!row.isDictionary()) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(welfare_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readWelfare(reply);
  readWelfare(Value{{"a", 1}, {"c", reply}});
  readWelfare(Value{{"a", 1}, {"c", Value{{"fanli", reply}, {"vipList", reply}, {"box_content", reply}}}});
  readWelfare(Value{{"lists", reply}, {"now_page", 1}, {"total_page", "2"}});
  return 0;
}
