// How the simulated server cuts its paged lists: page numbers up to the largest the
// server counts in (a signed 32-bit number) answer their rows, none past the end;
// larger ones are refused in the list's envelope, on every paged list.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/channel/ChannelPaging.h"
#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelSimPagingTest = ChannelFixture;

// Calls the slicing directly, without a server, so the page size can be set to extremes.
TEST(ChannelPageTest, CutsThePageInSixtyFourBits) {
  std::vector<Value> all;
  // Each value equals its index, so the expected rows read as positions: page 3 of size 10 starts
  // at 20 and has the last five.
  for (int i = 0; i < 25; ++i) all.push_back(Value(i));
  constexpr int kHuge = std::numeric_limits<int>::max();
  // Zero and negative pages count as page 1. Page 214748365 of size 10 starts at 2147483640, which
  // still fits in 32 bits, but ends at 2147483650, which does not. The largest page with the
  // largest size starts near 4.6e18, which fits in 64 bits. In 32-bit arithmetic such products
  // would overflow and could pick wrong rows.
  struct Case {
    const char* pagecode;
    int pageSize;
    std::int64_t page;
    std::int64_t total;
    std::vector<int> rows;
  } cases[] = {
      {"1", 10, 1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"3", 10, 3, 3, {20, 21, 22, 23, 24}},
      {"4", 10, 4, 3, {}},
      {"0", 10, 1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"-7", 10, 1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"214748365", 10, 214748365, 3, {}},
      {"2147483647", 10, 2147483647, 3, {}},
      {"2147483647", kHuge, 2147483647, 1, {}},
      {"1", kHuge, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pagecode) + " of " + std::to_string(c.pageSize));
    const auto page = sim::ChannelPage::slice(all, c.pageSize, Value{{"pagecode", c.pagecode}});
    ASSERT_TRUE(page.has_value());
    // A page past the end is reported as it was asked for, not moved back to the last page; the
    // total is still that of the real rows.
    EXPECT_EQ(page->page, c.page);
    EXPECT_EQ(page->total, c.total);
    std::vector<int> rows;
    for (std::size_t i = 0; i < page->rows.size(); ++i) rows.push_back(page->rows[i].intValue());
    EXPECT_EQ(rows, c.rows);
  }
  // The first number is one above the signed 32-bit maximum; the second does not even fit in 64
  // bits, so parsing has to notice overflow too. Both give no page at all, which differs from an
  // empty page.
  for (const char* pagecode : {"2147483648", "99999999999999999999"}) {
    SCOPED_TRACE(pagecode);
    EXPECT_FALSE(sim::ChannelPage::slice(all, 10, Value{{"pagecode", pagecode}}).has_value());
  }
}

TEST_F(ChannelSimPagingTest, EveryPagedListAnswersTheLargestPageAndRefusesALargerOne) {
  channel.withState([](sim::ChannelState& state) {
    // Fills the ledgers so that the empty last page of the one listed below comes from the page
    // number and not from a lack of entries.
    for (const auto& path : sim::ChannelLedgerState::paths())
      for (int i = 0; i < 25; ++i)
        state.ledgers().add(path, {.userName = "player01", .source = 1, .time = "t", .remark = "r", .money = "1"});
  });
  // The lists differ in where they put things: some nest rows and page number under "c", and the
  // news list has its rows in "c" itself with "nowpage" as the page key. A new paged list needs a
  // row here to be covered.
  struct List {
    const char* path;
    Value fields;
    const char* holder;  // where the rows and page number are; "" for the top level
    const char* rows;
    const char* nowPage;
  } lists[] = {
      {"Sdkhome/getdjqlog", Value{{"username", "player01"}, {"screen", "0"}}, "c", "lists", "now_page"},
      {"Sdkcomments/get", Value{{"username", "player01"}, {"gid", "2001"}, {"px", "1"}}, "c", "lists", "now_page"},
      {"Sdkhomexiao/mycoupon", Value{{"username", "player01"}, {"status", "1"}}, "", "lists", "now_page"},
      {"Server/lists2", Value{{"gid", "2001"}}, "", "lists", "now_page"},
      {"Mynews/listnews", Value{{"username", "player01"}}, "", "c", "nowpage"},
      {"Sdkhome/bookinglist", Value::dictionary(), "", "lists", "now_page"},
      {"Sdkhome/mybookinglist", Value{{"username", "player01"}}, "", "lists", "now_page"},
      {"Sdkdetail/gameActivity", Value{{"gid", "2001"}}, "", "lists", "now_page"},
      {"Sdkdetail/gonglue", Value{{"gid", "2001"}}, "", "lists", "now_page"},
  };
  for (const List& list : lists) {
    SCOPED_TRACE(list.path);
    // A copy, so that the page number can be changed between the two requests without touching the
    // table.
    Value fields = list.fields;
    fields.set("pagecode", "2147483647");
    const Value last = form(list.path, fields);
    // Asserted first because the checks below index into the reply.
    ASSERT_TRUE(last.isDictionary()) << "a JSON reply";
    const Value& holder = std::string(list.holder).empty() ? last : last[list.holder];
    EXPECT_TRUE(holder[list.rows].isArray());
    EXPECT_EQ(holder[list.rows].size(), 0u);
    EXPECT_EQ(holder[list.nowPage].integerValue(), 2147483647);

    fields.set("pagecode", "2147483648");
    // The refusal has one shape for all of them, at the top level, even where the rows would be
    // nested. Comparing the whole reply shows that no list or page number comes with it.
    EXPECT_EQ(form(list.path, fields), (Value{{"a", 0}, {"b", sim::ChannelPage::kOutOfRangeMessage}}));
  }
}

}  // namespace
}  // namespace channeltest
