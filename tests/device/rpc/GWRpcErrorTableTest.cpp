// How every kind of gateway reply ends for a synchronous caller: a result, or a
// GWRpcException with the gateway's code and texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "GWRpcTestGateway.h"
#include "device/rpc/GWClass.h"
#include "device/rpc/GWRpcClient.h"
#include "device/rpc/GWRpcOperation.h"

using namespace device;

namespace {

// A row with `code` set expects a GWRpcException and has `reason` and `description` compared; a
// row without one expects a return and has only `resultJSON` compared. The code has to be optional
// because 0 is itself an expected failure code, as in the HTTP 500 row.
struct ReplyCase {
  const char* name;
  int status;
  std::string body;
  std::string returnType;
  // Handed on as the last member of GWRpcMethod. The row whose result will not decode is the one
  // that sets it.
  const GWClass* elementClass;
  // Success: the result's JSON (missing for none). Failure: code, reason, description.
  std::optional<int> code;
  // Compared with the text under kFailureReasonKey in the exception's userInfo, not with
  // `e.reason()`, which carries `description`.
  std::string reason;
  std::string description;
  std::optional<std::string> resultJSON;
};

class GWRpcErrorTableTest : public RpcGatewayTest {};

// The rows also fix which check wins. HTTP 500 fails although its body says 1000, so the HTTP
// status is judged before the body. On a gateway refusal the description is the tips, else the
// memo, else the status number: 3001 gives its tips, 3002 with empty tips gives "sign bad", and
// 4001 with neither gives "4001". A reply without any status counts as status 0.
TEST_F(GWRpcErrorTableTest, RepliesEndAsResultsOrCodedExceptions) {
  const std::string text = "@\"NSString\"";
  // In the second row the status is text and still counts as success, and the result 7 comes back
  // as the number 7 although the return type names a text class.
  const ReplyCase cases[] = {
      {"success", 200, R"({"resultStatus":1000,"result":"fine"})", text, nullptr, {}, "", "", "\"fine\""},
      {"status as text", 200, R"({"resultStatus":"1000","result":7})", text, nullptr, {}, "", "", "7"},
      {"no result", 200, R"({"resultStatus":1000})", text, nullptr, {}, "", "", std::nullopt},
      {"no return type", 200, R"({"resultStatus":1000,"result":"x"})", "", nullptr, {}, "", "", std::nullopt},
      {"http 500", 500, R"({"resultStatus":1000})", text, nullptr, 0, "服务器返回的 HTTP 状态码: 500",
       "系统错误，请稍候再试。", std::nullopt},
      {"http 404 empty", 404, "", text, nullptr, 0, "服务器返回的 HTTP 状态码: 404", "系统错误，请稍候再试。", std::nullopt},
      {"empty body", 200, "", text, nullptr, 1, "服务端返回的数据为空。", "服务端返回的数据为空。", std::nullopt},
      {"not json", 200, "<html>busy</html>", text, nullptr, 2, "The response string: <html>busy</html>",
       "服务端返回的数据格式不正确。", std::nullopt},
      {"top-level list", 200, "[1000]", text, nullptr, 2, "The response string: [1000]", "服务端返回的数据格式不正确。", std::nullopt},
      {"top-level number", 200, "1000", text, nullptr, 2, "The response string: 1000", "服务端返回的数据格式不正确。", std::nullopt},
      {"result will not decode", 200, R"({"resultStatus":1000,"result":[1]})", "NSDictionary",
       &GWClass::textClass(), 3, "The parameter 'object' MUST be a subclass of NSDictionary.", "反序列化对象出错", std::nullopt},
      {"gateway tips", 200, R"({"resultStatus":3001,"memo":"sign bad","tips":"请重试"})", text, nullptr, 3001,
       "sign bad", "请重试", std::nullopt},
      {"gateway memo only", 200, R"({"resultStatus":"3002","memo":"sign bad","tips":""})", text, nullptr, 3002,
       "sign bad", "sign bad", std::nullopt},
      {"gateway bare status", 200, R"({"resultStatus":4001})", text, nullptr, 4001, "", "4001", std::nullopt},
      {"no status", 200, R"({"result":"x"})", text, nullptr, 0, "", "0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the handler before the call, so each row meets its own reply and HTTP status.
    answerJSON(c.body, c.status);
    GWRpcMethod method{"test.table", nullptr, c.returnType, c.elementClass};
    try {
      GWValue result = GWRpcClient::defaultClient().executeMethod(method, GWValue::List{});
      // The streamed message is evaluated only when the assertion fails, which is when `c.code`
      // holds a value to dereference.
      ASSERT_FALSE(c.code.has_value()) << "expected code " << *c.code;
      if (!c.resultJSON) {
        // Reached both by a reply without a result and by a method without a return type, whose
        // result "x" is dropped.
        EXPECT_TRUE(result.isMissing());
      } else {
        ASSERT_NE(result.plain(), nullptr);
        EXPECT_EQ(result.plain()->toJSON(), *c.resultJSON);
      }
    } catch (const GWRpcException& e) {
      ASSERT_TRUE(c.code.has_value()) << "raised " << e.code() << " " << e.reason();
      EXPECT_EQ(e.name(), "GWRpcException");
      EXPECT_EQ(e.code(), *c.code);
      EXPECT_EQ(e.reason(), c.description);
      EXPECT_EQ(e.userInfo()[GWRpcError::kFailureReasonKey].stringValue(), c.reason);
      EXPECT_EQ(e.userInfo()[GWRpcError::kDescriptionKey].stringValue(), c.description);
      // These failures come from judging a reply that did arrive, so no underlying network error
      // is attached.
      EXPECT_EQ(e.cause(), nullptr);
      // The exception keeps its operation, through which a caller can still reach the method and
      // the reply.
      ASSERT_NE(e.operation(), nullptr);
      EXPECT_EQ(e.operation()->method().operationType, "test.table");
    }
  }
}

// ASCII text as UTF-16LE bytes.
std::string utf16le(std::string_view ascii) {
  std::string out;
  // Appends the low byte, then a zero high byte, so "{" becomes 7B 00. This holds for ASCII only,
  // where one char is one UTF-16 unit.
  for (char c : ascii) out += {c, '\0'};
  return out;
}

// Two different failures are told apart here. Bytes that decode in the named charset but do not
// parse as JSON give code 2 and keep the decoded text; bytes that cannot be decoded at all give
// code 1 and leave no text. A perfectly good JSON body therefore still fails with 1 when its
// charset is unknown.
TEST_F(GWRpcErrorTableTest, AReplyIsReadInTheCharsetItsResponseNames) {
  struct CharsetCase {
    const char* name;
    std::string contentType;
    std::string body;
    std::optional<int> code;          // none: the call succeeds
    std::optional<std::string> text;  // the reply's text
  };
  const std::string ok = R"({"resultStatus":1000,"result":"fine"})";
  // The body is parsed from its bytes, so only UTF-8 parses; the others fail with their text.
  const CharsetCase cases[] = {
      {"none named: UTF-8", "application/json", ok, {}, ok},
      {"UTF-8 named", "application/json; charset=UTF-8", ok, {}, ok},
      {"GBK", "application/json; charset=GBK", "{\"memo\":\"\xc7\xa9\xc3\xfb\xb4\xed\xce\xf3\"}", 2,
       "{\"memo\":\"签名错误\"}"},
      {"ISO-8859-1", "text/plain;charset=iso-8859-1", "{\"memo\":\"caf\xe9\"}", 2, "{\"memo\":\"café\"}"},
      {"quoted, with a parameter after it", "application/json; charset=\"UTF-16LE\"; q=1", utf16le(R"({"a":1})"), 2,
       R"({"a":1})"},
      {"a charset this client cannot decode", "application/json; charset=x-corv-unknown", ok, 1, std::nullopt},
      {"UTF-8 named, other bytes", "application/json; charset=utf-8", "{\"memo\":\"caf\xe9\"}", 1, std::nullopt},
      {"US-ASCII named, a byte above 127", "application/json; charset=us-ascii", "{\"memo\":\"caf\xe9\"}", 1,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimResponse response = sim::SimResponse::text(c.body);
    response.contentType = c.contentType;
    // The handler owns a copy of the response, because the server runs it later, outside this
    // statement.
    answer([response](const sim::SimRequest&) { return response; });
    try {
      GWValue result = GWRpcClient::defaultClient().executeMethod(textMethod("test.charset"), GWValue::List{});
      ASSERT_FALSE(c.code.has_value()) << "expected code " << *c.code;
      ASSERT_NE(result.plain(), nullptr);
      EXPECT_EQ(result.plain()->toJSON(), "\"fine\"");
    } catch (const GWRpcException& e) {
      ASSERT_TRUE(c.code.has_value()) << "raised " << e.code() << " " << e.reason();
      EXPECT_EQ(e.code(), *c.code);
      ASSERT_NE(e.operation(), nullptr);
      // Compares two optionals, so a row without text demands that the operation has none, not
      // that it is empty.
      EXPECT_EQ(e.operation()->responseString(), c.text);
      if (c.text) {
        // The failure reason quotes the decoded reply behind a fixed prefix, so for the ISO-8859-1
        // row it ends in the UTF-8 text with "café".
        EXPECT_EQ(e.userInfo()[GWRpcError::kFailureReasonKey].stringValue(), "The response string: " + *c.text);
      }
    }
  }
}

// A caller may need fields beyond memo and tips, so the whole parsed reply must stay reachable
// through the exception's operation even though the call was refused.
TEST_F(GWRpcErrorTableTest, AGatewayRefusalKeepsTheParsedReply) {
  answerJSON(R"({"resultStatus":2000,"memo":"m","extra":"kept"})");
  try {
    GWRpcClient::defaultClient().executeMethod(textMethod("test.refused"), GWValue::List{});
    FAIL() << "no exception";
  } catch (const GWRpcException& e) {
    EXPECT_EQ(e.code(), 2000);
    auto reply = e.operation()->responseJSON();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ((*reply)["extra"].stringValue(), "kept");
  }
}

// An HTTP error such as 500 also ends with code 0; what marks a transport failure is its own text
// and the non-null cause.
TEST_F(GWRpcErrorTableTest, TransportFailuresAreCodeZeroWithTheirCause) {
  sim::SimServer closed;
  ASSERT_TRUE(closed.start());
  // Running a server briefly yields a well-formed local address, and stopping it leaves nobody
  // listening there, so a connection to it is refused.
  std::string refusedURL = closed.url("/mgw.htm");
  closed.stop();

  struct TransportCase {
    const char* name;
    std::function<void()> arrange;
  };
  const TransportCase cases[] = {
      {"dropped connection", [&] { server.setFault("*", "/*", sim::RouteFault::dropped()); }},
      {"refused connection", [&] { GWRpcClient::defaultClient().configForScope(0)->gatewayURL = refusedURL; }},
      {"no gateway configured", [&] { GWRpcClient::defaultClient().configForScope(0)->gatewayURL.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fault and the gateway URL outlive a row, so both are restored before `arrange` breaks
    // one thing. Otherwise the dropped connection of the first row would also decide the later
    // ones.
    server.clearFaults();
    configureClient();
    c.arrange();
    try {
      GWRpcClient::defaultClient().executeMethod(textMethod("test.transport"), GWValue::List{});
      // Records the failure without leaving the test, unlike FAIL, so the remaining rows still
      // run.
      ADD_FAILURE() << "no exception";
    } catch (const GWRpcException& e) {
      EXPECT_EQ(e.code(), 0);
      EXPECT_EQ(e.reason(), "网络无法连接");
      EXPECT_EQ(e.userInfo()[GWRpcError::kFailureReasonKey].stringValue(), "网络无法连接");
      ASSERT_NE(e.cause(), nullptr);
      EXPECT_EQ(e.cause()->domain, "NSURLErrorDomain");
      // A cancelled call has a code of its own in the cause, and a lost connection must not be
      // mistaken for one.
      EXPECT_NE(e.cause()->code, GWRpcError::kCancelledCode);
    }
  }
}

// The 304 is not treated as an HTTP error, which would give code 0 as the empty 404 does. With no
// stored reply to put in its place, the empty body is judged like an empty 200 and gives code 1.
TEST_F(GWRpcErrorTableTest, A304WithNothingCachedIsAnEmptyReply) {
  answer([](const sim::SimRequest&) { return sim::SimResponse::text("", 304); });
  try {
    GWRpcClient::defaultClient().executeMethod(textMethod("test.uncached"), GWValue::List{});
    FAIL() << "no exception";
  } catch (const GWRpcException& e) {
    EXPECT_EQ(e.code(), 1);
    EXPECT_EQ(e.reason(), "服务端返回的数据为空。");
  }
}

}  // namespace
