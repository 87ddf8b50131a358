/*
 * Answers requests for an account's messages and for bookable games, using the messages part of
 * ChannelState. The list handlers build their full set of rows first and let ChannelPage::slice
 * cut out the requested page. Handlers tied to an account look it up before anything else, while
 * the list of bookable games is open to any caller. Marking a message read writes to the stored
 * message, so later lists and the unread count on the home page see the change.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "sim/channel/ChannelPaging.h"
#include "sim/channel/ChannelSim.h"
#include "sim/channel/ChannelReplies.h"

namespace sim {

namespace {

using platform::Value;

// "Mynews/listnews": a page of the account's messages; "allnum" is the page count.
Value messageList(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  std::vector<Value> all;
  // Looked up with find, so an account that has no messages adds no empty entry to the map and
  // goes on to paging with no rows.
  auto it = state.messages().messages.find(user);
  if (it != state.messages().messages.end())
    for (const auto& m : it->second)
      all.push_back(Value{{"id", m.id},
                          {"status", m.read ? "1" : "0"},
                          {"title", m.title},
                          {"content", m.content},
                          {"addtime", m.addtime},
                          {"url", m.url}});
  const std::optional<ChannelPage> page = ChannelPage::slice(all, state.messages().pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"a", 1}, {"b", "获取成功"}, {"c", page->rows}, {"nowpage", page->page}, {"allnum", page->total}};
}

// "Mynews/news": marks one of the account's messages read.
Value markRead(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  // The lookup takes the account as well as the id, and the pointer leads to the stored message,
  // so the flag set below lasts beyond this request.
  ChannelMessage* message = state.messages().message(user, p["id"].integerValue());
  if (!message) return Value{{"a", 0}, {"b", "消息不存在"}};
  message->read = true;
  return Value{{"a", 1}, {"b", "已读"}};
}

Value gameRow(const ChannelBookingGame& g) {
  Value fuli = Value::array();
  for (const auto& tag : g.fuli) fuli.push(tag);
  return Value{{"id", g.id},
               {"pic1", g.pic1},
               {"welfare", g.welfare},
               {"booking", g.booking},
               {"box_discount", g.boxDiscount},
               {"downloadnum", g.downloadnum},
               {"gamesize", g.gamesize},
               {"gamename", g.gamename},
               {"fuli", fuli}};
}

// A page of games carries no "a" or "b" field on success, unlike the message list, so a caller
// must look for "lists" here.
Value pagedGames(const std::vector<Value>& all, int pageSize, const Value& p) {
  const std::optional<ChannelPage> page = ChannelPage::slice(all, pageSize, p);
  if (!page) return ChannelPage::outOfRange();
  return Value{{"lists", page->rows}, {"now_page", page->page}, {"total_page", page->total}};
}

// "Sdkhome/bookinglist": the games on offer for booking.
Value bookingList(ChannelState& state, const Value& p) {
  std::vector<Value> all;
  for (const auto& g : state.messages().bookable) all.push_back(gameRow(g));
  return pagedGames(all, state.messages().pageSize, p);
}

// "Sdkhome/mybookinglist": the games the account has booked.
Value myBookingList(ChannelState& state, const Value& p) {
  const std::string user = paramText(p, "username");
  if (!state.account(user)) return Value{{"a", 0}, {"b", "用户不存在"}};
  std::vector<Value> all;
  // An account without bookings is answered like one with an empty list. Booked ids that match no
  // known game are dropped before paging, so the page total counts only games that can be shown.
  auto it = state.messages().booked.find(user);
  if (it != state.messages().booked.end())
    for (std::int64_t id : it->second)
      if (const ChannelBookingGame* g = state.messages().game(id)) all.push_back(gameRow(*g));
  return pagedGames(all, state.messages().pageSize, p);
}

}  // namespace

void ChannelSim::addMessageEndpoints() {
  const std::map<std::string, Endpoint> endpoints = {
      {"Mynews/listnews", {Transport::Plain, Envelope::AB, "b", &messageList}},
      {"Mynews/news", {Transport::Plain, Envelope::AB, "b", &markRead}},
      {"Sdkhome/bookinglist", {Transport::Plain, Envelope::AB, "b", &bookingList}},
      {"Sdkhome/mybookinglist", {Transport::Plain, Envelope::AB, "b", &myBookingList}},
  };
  for (const auto& [path, endpoint] : endpoints) addEndpoint(path, endpoint);
}

}  // namespace sim
