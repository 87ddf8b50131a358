/*
 * Registers observers by name and, for one, by sender, posts to them and compares the order in
 * which they were called. The observers write into one vector, so its content is the delivery
 * order.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include "tests/support/TestProcess.h"

using namespace platform;

TEST(NotificationCenter, DeliversByNameAndSenderInOrderAndStopsAfterRemoval) {
  corvtest::TestProcess tp;
  auto& nc = NotificationCenter::defaultCenter();
  int sender = 0, other = 0;
  std::vector<std::string> seen;
  auto a = nc.addObserver("login", [&](const Notification& n) { seen.push_back("a:" + n.userInfo["msg"].stringValue()); });
  nc.addObserver("login", [&](const Notification&) { seen.push_back("b"); }, &sender);
  nc.addObserver("", [&](const Notification& n) { seen.push_back("any:" + n.name); });
  // Declared ahead of both observers because the first captures it by reference and the token is
  // known only once the second is registered.
  NotificationCenter::Token late = 0;
  // Removing another observer during a post stops its delivery in that same post.
  nc.addObserver("logout", [&](const Notification&) { nc.removeObserver(late); });
  late = nc.addObserver("logout", [&](const Notification&) { seen.push_back("late"); });

  nc.post("login", &other, Value{{"msg", "hi"}});
  // Without userInfo the msg lookup gives an empty string, hence "a:" in the result.
  nc.post("login", &sender);
  nc.removeObserver(a);
  nc.post("login", &sender);
  nc.post("logout");
  EXPECT_EQ(seen, (std::vector<std::string>{"a:hi", "any:login", "a:", "b", "any:login", "b", "any:login",
                                            "any:logout"}));
}
