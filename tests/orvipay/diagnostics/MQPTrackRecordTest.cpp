// The record's text: safe texts, the order's fields, track forms and the whole line.
#include <gtest/gtest.h>

#include "device/ovdid/ROZerari.h"
#include "orvipay/device/UIDeviceAPEX.h"
#include "orvipay/diagnostics/MQPTrackModel.h"
#include "orvipay/diagnostics/MQPTrackUtil.h"
#include "platform/device/DeviceInfo.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "tests/orvipay/entry/EntryTestHost.h"

using namespace device;
using namespace orvipay;

namespace {

// Commas and brackets structure the record's text and ^ separates its tracks, so free text must
// not contain them. Commas and brackets become full-width forms, while ^ and # are dropped. Empty
// input gives a dash, but "^#" gives an empty text: the check for empty comes before the dropping.
TEST(MQPTrackUtilTest, SafeStringReplacesTheRecordSeparators) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "-"},
      {"plain", "plain"},
      {"a,b", "a\xEF\xBC\x8C" "b"},
      {"(x)", "\xEF\xBC\x88x\xEF\xBC\x89"},
      {"[y]", "\xE3\x80\x90y\xE3\x80\x91"},
      {"a^b#c", "abc"},
      {"^#", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MQPTrackUtil::safeString(c.in), c.out) << c.in;
}

// The seven places hold trade number, outer trade number, user, partner, a dash, business type and
// a dash. A missing field keeps its place as a dash. In "trade_no=a=b" the value is the part
// between the first and second '=', so "a"; the comma in "x,y" turns full-width so that it can't
// add a place.
TEST(MQPTrackUtilTest, OrderInfoTakesTheOrderFieldsSafely) {
  struct Case {
    const char* order;
    const char* info;
  } cases[] = {
      {"partner=\"P4410\"&trade_no=\"T1\"&out_trade_no=\"O1\"&user_id=\"U1\"&biz_type=\"trade\"",
       "(T1,O1,U1,P4410,-,trade,-)"},
      {"partner=P4410&out_trade_no=O1", "(-,O1,-,P4410,-,-,-)"},       // no trade_no
      {"trade_no=&=x&user_id=\"\"&partner", "(-,-,-,-,-,-,-)"},       // empty keys and values dropped
      {"trade_no=a=b&biz_type=x,y", "(a,-,-,-,-,x\xEF\xBC\x8Cy,-)"},  // second part only; made safe
      {"", "(-,-,-,-,-,-,-)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MQPTrackModel::orderInfoFor(c.order), c.info) << c.order;
}

// A track has four places: the kind's two-letter type, the code, the detail and a dash. Code and
// detail both pass through the safe text, so an empty detail shows as a dash and "x^y#z" becomes
// "xyz".
TEST(MQPErrorTrackTest, KindsGiveTheirTypeAndSafeTexts) {
  struct Case {
    MQPErrorTrack::Kind kind;
    const char* code;
    const char* detail;
    const char* text;
  } cases[] = {
      {MQPErrorTrack::Kind::Business, "deCryptGzip(decrypt err)", "",
       "ex,deCryptGzip\xEF\xBC\x88" "decrypt err\xEF\xBC\x89,-,-"},
      {MQPErrorTrack::Kind::Network, "net(http err(500))", "a,b",
       "ne,net\xEF\xBC\x88http err\xEF\xBC\x88" "500\xEF\xBC\x89\xEF\xBC\x89,a\xEF\xBC\x8C" "b,-"},
      {MQPErrorTrack::Kind::Crash, "Signal Lost 6", "x^y#z", "cs,Signal Lost 6,xyz,-"},
      {MQPErrorTrack::Kind::Warning, "calledH5pay", "", "wr,calledH5pay,-,-"},
  };
  for (const Case& c : cases) EXPECT_EQ(MQPErrorTrack(c.kind, c.code, c.detail).description(), c.text) << c.code;
}

// The host is set up before the test body runs and supplies the bundle and device values that the
// record's text contains.
class MQPTrackModelTest : public ::testing::Test {
 protected:
  orvtest::EntryTestHost host;
};

TEST_F(MQPTrackModelTest, DescriptionListsEveryFieldAndTheTracks) {
  MQPTrackModel record = MQPTrackModel::makeWithOrder("trade_no=\"T1\"&partner=\"P\"");
  // An order alone isn't worth an upload; the first track makes it so.
  EXPECT_FALSE(record.shouldUpload());
  record.addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Network, "net(http err)", ""));
  record.addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Warning, "calledH5pay", ""));
  EXPECT_TRUE(record.shouldUpload());

  // Taken after the record was made and still equal to its log time, which holds because the clock
  // doesn't move in between. The expected text uses it at both its start and its end.
  const std::string now = MQPTrackUtil::formatTime(platform::currentClock().now());
  EXPECT_EQ(record.logTime(), now);
  platform::DeviceInfo& device = platform::DeviceInfo::current();
  // Values that can differ between devices are read from the same sources as the record's, with a
  // missing one going through the safe text to a dash; the rest is spelled out. The two tracks
  // share one group, joined by ^.
  const std::string expected =
      "[(-," + now + "),(T1,-,-,P,-,-,-),(com.corv.test,42,-,-,-),(iphone,3,15.5.7,-,zaz.izozud.ovora,5.0.0,-,-,-),(" +
      MQPTrackUtil::safeString(UIDeviceAPEX::tid().value_or("")) + "," + MQPTrackUtil::safeString(ROZerari::ovdid()) +
      ",-,-,-),(" + MQPTrackUtil::safeString(device.countryCode().value_or("")) + ",ios," + device.systemVersion() + "," +
      MQPTrackUtil::safeString(UIDeviceAPEX::getPlatform()) + ",false,-," + UIDeviceAPEX::networkType() +
      ",-,-,-),(-),(-),(ne,net\xEF\xBC\x88http err\xEF\xBC\x89,-,-^wr,calledH5pay,-,-),(-),(" + now + ")]";
  EXPECT_EQ(record.description(), expected);
  EXPECT_EQ(platform::toString(record.getTrackLogData()), expected);
}

TEST_F(MQPTrackModelTest, TimeFormatHasMillisecondsInTheDeviceZone) {
  // 2026-01-02 03:04:05.678 UTC is 11:04:05.678 in the default device's GMT+8.
  platform::TimePoint t{std::chrono::milliseconds(1767323045678LL)};
  // A colon, not a point, stands before the milliseconds. File names are built from this text too.
  EXPECT_EQ(MQPTrackUtil::formatTime(t), "2026-01-02 11:04:05:678");
}

TEST_F(MQPTrackModelTest, FilesRoundTripAndRejectWhatIsNotARecord) {
  MQPTrackModel record = MQPTrackModel::makeWithOrder("trade_no=T9");
  record.addTrack(MQPErrorTrack(MQPErrorTrack::Kind::Business, "webloaderr(loadFail(-1))", ""));
  std::optional<std::string> name = MQPTrackUtil::writeTrackIntoFile(record);
  ASSERT_TRUE(name);
  EXPECT_EQ(*name, "mqpsdklog_" + record.logTime() + ".log");
  std::optional<MQPTrackModel> read = MQPTrackUtil::readTrackFromFile(*name);
  ASSERT_TRUE(read);
  // Comparing the value forms covers the stored fields together, not just the visible text.
  EXPECT_EQ(read->toValue(), record.toValue());

  platform::FileManager& files = platform::FileManager::defaultManager();
  // Content that can't be read as a record and a file that isn't there give the same empty result.
  // The reader takes a bare file name, while writing the file directly needs the full path.
  ASSERT_TRUE(files.writeToFile(MQPTrackUtil::pathWithFileName("mqpsdklog_x.log"), platform::toBytes("not an archive"), true));
  EXPECT_FALSE(MQPTrackUtil::readTrackFromFile("mqpsdklog_x.log"));
  EXPECT_FALSE(MQPTrackUtil::readTrackFromFile("mqpsdklog_missing.log"));
}

}  // namespace
