// The message center's and the booking lists' replies as the channel SDK reads them,
// on arbitrary JSON (or, when the bytes are not JSON, on the text itself as a reply),
// at the top level and under each list's keys: a page of messages and a page of games,
// and the models made from their rows. No crash; no reader keeps more rows than its
// list has elements, a refused message page keeps none, a page whose rows are not a
// list has no page numbers, and a page number is read only from a number or a text of
// digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/bookings/WCSuOrderModel.h"
#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/messages/WCUserMsgModel.h"
#include "channel/center/messages/WCUserMsgVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using namespace channel;
using platform::Value;
using PageReply = WCRefreshViewController::PageReply;

namespace {

using fuzzcheck::elements;
using fuzzcheck::pageKeyReadable;

void checkMessagePage(const PageReply& page, const Value& reply, const char* rows, const char* now, const char* total) {
  if (page.rows.size() > elements(reply[rows])) std::abort();
  if (page.outcome != PageReply::Outcome::Success && !page.rows.empty()) std::abort();
  if (page.outcome != PageReply::Outcome::Success) return;
  const bool listed = reply[rows].isArray();
  if (page.nowPage.has_value() != (listed && pageKeyReadable(reply[now]))) std::abort();
  if (page.totalPage.has_value() != (listed && pageKeyReadable(reply[total]))) std::abort();
}

void readMessages(const Value& reply) {
  PageReply messages = WCUserMsgVC::pageFromReply(reply);
  if (reply["a"].intValue() != 1 && messages.outcome != PageReply::Outcome::Refused) std::abort();
  checkMessagePage(messages, reply, "c", "nowpage", "allnum");
  for (const auto& row : messages.rows) (void)WCUserMsgModel::mj_objectWithKeyValues(row).isRead();
  auto models = WCUserMsgModel::mj_objectArrayWithKeyValuesArray(reply["c"]);
  if (models.size() > elements(reply["c"])) std::abort();

  PageReply games = PageReply::plainList(reply);
  checkMessagePage(games, reply, "lists", "now_page", "total_page");
  for (const auto& row : games.rows) {
    WCSuOrderModel game = WCSuOrderModel::mj_objectWithKeyValues(row);
    if (game.fuli.size() > elements(row["fuli"])) std::abort();
  }
}

}  // namespace

CORV_FUZZ_TARGET(message_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readMessages(reply);
  readMessages(Value{{"a", 1}, {"c", reply}, {"nowpage", 1}, {"allnum", "2"}});
  readMessages(Value{{"lists", reply}, {"now_page", 1}, {"total_page", "2"}});
  readMessages(Value{{"a", 1},
                     {"c", Value::array({reply})},
                     {"lists", Value::array({reply})},
                     {"nowpage", 1},
                     {"allnum", 1},
                     {"now_page", 1},
                     {"total_page", 1}});
  return 0;
}
