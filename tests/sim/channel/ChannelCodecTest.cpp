/*
 * Posts bodies coded by the fixture, good and broken, to the channel server and compares what it
 * logged and answered with what was sent. Requests go through shiftAndFrame and gzip, and replies
 * come back through decodeReply with the same 64 keys. The last test needs no server: it writes
 * small property lists to a temporary directory and loads them as key tables.
 */
#include <fstream>

#include "tests/sim/channel/ChannelFixture.h"

namespace channeltest {
namespace {

using ChannelCodecTest = ChannelFixture;

TEST_F(ChannelCodecTest, ReadsRequestsCodedByTheRulesWithOrWithoutLineBreaks) {
  // 48 bytes of JSON make exactly one full line of 64; longer ones run past the key table's end.
  Value fullLine{{"z", "player01"}, {"b", "secret01"}, {"c", "3"}, {"d", "20"}};
  ASSERT_EQ(fullLine.toJSON().size(), 48u);
  Value longParams{{"z", "player01"}, {"b", "secret01"}, {"c", "3"},      {"d", "2001"},
                   {"e", "IDFA-0000-1111-2222-3333-444455556666"},     {"f", "77"}, {"x", "1001"}};
  // More than 128 characters means at least three lines. CR and LF use up key indexes too: the
  // first line takes 0 to 63 and its break 64 and 65, so the second line starts with key 66 mod 64
  // = 2. Without breaks that same character gets key 0, which is why both forms are tried.
  ASSERT_GT(platform::base64Encode(longParams.toJSON()).size(), 128u);
  struct Case {
    const char* what;
    std::string base64;
    Value params;
  } cases[] = {
      {"empty dictionary", base64Lines("{}"), Value::dictionary()},
      {"one full line", base64Lines(fullLine.toJSON()), fullLine},
      {"one full line and a closing break", base64Lines(fullLine.toJSON(), true), fullLine},
      {"three lines, key index running on across the breaks", base64Lines(longParams.toJSON()), longParams},
      {"no line breaks at all", platform::base64Encode(longParams.toJSON()), longParams},
  };
  for (const auto& c : cases) {
    auto result = post("login/setTime", gzip(shiftAndFrame(c.base64, keys)), "text/html");
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result.response.status, 200) << c.what;
    // The call log grows over the loop, so the newest entry belongs to this post; the count after
    // the loop shows that each post added exactly one.
    auto logged = channel.calls().back();
    EXPECT_EQ(logged.readError, "") << c.what;
    EXPECT_EQ(logged.params, c.params) << c.what;
  }
  EXPECT_EQ(channel.calls().size(), std::size(cases));
  // "{}" is four Base64 characters, so four numbers.
  EXPECT_EQ(shiftAndFrame(base64Lines("{}"), keys), "x" + std::to_string('e' + keys[0]) + "_" +
                                                         std::to_string('3' + keys[1]) + "_" +
                                                         std::to_string('0' + keys[2]) + "_" +
                                                         std::to_string('=' + keys[3]) + "y");
}

TEST_F(ChannelCodecTest, RepliesAreCodedWithoutLineBreaks) {
  ASSERT_EQ(login("player01", "secret01")["z"], Value(1));
  // These five names end up after an entry that is there already, so the list read below has six
  // and the last one added, number 4, sits at index 5.
  for (int i = 0; i < 5; ++i) call("loginxiao/addxiaohao", {{"z", "player01"}, {"x", "角色" + std::to_string(i)}});
  auto result = post("loginxiao/xiaohao", encode({{"z", "player01"}, {"c", "2001"}, {"t", "ios"}}), "text/html");
  ASSERT_TRUE(result.ok());
  Decoded reply = decodeReply(result.response.bodyText(), keys);
  ASSERT_TRUE(reply.json.has_value());
  // Over 256 characters would fill more than four lines of 64, so a reply coded with breaks would
  // have to contain at least four of them.
  EXPECT_GT(reply.base64.size(), 64u * 4);
  EXPECT_EQ(reply.base64.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ((*reply.json)["data"].size(), 6u);
  EXPECT_EQ((*reply.json)["data"][5]["nickname"], Value("角色4"));
}

TEST_F(ChannelCodecTest, UnreadableBodiesGetTheEndpointsOwnRefusal) {
  // Adds only the gzip layer; the "x" and "y" are part of the text passed in, which lets a case
  // leave them out.
  auto framed = [&](const std::string& text) { return gzip(text); };
  std::string good = shiftAndFrame(base64Lines(Value{{"z", "player01"}, {"b", "secret01"}}.toJSON()), keys);
  // 60 bytes give 80 Base64 characters, enough to go past a full line, so a break after the tenth
  // is plainly in the wrong place.
  std::string longBase64 = platform::base64Encode(std::string(60, 'a'));
  // The rows go roughly in decoding order: gzip, frame, numbers, shift, line breaks, Base64, JSON.
  // Each body is sound up to the layer it breaks, so the reason names that layer. "e30=e", for
  // example, passes the shift but has five characters, not a multiple of four.
  struct Case {
    const char* what;
    std::string body;
    const char* reason;
  } cases[] = {
      {"no body", "", "empty body"},
      {"an HTML page", "<html>hello</html>", "not gzip"},
      {"truncated gzip", gzip(good).substr(0, 20), "not gzip"},
      {"nothing between the frame characters", framed("xy"), "framed"},
      {"no frame", framed(good.substr(1, good.size() - 2)), "framed"},
      {"a word among the numbers", framed("x" + std::to_string('e' + keys[0]) + "_ab_34y"), "not a decimal"},
      {"an empty number", framed("x" + std::to_string('e' + keys[0]) + "__1y"), "not a decimal"},
      {"a number below its key", framed("x1y"), "below its key"},
      {"a shifted character outside Base64", framed("x" + std::to_string('!' + keys[0]) + "y"), "not a Base64 character"},
      {"a line break inside a line",
       framed(shiftAndFrame(longBase64.substr(0, 10) + "\r\n" + longBase64.substr(10), keys)), "line break after 10"},
      {"a lone line feed", framed(shiftAndFrame("e30=\n", keys)), "line feed"},
      {"Base64 of a wrong length", framed(shiftAndFrame("e30=e", keys)), "not Base64"},
      {"Base64 of something not JSON", framed(shiftAndFrame(platform::base64Encode("{z:1"), keys)), "not JSON"},
      {"a JSON array", framed(shiftAndFrame(platform::base64Encode("[1,2]"), keys)), "not an object"},
  };
  for (const auto& c : cases) {
    auto result = post("login/dologin", c.body, "text/html");
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result.response.status, 400) << c.what;
    // A refusal is coded like a normal reply even though its status is 400, so it is read with the
    // same keys.
    Decoded reply = decodeReply(result.response.bodyText(), keys);
    ASSERT_TRUE(reply.json.has_value()) << c.what;
    EXPECT_EQ((*reply.json)["z"], Value(0)) << c.what;
    EXPECT_TRUE((*reply.json)["x"].stringValue().starts_with("请求数据无法解析")) << c.what;
    auto logged = channel.calls().back();
    // The reason need only occur somewhere in the logged text; the full text is printed when it
    // does not.
    EXPECT_NE(logged.readError.find(c.reason), std::string::npos) << c.what << ": " << logged.readError;
    EXPECT_EQ(logged.status, 400);
  }
  EXPECT_FALSE(channel.account("player01")->userName.empty());

  // Each endpoint refuses in its own envelope: the notice with code/msg, the reset with a/b,
  // and a form call with plain JSON.
  auto notice = post("Sdkmsg/getmsg", "garbage", "text/html");
  EXPECT_EQ((*decodeReply(notice.response.bodyText(), keys).json)["code"], Value(0));
  auto reset = post("Sdkhome/forgetpassword", "garbage", "text/html");
  EXPECT_EQ((*decodeReply(reset.response.bodyText(), keys).json)["a"], Value(0));
  // "%ZZ" is no percent escape, since Z is not a hex digit, so the form body cannot be read.
  auto sms = post("Sdkhome/yzm", "sj=%ZZ", "application/x-www-form-urlencoded");
  EXPECT_EQ(sms.response.status, 400);
  Value smsReply = Value::fromJSON(sms.response.bodyText()).valueOr(Value());
  EXPECT_EQ(smsReply["a"], Value(0));
  EXPECT_FALSE(smsReply["b"].stringValue().empty());
}

}  // namespace
}  // namespace channeltest

namespace channeltest {
namespace {

TEST(ChannelKeyTableTest, OnlyAnArrayOf64SingleCharactersIsATable) {
  corvtest::TempDir dir;
  auto table = [](std::vector<std::string> entries) {
    Value list = Value::array();
    for (auto& e : entries) list.push(e);
    return list;
  };
  std::vector<std::string> good(64, "k");
  // This character takes three bytes in UTF-8 but one 16-bit unit, so the good table also shows
  // that entries are measured in characters, not bytes.
  good[8] = "天";
  std::vector<std::string> wide = good;
  wide[3] = "ab";
  // A character above U+FFFF needs two UTF-16 units, while a key is a single char16_t. It sits in
  // the last entry, so the check has to reach the end of the table.
  std::vector<std::string> astral = good;
  astral[63] = "\xF0\x9F\x98\x80";  // outside the 16-bit range
  std::vector<std::string> empty = good;
  empty[0] = "";
  struct Case {
    const char* what;
    Value plist;
    bool ok;
  } cases[] = {
      {"64 characters", table(good), true},
      {"63 characters", table(std::vector<std::string>(63, "k")), false},
      {"two characters in one entry", table(wide), false},
      {"a character beyond 16 bits", table(astral), false},
      {"an empty entry", table(empty), false},
      {"a dictionary", Value{{"0", "k"}}, false},
  };
  for (const auto& c : cases) {
    auto path = dir.path() / "keys.plist";
    auto bytes = platform::PropertyList::write(c.plist, platform::PropertyListFormat::XML);
    ASSERT_TRUE(bytes.ok()) << c.what;
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before loadKeyTable opens it. Opening also truncates, so nothing of the previous case's
    // table remains under the shared name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto keys = sim::ChannelCodec::loadKeyTable(path);
    EXPECT_EQ(keys.ok(), c.ok) << c.what;
    if (keys.ok()) {
      // Only a loaded table is indexed; entry 8 is the one that differs from the rest, so this
      // shows that order and value survive loading.
      EXPECT_EQ((*keys)[8], u'天');
    }
  }
  // A file that does not exist comes back as a failed result, just like a malformed table.
  EXPECT_FALSE(sim::ChannelCodec::loadKeyTable(dir.path() / "missing.plist").ok());
}

}  // namespace
}  // namespace channeltest
