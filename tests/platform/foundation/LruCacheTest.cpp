/*
 * Checks which keys an LruCache drops when a put takes it past its cost or count limit, and that
 * cost() and size() stay in step.
 */
#include "platform/foundation/LruCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cache = platform::LruCache<std::string, int>;

std::vector<std::string> heldKeys(Cache& cache, const std::vector<std::string>& keys) {
  std::vector<std::string> held;
  for (const auto& key : keys) {
    // find counts as a use and changes the order, so this helper is called after the last put.
    if (cache.find(key)) held.push_back(key);
  }
  return held;
}

TEST(LruCacheTest, TheLeastRecentlyUsedGoFirstPastEitherLimit) {
  struct Case {
    const char* name;
    platform::LruLimits limits;
    std::vector<std::string> held;
    std::size_t cost;
  };
  // a (cost 4), b (3), c (2) are put in order, then a is read, then d (3) is put.
  const Case cases[] = {
      {"no limits", {}, {"a", "b", "c", "d"}, 12},
      {"cost: b goes, a was read", {.cost = 10}, {"a", "c", "d"}, 9},
      {"count: b goes, a was read", {.count = 3}, {"a", "c", "d"}, 9},
      {"cost and count", {.cost = 6, .count = 3}, {"c", "d"}, 5},
      {"count 0 keeps nothing", {.count = 0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cache cache(c.limits);
    cache.put("a", 1, 4);
    cache.put("b", 2, 3);
    cache.put("c", 3, 2);
    // With a cost limit of 10 all three are still held, and d brings 12, so b goes and 9 remain.
    // With 6, b has already pushed a out (4 + 3 = 7), so this finds nothing and d then drops b: 2
    // + 3 = 5.
    cache.find("a");
    cache.put("d", 4, 3);
    EXPECT_EQ(cache.cost(), c.cost);
    EXPECT_EQ(cache.size(), c.held.size());
    EXPECT_EQ(heldKeys(cache, {"a", "b", "c", "d"}), c.held);
  }
}

TEST(LruCacheTest, AValueOverTheLimitIsNotKeptAndTakesItsKeysOlderValueAlong) {
  Cache cache({.cost = 5});
  EXPECT_TRUE(cache.put("a", 1, 2));
  EXPECT_TRUE(cache.put("b", 2, 2));
  EXPECT_FALSE(cache.put("a", 3, 6));
  EXPECT_EQ(cache.find("a"), nullptr);
  ASSERT_NE(cache.find("b"), nullptr);
  EXPECT_EQ(cache.cost(), 2u);

  // A new value replaces the old one and its cost.
  EXPECT_TRUE(cache.put("b", 5, 4));
  // The cost goes from 2 to 4; adding without taking off the old one would give 6, over the limit.
  EXPECT_EQ(*cache.find("b"), 5);
  EXPECT_EQ(cache.cost(), 4u);
  cache.erase("b");
  cache.erase("nothing");
  EXPECT_EQ(cache.cost(), 0u);
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
