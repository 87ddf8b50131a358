/*
 * Checks that the store keeps text by key, apart for each app on the device, and that the text
 * outlives the process. The test writes in a first process, looks from a second app, then
 * relaunches and reads again.
 */
#include "orvipay/support/PDKeychainBindings.h"

#include <gtest/gtest.h>

#include "platform/foundation/Process.h"
#include "tests/support/TestProcess.h"

using namespace orvipay;

namespace {

TEST(PDKeychainBindingsTest, StoresTextPerAppAcrossRelaunches) {
  corvtest::TestProcess app;
  auto& store = PDKeychainBindings::sharedKeychainBindings();
  EXPECT_FALSE(store.objectForKey("tid"));
  ASSERT_TRUE(store.setObject("first", "tid"));
  ASSERT_TRUE(store.setObject("second", "tid"));
  // An empty string counts as a stored value and must not read back as a missing key.
  ASSERT_TRUE(store.setObject("", "empty"));
  EXPECT_EQ(store.objectForKey("tid"), "second");
  EXPECT_EQ(store.objectForKey("empty"), "");

  // Another app on the device has a store of its own.
  {
    auto other = app.launchOther("com.corv.other");
    platform::Process::Scope scope(*other);
    EXPECT_FALSE(PDKeychainBindings::sharedKeychainBindings().objectForKey("tid"));
  }

  app.relaunch();
  auto& again = PDKeychainBindings::sharedKeychainBindings();
  EXPECT_EQ(again.objectForKey("tid"), "second");
  again.removeObjectForKey("tid");
  again.removeObjectForKey("never-set");
  EXPECT_FALSE(again.objectForKey("tid"));
  EXPECT_EQ(again.objectForKey("empty"), "");
}

}  // namespace
