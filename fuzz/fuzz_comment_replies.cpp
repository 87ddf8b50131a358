// The comment and reply lists' replies as the channel SDK reads them, on arbitrary JSON
// (or, when the bytes are not JSON, on the text itself as a reply), at the top level,
// under "c" and under "c"."lists": a page of comments and the models made from its
// rows. No crash; the reader keeps no more rows than "lists" has elements, a refused
// page keeps none, a page whose rows are not a list has no page numbers, and a page
// number is read only from a number or a text of digits. A row read twice into the
// same model gives the same values as a fresh one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/comment/WCPingModel.h"
#include "channel/center/comment/WCPingVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using namespace channel;
using platform::Value;
using PageReply = WCRefreshViewController::PageReply;

namespace {

using fuzzcheck::elements;
using fuzzcheck::pageKeyReadable;

void readComments(const Value& reply) {
  PageReply page = WCPingVC::pageFromReply(reply);
  if (reply["a"].intValue() != 1 && page.outcome != PageReply::Outcome::Refused) std::abort();
  const Value& c = reply["c"];
  if (page.rows.size() > elements(c["lists"])) std::abort();
  if (page.outcome != PageReply::Outcome::Success && !page.rows.empty()) std::abort();
  if (page.outcome == PageReply::Outcome::Success) {
    const bool listed = c["lists"].isArray();
    if (page.nowPage.has_value() != (listed && pageKeyReadable(c["now_page"]))) std::abort();
    if (page.totalPage.has_value() != (listed && pageKeyReadable(c["total_page"]))) std::abort();
  }
  for (const auto& row : page.rows) {
    auto fresh = WCPingModel::mj_objectWithKeyValues(row);
    auto reread = WCPingModel::mj_objectWithKeyValues(Value{{"content", "x"}, {"paypic", Value{{"pic", "p"}}}});
    reread->setKeyValues(row);
    if (reread->content != fresh->content || reread->Id != fresh->Id || reread->good != fresh->good ||
        reread->hasPayPic() != fresh->hasPayPic() || reread->payPicURL() != fresh->payPicURL())
      std::abort();
  }
}

}  // namespace

CORV_FUZZ_TARGET(comment_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readComments(reply);
  readComments(Value{{"a", 1}, {"c", reply}});
  readComments(Value{{"a", 1}, {"c", Value{{"lists", reply}, {"now_page", 1}, {"total_page", "2"}}}});
  readComments(Value{{"a", 1}, {"c", Value{{"lists", Value::array({reply})}, {"now_page", 1}, {"total_page", 1}}}});
  return 0;
}
