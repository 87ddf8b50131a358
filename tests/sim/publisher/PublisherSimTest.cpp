/*
 * Runs a simulated publisher server and talks to its login, order and game page paths over HTTP.
 * Each test drives the server through setters for refusals, faults and modes, then checks the
 * reply and the server's logs of calls and orders. The fixture's login and order build the forms,
 * and postJSON, post and send carry them out in turn. Logs and session numbers grow with each
 * request, so expected counts depend on the requests made earlier in the same test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "sim/publisher/PublisherSim.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Value;
using sim::PublisherLoginRefusal;
using sim::PublisherSim;
using sim::RouteFault;

// Encodes key and value separately, so an "&" or "=" inside a value cannot split the form. A space
// becomes %20, never "+".
std::string field(const std::string& key, const std::string& value) {
  return platform::percentEncode(key, platform::PercentEncodeSet::Unreserved) + "=" +
         platform::percentEncode(value, platform::PercentEncodeSet::Unreserved);
}

// GoogleTest creates a new fixture object for each test, so logs, scripts and session numbers
// start afresh.
class PublisherSimTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
  // that did not start.
  void SetUp() override { ASSERT_TRUE(publisher.start()); }

  platform::HttpResult send(platform::HttpRequest request) { return simtest::sendAndWait(std::move(request)); }

  platform::HttpResult post(const std::string& url, const std::string& body) {
    platform::HttpRequest request("POST", url);
    request.headers.add("Content-Type", "application/x-www-form-urlencoded");
    request.setBody(body);
    request.timeout = platform::seconds(10);
    return send(std::move(request));
  }

  // Problems are recorded without ending the test, and a body that does not parse comes back as a
  // default Value. The HTTP status is not checked; tests that care about it use post.
  Value postJSON(const std::string& url, const std::string& body) {
    auto result = post(url, body);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.response.mimeType(), "application/json");
    return Value::fromJSON(result.response.bodyText()).valueOr(Value());
  }

  // The query is a bare number without a key. The server logs it as rawQuery and repeats it as
  // appid in the game URL.
  std::string loginURL() const { return publisher.loginUrl() + "?10086"; }
  Value login(const std::string& uid = "player01", const std::string& token = "tk-1") {
    return postJSON(loginURL(), field("uid", uid) + "&" + field("token", token) +
                                    "&channel_code=9999&product_code=" + "key1001&source_type=ios&deviceid=");
  }
  // The extra text is appended as it is, so it must begin with "&" and already be encoded.
  std::string order(const std::string& txid, const std::string& extra = "") {
    return "amount=6.5&getamount=60&wareid=gems60&" + field("txid", txid) +
           "&deviceid=&roleid=r1&rolename=Hero&appid=10086&channelid=1&source_type=ios" + extra;
  }

  // Declared before the publisher so that the process exists when the server is built and is still
  // there when it is destroyed.
  corvtest::TestProcess app;
  PublisherSim publisher;
};

TEST_F(PublisherSimTest, LoginAnswersTheGamePageURLWithTheUidAndLogsWhatWasSent) {
  Value reply = login();
  EXPECT_EQ(reply["code"], Value(0));
  const std::string game = reply["data"].stringValue();
  // This is the first login, hence session s1.
  EXPECT_EQ(game, publisher.gameUrl() + "?uid=player01&session=s1&appid=10086");

  auto calls = publisher.calls(PublisherSim::kLoginPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rawQuery, "10086");
  EXPECT_EQ(calls[0].params["uid"], Value("player01"));
  EXPECT_EQ(calls[0].params["token"], Value("tk-1"));
  EXPECT_EQ(calls[0].params["channel_code"], Value("9999"));
  EXPECT_EQ(calls[0].params["product_code"], Value("key1001"));
  EXPECT_FALSE(calls[0].scripted);

  // A login without a token (or a uid) is refused without a game URL.
  Value refused = login("player01", "");
  EXPECT_EQ(refused["code"], Value(1001));
  EXPECT_FALSE(refused.contains("data"));

  // Told to, the endpoint answers with the bare URL text; autopay reaches the page.
  publisher.setPlainTextLogin(true);
  publisher.setAutoPay(true);
  auto plain = post(loginURL(), "uid=player02&token=tk-2");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.response.mimeType(), "text/html");
  // The session is s3 although only two logins succeeded: the refused one in between used up a
  // number as well.
  EXPECT_EQ(plain.response.bodyText(), publisher.gameUrl() + "?uid=player02&session=s3&appid=10086&autopay=1");
  // In plain text mode the log holds the reply as a string, not as an object with code and data.
  EXPECT_EQ(publisher.calls().back().reply, Value(plain.response.bodyText()));
}

// Each row makes two logins, one that meets the refusal and one that must succeed again.
TEST_F(PublisherSimTest, ScriptedLoginRefusalsAnswerTheNextLoginOnly) {
  struct Case {
    PublisherLoginRefusal refusal;
    // Not enough by itself to spot a refusal: two of the rows answer 0 and differ only in the URL
    // they hand out.
    int code;
    bool hasData;
    const char* inURL;     // in the payload URL, "" for none
    const char* notInURL;  // must not be in it
  } cases[] = {
      {PublisherLoginRefusal::CodeWithGameURL, 1, true, "uid=player01", ""},
      {PublisherLoginRefusal::NoGameURL, 1, false, "", ""},
      {PublisherLoginRefusal::GameURLWithoutUid, 0, true, "?session=", "uid="},
      {PublisherLoginRefusal::CloseNotice, 0, true, "&CorvClosesuitCement=停服维护中", ""},
  };
  for (const auto& c : cases) {
    // The text matters for the close notice only and reappears in that row's URL; the others pass
    // an empty one.
    publisher.refuseLogin(c.refusal, 1, c.refusal == PublisherLoginRefusal::CloseNotice ? "停服维护中" : "");
    Value reply = login();
    SCOPED_TRACE(reply.toJSON());
    EXPECT_EQ(reply["code"], Value(c.code));
    EXPECT_EQ(reply.contains("data"), c.hasData);
    const std::string url = reply["data"].stringValue();
    if (*c.inURL) {
      EXPECT_NE(url.find(c.inURL), std::string::npos);
    }
    // An empty string is found at position 0 of any text, so without this guard the three rows
    // that have nothing to exclude would fail.
    if (*c.notInURL) {
      EXPECT_EQ(url.find(c.notInURL), std::string::npos);
    }
    EXPECT_TRUE(publisher.calls().back().scripted);
    EXPECT_EQ(login()["code"], Value(0)) << "the refusal was for one login";
  }

  // A count of -1 keeps the refusal in place until clearRefusals, as the two logins in a row show.
  publisher.refuseLogin(PublisherLoginRefusal::NoGameURL, -1);
  EXPECT_EQ(login()["code"], Value(1));
  EXPECT_EQ(login()["code"], Value(1));
  publisher.clearRefusals();
  EXPECT_EQ(login()["code"], Value(0));
}

TEST_F(PublisherSimTest, OrdersAreRecordedWithTheirFieldsDecodedAndCanBeRefused) {
  // Holds the characters with a meaning in a form (&, =, +, %), a space and non-ASCII text, to
  // show that encoding and decoding cancel out.
  const std::string tricky = "a&b=c+d 中文%";
  Value reply = postJSON(publisher.orderUrl(), order("G-1", "&" + field("userdata", tricky)));
  EXPECT_EQ(reply["code"], Value(0));
  auto orders = publisher.orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(reply["data"]["orderid"], Value(orders[0].orderId));
  EXPECT_EQ(orders[0].params["txid"], Value("G-1"));
  EXPECT_EQ(orders[0].params["amount"], Value("6.5"));
  EXPECT_EQ(orders[0].params["getamount"], Value("60"));
  EXPECT_EQ(orders[0].params["userdata"], Value(tricky));

  // A form client's "+" is a space.
  postJSON(publisher.orderUrl(), order("G-2", "&rolename=Big+Hero"));
  // The form now has rolename twice, first Hero from order and then Big+Hero. The later one wins.
  EXPECT_EQ(publisher.orders().back().params["rolename"], Value("Big Hero"));

  // Applies to the next order only: G-3 gets code 7, while the order after it is already judged on
  // its own and fails for its missing txid.
  publisher.refuseOrder(7, "余额不足");
  Value refused = postJSON(publisher.orderUrl(), order("G-3"));
  EXPECT_EQ(refused, Value({{"code", 7}, {"msg", "余额不足"}}));
  EXPECT_EQ(postJSON(publisher.orderUrl(), "amount=6")["code"], Value(1002)) << "no txid";
  EXPECT_EQ(postJSON(publisher.orderUrl(), order("G-4"))["code"], Value(0));
  // G-1, G-2 and G-4 are recorded as orders. The call log also counts the two refused ones, which
  // makes 5.
  EXPECT_EQ(publisher.orders().size(), 3u);
  EXPECT_EQ(publisher.calls(PublisherSim::kOrderPath).size(), 5u);
}

// %ZZ is no valid escape, so the form cannot be decoded. Unlike the gateway simulator, this server
// reports that in the HTTP status as well as in code.
TEST_F(PublisherSimTest, UnreadableFormsAreRefusedAndLogged) {
  auto result = post(publisher.orderUrl(), "txid=%ZZ&amount=6");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.response.status, 400);
  Value reply = Value::fromJSON(result.response.bodyText()).valueOr(Value());
  EXPECT_EQ(reply["code"], Value(400));
  auto calls = publisher.calls(PublisherSim::kOrderPath);
  ASSERT_EQ(calls.size(), 1u);
  // The call is logged with the reason it could not be read, but no order comes of it.
  EXPECT_FALSE(calls[0].readError.empty());
  EXPECT_TRUE(publisher.orders().empty());
}

TEST_F(PublisherSimTest, FaultsAnswerInsteadOfTheEndpointAndStayOutOfTheCallLog) {
  publisher.fault(PublisherSim::kLoginPath, RouteFault::withStatus(502, "bad gateway"));
  auto failed = post(loginURL(), "uid=player01&token=tk");
  EXPECT_EQ(failed.response.status, 502);
  publisher.fault(PublisherSim::kOrderPath, RouteFault::malformed("<html>oops"));
  EXPECT_EQ(post(publisher.orderUrl(), order("G-1")).response.bodyText(), "<html>oops");
  publisher.fault(PublisherSim::kGamePath, RouteFault::dropped());
  // A dropped connection gives no response at all, so the result itself is an error.
  EXPECT_FALSE(send(platform::HttpRequest("GET", publisher.gameUrl())).ok());

  EXPECT_TRUE(publisher.calls().empty());
  EXPECT_TRUE(publisher.orders().empty());
  // Requests are counted below the level of the endpoints, so the three faulted ones show up here
  // although both logs are empty.
  EXPECT_EQ(publisher.requestCount(), 3u);

  publisher.clearFault(PublisherSim::kLoginPath);
  // With its fault cleared, the login path serves calls normally again.
  EXPECT_EQ(login()["code"], Value(0));
}

// Searches the page's source text without running its script, so it proves that the keys are
// spelled as expected, not that the messages are sent.
TEST_F(PublisherSimTest, ServesTheSampleGamePageThatPostsBothMessagesWithTheKeysTheShellReads) {
  auto page = send(platform::HttpRequest("GET", publisher.gameUrl() + "?uid=player01"));
  ASSERT_TRUE(page.ok());
  ASSERT_EQ(page.response.status, 200) << page.response.bodyText();
  EXPECT_EQ(page.response.mimeType(), "text/html");
  const std::string html = page.response.bodyText();
  EXPECT_NE(html.find("window.webkit.messageHandlers"), std::string::npos);
  EXPECT_NE(html.find("postMessage(text)"), std::string::npos);
  // The names are looked for with their single quotes, and the keys further down with a colon, as
  // they stand in a script's object literal. Changing the quoting style in the page would fail
  // this test.
  for (const char* key : {"'CorvSDKEvent'", "'CorvSDKPay'", "'createRole'", "'enterGame'", "'levelUp'"})
    EXPECT_NE(html.find(key), std::string::npos) << key;
  // Every key the shell reads from the two messages.
  for (const char* key : {"eventName:", "roleid:", "rolename:", "rolelevel:", "rolevip:", "serverid:", "servername:",
                          "roleCreatTime:", "userdata:", "rolesex:", "rolepower:", "roleLevelupTime:", "attach:",
                          "money:", "productid:", "productname:", "productdesc:", "callbackurl:", "sign:"})
    EXPECT_NE(html.find(key), std::string::npos) << key;

  EXPECT_EQ(publisher.serverEntries(), Value({{"publisher.order", publisher.orderUrl()}}));
  EXPECT_EQ(publisher.orderUrl(), publisher.baseURL() + "/BtCreateOrder.php");
}

}  // namespace
