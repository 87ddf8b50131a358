// The simulated server's ledgers on their own: each of the six paths lists only its
// own entries of the asked account, page by page under "c", filtered by "screen".
#include <string>
#include <vector>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimLedgersTest = ChannelFixture;

// Keeps the order of the reply. The remarks are unique within a ledger, so they identify the rows.
std::vector<std::string> remarks(const Value& reply) {
  std::vector<std::string> out;
  const Value& lists = reply["c"]["lists"];
  for (std::size_t i = 0; i < lists.size(); ++i) out.push_back(lists[i]["remark"].stringValue());
  return out;
}

TEST_F(ChannelSimLedgersTest, EachPathPagesItsOwnEntriesUnderTheFilter) {
  channel.withState([](sim::ChannelState& state) {
    // With three entries per ledger for player01, a page size of 2 makes two pages, the second
    // holding one row.
    state.ledgers().pageSize = 2;
    for (const auto& path : sim::ChannelLedgerState::paths()) {
      // The path is part of each remark, so an entry that leaked from one ledger into another
      // would be noticed. The sources run from 1 to 3, one entry for each filter value.
      for (int i = 0; i < 3; ++i)
        state.ledgers().add(
            path,
            {.userName = "player01", .source = i + 1, .time = "t", .remark = path + std::to_string(i), .money = "5"});
      // Belongs to another account but has a source in use, so it would add a fourth row if the
      // account were ignored.
      state.ledgers().add(path, {.userName = "other", .source = 1, .time = "t", .remark = "other", .money = "1"});
    }
  });
  for (const auto& path : sim::ChannelLedgerState::paths()) {
    SCOPED_TRACE(path);
    const Value fields{
        {"username", "player01"}, {"appid", "1001"}, {"type", "ios"}, {"screen", "0"}, {"pagecode", "1"}};
    Value first = form(path, fields);
    EXPECT_EQ(first["a"].intValue(), 1);
    // A "screen" of "0" filters nothing, and the rows come in the order they were added.
    EXPECT_EQ(remarks(first), (std::vector<std::string>{path + "0", path + "1"}));
    // The whole row is compared: the source serves to filter and is not sent.
    EXPECT_EQ(first["c"]["lists"][0], (Value{{"time", "t"}, {"remark", path + "0"}, {"money", "5"}}));
    EXPECT_EQ(first["c"]["now_page"].intValue(), 1);
    EXPECT_EQ(first["c"]["total_page"].intValue(), 2);

    Value next = fields;
    next.set("pagecode", "2");
    EXPECT_EQ(remarks(form(path, next)), std::vector<std::string>{path + "2"});
    // Past the last page the reply still has its list, with no rows in it.
    next.set("pagecode", "3");
    EXPECT_TRUE(remarks(form(path, next)).empty()) << "past the end";

    Value filtered = fields;
    // A "screen" of "2" matches the entry with source 2, which is the one with index 1.
    filtered.set("screen", "2");
    Value only = form(path, filtered);
    EXPECT_EQ(remarks(only), std::vector<std::string>{path + "1"});
    // The pages are counted after filtering: one matching row makes one page, although the ledger
    // has two pages without the filter.
    EXPECT_EQ(only["c"]["total_page"].intValue(), 1);

    Value stranger = fields;
    stranger.set("username", "nobody");
    Value refused = form(path, stranger);
    EXPECT_EQ(refused["a"].intValue(), 0);
    EXPECT_EQ(refused["b"].stringValue(), "用户不存在");
  }
}

}  // namespace
}  // namespace channeltest
