// The gift page's and the server list's replies as the channel SDK reads them, on
// arbitrary JSON (or, when the bytes are not JSON, on the text itself as a reply), at
// the top level and under the server list's keys. No crash; only an array is a gift
// list, whose rows are its dictionaries, and anything else has a message to show; a
// server page keeps no more rows than its list has elements, has no page numbers when
// its rows are not a list, and reads a page number only from a number or a text of
// digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/bookings/WCSuOrderVC.h"
#include "channel/center/gifts/WCGiftVC.h"
#include "channel/center/welfare/WCServerVC.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using namespace channel;
using platform::Value;
using PageReply = WCServerVC::PageReply;

namespace {

using fuzzcheck::elements;
using fuzzcheck::pageKeyReadable;

void readGifts(const Value& reply) {
  WCGiftVC::GiftList gifts = WCGiftVC::giftListFromReply(reply);
  if (gifts.isList != reply.isArray()) std::abort();
  if (gifts.rows.size() > elements(reply)) std::abort();
  for (const auto& row : gifts.rows)
    if (!row.isDictionary()) std::abort();
  if (!gifts.isList && (gifts.message.empty() || !gifts.rows.empty())) std::abort();

  PageReply servers = PageReply::plainList(reply);
  (void)WCServerVC::autoOpens(reply);
  if (servers.outcome != PageReply::Outcome::Success) std::abort();
  if (servers.rows.size() > elements(reply["lists"])) std::abort();
  const bool listed = reply["lists"].isArray();
  if (servers.nowPage.has_value() != (listed && pageKeyReadable(reply["now_page"]))) std::abort();
  if (servers.totalPage.has_value() != (listed && pageKeyReadable(reply["total_page"]))) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(gift_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readGifts(reply);
  readGifts(Value{{"auto", reply}, {"lists", reply}, {"now_page", 1}, {"total_page", "2"}});
  readGifts(Value::array({reply}));
  readGifts(Value{{"a", 0}, {"b", reply}});
  return 0;
}
