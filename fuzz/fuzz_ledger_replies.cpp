// The ledger replies as the ledger page reads them, on arbitrary JSON (or, when the
// bytes are not JSON, on the text itself as a reply), as a whole reply and as the data
// under "c" of an accepted one; each row then fills a ledger cell on both tabs. No
// crash; no more rows than "c"."lists" has elements, none unless "a" is 1, and a page
// number only from a number or a text of digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/ledger/WCSuBillCell.h"
#include "channel/center/ledger/WCSuBillVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using namespace channel;
using platform::Value;
using PageReply = WCRefreshViewController::PageReply;

namespace {

using fuzzcheck::elements;
using fuzzcheck::pageKeyReadable;

void readLedger(const Value& reply, WCSuBillCell& cell) {
  PageReply page = WCSuBillVC::pageFromReply(reply);
  const Value& data = reply["c"];
  if (page.rows.size() > elements(data["lists"])) std::abort();
  if (page.outcome != PageReply::Outcome::Success && !page.rows.empty()) std::abort();
  if (page.outcome == PageReply::Outcome::Success) {
    const bool listed = data["lists"].isArray();
    if (page.nowPage.has_value() != (listed && pageKeyReadable(data["now_page"]))) std::abort();
    if (page.totalPage.has_value() != (listed && pageKeyReadable(data["total_page"]))) std::abort();
  }
  for (const auto& row : page.rows) {
    cell.setDic(row);
    cell.setIsGet(true);
    cell.setIsGet(false);
  }
}

}  // namespace

CORV_FUZZ_TARGET(ledger_replies) {
  static WCSuBillCell* cell = new WCSuBillCell();
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readLedger(reply, *cell);
  readLedger(Value{{"a", 1}, {"c", reply}}, *cell);
  readLedger(Value{{"a", "1"}, {"c", Value{{"lists", reply}, {"now_page", 1}, {"total_page", "2"}}}}, *cell);
  return 0;
}
