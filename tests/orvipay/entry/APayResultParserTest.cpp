/*
 * Feeds literal queries and result dictionaries to the static functions of APayResultParser and
 * compares what comes out, with no host or stored settings involved. resultFromQuery turns the
 * query of a return URL, in JSON or text form, into a dictionary of status, memo and result. The
 * result text in it is then searched by valueFromResult, which must be told whether values are
 * quoted, and by processTradeToken. urlPayResult reshapes such a dictionary for url payments and
 * picks the return URL.
 */
#include "orvipay/entry/APayResultParser.h"

#include <gtest/gtest.h>

#include "platform/foundation/PercentEncoding.h"

using namespace orvipay;

namespace {

using platform::Value;

// Escapes everything but unreserved characters, so an "&", quote or brace inside the text can't be
// taken for part of the query's own syntax.
std::string escaped(std::string_view text) {
  return platform::percentEncode(text, platform::PercentEncodeSet::Unreserved);
}

TEST(APayResultParserTest, ReadsBothFormsOfTheReturnQuery) {
  const std::string quoted = R"(out_trade_no="N1"&trade_token="TT1"&success="true")";
  struct Case {
    const char* name;
    std::optional<std::string> rawQuery;
    Value expected;
  };
  // The JSON form is read only through a memo object at the top level; a status anywhere else
  // gives an empty dictionary. ResultStatus comes out as resultStatus and keeps its type, so 9000
  // stays a number and "6001" stays text. In the text form a value ends at a brace followed by ";"
  // or by the end: "result={a}b};memo={m}" gives "a}b", while "memo={open;result={r}" has no such
  // brace before its last character and gives "open;result={r".
  const Case cases[] = {
      {"JSON, memo object",
       escaped(R"({"memo":{"ResultStatus":9000,"memo":"","result":"out_trade_no=\"N1\""},"requestType":"SafePay"})"),
       Value{{"resultStatus", 9000}, {"memo", ""}, {"result", "out_trade_no=\"N1\""}}},
      {"JSON, status as text", escaped(R"({"memo":{"ResultStatus":"6001","memo":"用户取消"}})"),
       Value{{"resultStatus", "6001"}, {"memo", "用户取消"}}},
      {"JSON, memo is text", escaped(R"({"memo":"9000"})"), Value::dictionary()},
      {"JSON, no memo", escaped(R"({"ResultStatus":"9000"})"), Value::dictionary()},
      {"JSON, top level is an array", escaped(R"([{"memo":{"ResultStatus":"9000"}}])"), Value::dictionary()},
      {"text", escaped("resultStatus={9000};memo={ok};result={" + quoted + "}"),
       Value{{"resultStatus", "9000"}, {"memo", "ok"}, {"result", quoted}}},
      {"text, an empty value gives nothing and keeps what follows",
       escaped("resultStatus={9000};memo={};result={" + quoted + "}"),
       Value{{"resultStatus", "9000"}, {"result", quoted}}},
      {"text, empty result", escaped("resultStatus={6001};memo={用户取消};result={}"),
       Value{{"resultStatus", "6001"}, {"memo", "用户取消"}}},
      {"text, a value of one closing brace", escaped("memo={}};result={r}"), Value{{"memo", "}"}, {"result", "r"}}},
      {"text, capitalised status key", escaped("ResultStatus={4000};memo={x}"),
       Value{{"resultStatus", "4000"}, {"memo", "x"}}},
      {"text, braces inside a value", escaped("result={a}b};memo={m}"), Value{{"result", "a}b"}, {"memo", "m"}}},
      {"text, later key wins", escaped("memo={1};memo={2}"), Value{{"memo", "2"}}},
      {"text, unclosed value", escaped("memo={open;result={r}"), Value{{"memo", "open;result={r"}}},
      {"text, a value stays on its line", escaped("memo={a\vb};resultStatus={9000}"), Value{{"resultStatus", "9000"}}},
      {"text, a line end closing the text", escaped("resultStatus={9000}\u2028"), Value{{"resultStatus", "9000"}}},
      {"text, CR LF closing the text", escaped("resultStatus={9000}\r\n"), Value{{"resultStatus", "9000"}}},
      {"neither", "hello", Value::dictionary()},
      {"invalid escape", "%ZZresultStatus%3D%7B9000%7D", Value::dictionary()},
      {"no query", std::nullopt, Value::dictionary()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(APayResultParser::resultFromQuery(c.rawQuery, false), c.expected);
  }
}

TEST(APayResultParserTest, TakesTheDecodedReturnUrlOfARailwayOrder) {
  // The status part is escaped as a whole while the separators around return_url are plain, so
  // return_url stands as a parameter of its own. It appears twice, and the first one has to win
  // over "x".
  const std::string raw = "resultStatus%3D%7B9000%7D&return_url=https%3A%2F%2Fr.example%2Fdone%3Fa%3D1&return_url=x";
  Value result = APayResultParser::resultFromQuery(raw, true);
  EXPECT_EQ(result["return_url"], Value("https://r.example/done?a=1"));
  // Without the railway flag the same query yields no return_url.
  EXPECT_FALSE(APayResultParser::resultFromQuery(raw, false).contains("return_url"));
  // A value that can't be decoded leaves the key out instead of passing the raw text on.
  EXPECT_FALSE(APayResultParser::resultFromQuery("return_url=%ZZ", true).contains("return_url"));
}

TEST(APayResultParserTest, LooksUpKeysInBothResultModels) {
  // trade_token_old comes first on purpose: a search for the bare key name as a prefix would stop
  // there and return "X" instead of "TT".
  const std::string quoted = R"(trade_token_old="X"&trade_token="TT"&success="true")";
  const std::string bare = "trade_token_old=X&trade_token=TT&success=true";
  EXPECT_TRUE(APayResultParser::isNewModelResult(quoted));
  EXPECT_FALSE(APayResultParser::isNewModelResult(bare));
  EXPECT_FALSE(APayResultParser::isNewModelResult("no pairs"));
  struct Case {
    std::string result, key;
    std::optional<std::string> value;
  };
  // An empty value counts as absent: "trade_token=&trade_token=TT" goes on to the second pair and
  // gives "TT", and "trade_token=" alone gives nothing rather than empty text.
  const Case cases[] = {
      {quoted, "trade_token", "TT"},  // not the longer key that begins the same way
      {bare, "trade_token", "TT"},
      {bare, "success", "true"},
      {"trade_token=&trade_token=TT", "trade_token", "TT"},
      {"trade_token=", "trade_token", std::nullopt},
      {bare, "missing", std::nullopt},
      {"", "trade_token", std::nullopt},
  };
  // The model flag is derived from each text, so a wrong verdict from isNewModelResult makes the
  // lookup fail here too.
  for (const Case& c : cases)
    EXPECT_EQ(APayResultParser::valueFromResult(c.result, c.key, APayResultParser::isNewModelResult(c.result)),
              c.value)
        << c.result << " / " << c.key;
  EXPECT_EQ(APayResultParser::processTradeToken(Value{{"result", quoted}}), "TT");
  EXPECT_EQ(APayResultParser::processTradeToken(Value{{"result", ""}}), std::nullopt);
  // A result that is not text, here the number 5, gives no token instead of being converted.
  EXPECT_EQ(APayResultParser::processTradeToken(Value{{"result", 5}}), std::nullopt);
}

TEST(APayResultParserTest, ShapesUrlPayResults) {
  struct Case {
    const char* name;
    Value result;
    std::string storedReturn, storedSuccess;
    Value expected;
  };
  // Builds the expected dictionary; only the return URL and the code vary, the flag is "1" in
  // every row.
  auto urlPay = [](std::string returnUrl, std::string code) {
    return Value{{"isProcessUrlPay", "1"}, {"returnUrl", returnUrl}, {"resultCode", code}};
  };
  const Case cases[] = {
      {"call_back_url, quoted", Value{{"resultStatus", "9000"}, {"result", R"(a="1"&call_back_url="https://c.example/x")"}},
       "", "", urlPay("https://c.example/x", "9000")},
      {"call_back_url, bare and escaped", Value{{"resultStatus", "9000"}, {"result", "call_back_url=https%3A%2F%2Fc.example"}},
       "", "", urlPay("https://c.example", "9000")},
      {"stored return URL", Value{{"resultStatus", "6001"}}, "https%3A%2F%2Fr.example", "",
       urlPay("https://r.example", "6001")},
      {"stored return URL escaped twice", Value{{"resultStatus", "6001"}}, "http%253A%252F%252Fr.example", "",
       urlPay("http://r.example", "6001")},
      {"success page", Value{{"resultStatus", "9000"}}, "", "https://s.example/ok", urlPay("https://s.example/ok", "9000")},
      {"success page only on success", Value{{"resultStatus", "4000"}}, "", "https://s.example/ok", urlPay("", "4000")},
      {"no status", Value::dictionary(), "", "", urlPay("", "6001")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(APayResultParser::urlPayResult(c.result, c.storedReturn, c.storedSuccess), c.expected) << c.name;
}

}  // namespace
