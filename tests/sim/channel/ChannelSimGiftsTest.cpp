// The simulated server's gift packs and server list on their own: a fresh server's
// catalogue, the bare-array list in each sub-account's claim state, one claim per pack
// and sub-account, the refusals, and the server list's pages with "auto".
#include <set>
#include <string>
#include <vector>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimGiftsTest = ChannelFixture;

// Without a sub-account the "xiaohao_id" key is left out altogether instead of being sent empty,
// so the request speaks for the account itself.
Value listFields(const std::string& lx, const std::string& sub = "") {
  Value fields{{"appid", "1001"}, {"gid", "2001"}, {"username", "player01"}, {"lx", lx}};
  if (!sub.empty()) fields.set("xiaohao_id", sub);
  return fields;
}

TEST_F(ChannelSimGiftsTest, AFreshServerHasPacksAndServersForAnyGame) {
  // No state is set up here: these checks depend on what the fixture's server starts with, so
  // changing its default catalogue can break them.
  Value gifts = form("Sdkdetail1/card", listFields("0"));
  // A refusal comes as a dictionary, so the type is asserted before the first element is read.
  ASSERT_TRUE(gifts.isArray());
  EXPECT_GE(gifts.size(), 1u);
  EXPECT_FALSE(gifts[0]["status"].boolValue());
  EXPECT_EQ(form("Sdkdetail1/card", listFields("2")).size(), 8u) << "more event packs than a phone's page shows";
  Value servers = form("Server/lists2", {{"gid", "2001"}, {"pagecode", "1"}});
  EXPECT_TRUE(servers["auto"].boolValue());
  EXPECT_GE(servers["lists"].size(), 1u);
}

TEST_F(ChannelSimGiftsTest, ClaimsOncePerPackAndSubAccountWithItsOwnCode) {
  channel.withState([](sim::ChannelState& state) {
    // Gives player01 sub-accounts 31 and 32, so claims can be compared between two sub-accounts of
    // one account.
    state.data().subAccounts["player01"] = {{.id = 31, .nickname = "战士号"}, {.id = 32, .nickname = "法师号"}};
    // Replaces the default catalogue. Pack 1 leaves "gid" at its default and still has to show up
    // for game 2001; pack 2 belongs to another game and pack 3 to another category.
    state.gifts().gifts = {
        {.id = 1, .lx = 0, .name = "A", .excerpt = "e", .endTime = "t", .cardContext = "c", .codePrefix = "A"},
        {.id = 2, .gid = "3003", .lx = 0, .name = "other game"},
        {.id = 3, .lx = 1, .name = "B"}};
  });
  Value open = form("Sdkdetail1/card", listFields("0", "31"));
  // Of the three packs, the game filter drops pack 2 and the category filter drops pack 3, which
  // leaves pack 1.
  ASSERT_EQ(open.size(), 1u) << "this game's packs of category 0 only";
  // Comparing the whole row also proves that "code" and "card_context" are absent, which
  // single-field checks would miss.
  EXPECT_EQ(open[0], (Value{{"id", 1}, {"name", "A"}, {"status", false}, {"end_time", "t"}, {"excerpt", "e"}}))
      << "no code before the claim";

  // The claim sends its ids as numbers, while the list query sends the sub-account as text. Both
  // must reach the same claim record.
  Value claim = call("Card1/receive", {{"cardid", 1}, {"username", "player01"}, {"xiaohao_id", 31}});
  EXPECT_EQ(claim["a"].intValue(), 1);
  const std::string code = claim["c"]["code"].stringValue();
  // Read again after the claim: the list has to show the very code that the claim returned, along
  // with the pack's instructions.
  Value held = form("Sdkdetail1/card", listFields("0", "31"))[0];
  EXPECT_TRUE(held["status"].boolValue());
  EXPECT_EQ(held["code"].stringValue(), code);
  EXPECT_EQ(held["card_context"].stringValue(), "c");

  // An identical second claim is refused, so the sub-account keeps its first code.
  Value again = call("Card1/receive", {{"cardid", 1}, {"username", "player01"}, {"xiaohao_id", 31}});
  EXPECT_EQ(again["a"].intValue(), 0);
  EXPECT_EQ(again["b"].stringValue(), "您已领取过该礼包");

  // A set drops duplicates, so its final size counts the distinct codes: one each for sub-account
  // 31, sub-account 32 and the account without a sub-account.
  std::set<std::string> codes{code};
  // The empty Value stands for a claim that names no sub-account; the key is then not sent.
  for (const Value& sub : {Value(32), Value()}) {
    // Here "cardid" is text where the earlier claim sent a number, and the server takes both.
    Value params{{"cardid", "1"}, {"username", "player01"}};
    if (!sub.isNone()) params.set("xiaohao_id", sub);
    Value other = call("Card1/receive", params);
    EXPECT_EQ(other["a"].intValue(), 1) << "each sub-account, and none, claims for itself";
    codes.insert(other["c"]["code"].stringValue());
  }
  EXPECT_EQ(codes.size(), 3u) << "every claim its own code";
  // Sub-account 31 has claimed pack 1, yet pack 3 is still open to it: a claim counts for its own
  // pack.
  EXPECT_FALSE(form("Sdkdetail1/card", listFields("1", "31"))[0]["status"].boolValue());
}

TEST_F(ChannelSimGiftsTest, RefusesStrangersForeignSubAccountsAndUnknownPacks) {
  // Each row fails for one reason, and the message shows which check refused it. Sub-account 99 is
  // not among those of player01, and pack 999 is in no list.
  struct Case {
    const char* name;
    Value claim;
    const char* message;
  } cases[] = {
      {"unknown account", Value{{"cardid", 101}, {"username", "nobody"}}, "用户不存在"},
      {"not the account's sub-account", Value{{"cardid", 101}, {"username", "player01"}, {"xiaohao_id", 99}},
       "小号不存在"},
      {"unknown pack", Value{{"cardid", 999}, {"username", "player01"}}, "礼包不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value reply = call("Card1/receive", c.claim);
    EXPECT_EQ(reply["a"].intValue(), 0);
    EXPECT_EQ(reply["b"].stringValue(), c.message);
  }
  // The list query checks the account and the sub-account as the claim does. Callers must look at
  // the type of the reply, because success is an array and refusal a dictionary.
  Value stranger = listFields("0");
  stranger.set("username", "nobody");
  EXPECT_EQ(form("Sdkdetail1/card", stranger), (Value{{"a", 0}, {"b", "用户不存在"}})) << "an object, not a list";
  EXPECT_EQ(form("Sdkdetail1/card", listFields("0", "99"))["b"].stringValue(), "小号不存在");
}

TEST_F(ChannelSimGiftsTest, ServersComePageByPageWithAuto) {
  channel.withState([](sim::ChannelState& state) {
    auto& gifts = state.gifts();
    // Three of the four servers below belong in the list for game 2001, so a page size of 2 gives
    // two pages, the second with one row.
    gifts.serverPageSize = 2;
    // Set against the fresh server's default of true, to show that "auto" follows this switch.
    gifts.autoOpen = false;
    // S2 has the game id "0" and is listed for game 2001 as well, so "0" works as a match for it.
    // The server of game 3003 must be skipped before the pages are cut, or S3 would not be alone
    // on page two.
    gifts.servers = {{.gid = "2001", .servername = "S1", .day = "d1", .hour = "h1", .open = true},
                     {.gid = "0", .servername = "S2"},
                     {.gid = "3003", .servername = "other game"},
                     {.gid = "2001", .servername = "S3"}};
  });
  Value first = form("Server/lists2", {{"gid", "2001"}, {"pagecode", "1"}});
  // S2 leaves day, hour and open unset; they are sent as empty text and false, not left out.
  EXPECT_EQ(first,
            (Value{{"auto", false},
                   {"lists", Value::array({Value{{"servername", "S1"}, {"day", "d1"}, {"hour", "h1"}, {"status", true}},
                                           Value{{"servername", "S2"}, {"day", ""}, {"hour", ""}, {"status", false}}})},
                   {"now_page", 1},
                   {"total_page", 2}}));
  Value second = form("Server/lists2", {{"gid", "2001"}, {"pagecode", "2"}});
  ASSERT_EQ(second["lists"].size(), 1u);
  EXPECT_EQ(second["lists"][0]["servername"].stringValue(), "S3");
  EXPECT_EQ(second["now_page"].intValue(), 2);
  // A page past the end is a normal reply with no rows, not a refusal.
  EXPECT_TRUE(form("Server/lists2", {{"gid", "2001"}, {"pagecode", "3"}})["lists"].empty()) << "past the end";
}

}  // namespace
}  // namespace channeltest
