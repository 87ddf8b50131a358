/*
 * Covers parsing, resolving and building URLs, together with the percent encoding and query string
 * helpers used on their parts. A URL is parsed strictly and keeps its text as written, so text
 * with spaces or Chinese characters has to pass through percentEncode() before URL::parse()
 * accepts it. Query helpers split raw text without decoding it, and formURLEncode() goes the other
 * way, from a Value to an escaped body. The tests are independent and share just the constant for
 * an absent component.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"

using namespace platform;

namespace {
using Opt = std::optional<std::string>;
const Opt none = std::nullopt;
}  // namespace

TEST(URL, ParsesComponentsAsWritten) {
  // The expected parts are listed as scheme, user, password, host, port, path, query and fragment.
  // An IPv6 host is stored without its brackets.
  struct Case {
    const char* text;
    URLComponents want;
  };
  const Case cases[] = {
      {"https://user:pw@Example.COM:8443/a/b.html?x=1&y=2#top",
       {"https", "user", "pw", "Example.COM", 8443, "/a/b.html", "x=1&y=2", "top"}},
      // Return schemes and hosts are compared as written, so their case must survive.
      {"VorlixOrviPayScheme42://safepay?%7B%22memo%22%7D", {"VorlixOrviPayScheme42", none, none, "safepay", {}, "", "%7B%22memo%22%7D", none}},
      // The box app hands name and password over inside the host.
      {"VorlixOrviPayScheme42://VOR_QUICK&player1&secret", {"VorlixOrviPayScheme42", none, none, "VOR_QUICK&player1&secret", {}, "", none, none}},
      {"http://[::1]:8080/p", {"http", none, none, "::1", 8080, "/p", none, none}},
      {"http://[2001:db8::7]", {"http", none, none, "2001:db8::7", {}, "", none, none}},
      {"file:///tmp/x", {"file", none, none, "", {}, "/tmp/x", none, none}},
      {"http://h:/p", {"http", none, none, "h", {}, "/p", none, none}},
      {"http://h/?", {"http", none, none, "h", {}, "/", "", none}},
      {"http://h#", {"http", none, none, "h", {}, "", none, ""}},
      {"about:blank", {"about", none, none, none, {}, "blank", none, none}},
      {"sdklite://h5quit", {"sdklite", none, none, "h5quit", {}, "", none, none}},
      {"/relative/path?q", {"", none, none, none, {}, "/relative/path", "q", none}},
      {"g;x=1/../y", {"", none, none, none, {}, "g;x=1/../y", none, none}},
      // Brackets outside the host are kept for page URLs that carry them in the query.
      {"http://h/p?a[0]=1", {"http", none, none, "h", {}, "/p", "a[0]=1", none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = URL::parse(c.text);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->components(), c.want);
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->isAbsolute(), !c.want.scheme.empty());
  }
}

TEST(URL, RefusesTextThatIsNotAURL) {
  // Empty text is refused here, although resolve() accepts it as a reference to the base itself.
  const char* bad[] = {
      "",
      "http://h/a b",             // space
      "http://h/中文",            // not escaped
      "http://h/%zz",             // invalid escape
      "http://h/%4",              // truncated escape
      "http://h/p#a#b",           // second '#'
      "http://h:port/",           // port not a number
      "http://h:70000/",          // port out of range
      "http://[::1/",             // unclosed IPv6
      "http://[zz::1]/",          // not hex
      "http://[::1]x/",           // junk after IPv6
      "http://a[b]/",             // bracket in a plain host
      "http://h/\"q\"",           // quote
      "http://h/{x}",             // brace
      "http://h/\x01",            // control character
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto url = URL::parse(text);
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error().domain, ErrorDomain::kFormat);
    EXPECT_EQ(url.error().code, static_cast<int>(ErrorCode::Malformed));
    EXPECT_FALSE(url.error().description.empty());
  }
}

TEST(URL, ResolvesReferencesAgainstABase) {
  // The reference resolution examples of RFC 3986, section 5.4.
  auto base = URL::parse("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  // Dot segments are removed during resolution, and any ".." beyond the root is discarded:
  // "../../../g" has one too many and still gives "/g". "//g" takes over the scheme alone.
  const std::pair<const char*, const char*> cases[] = {
      {"g", "http://a/b/c/g"},           {"./g", "http://a/b/c/g"},        {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},              {"//g", "http://g"},              {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},       {"#s", "http://a/b/c/d;p?q#s"},   {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},         {"", "http://a/b/c/d;p?q"},       {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},           {"..", "http://a/b/"},            {"../g", "http://a/b/g"},
      {"../..", "http://a/"},            {"../../g", "http://a/g"},        {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},            {"/../g", "http://a/g"},          {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},       {"./../g", "http://a/b/g"},       {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},     {"g/../h", "http://a/b/c/h"},     {"g;x=1/../y", "http://a/b/c/y"},
      {"https://Other/x", "https://Other/x"},
  };
  for (const auto& [ref, want] : cases) {
    SCOPED_TRACE(ref);
    auto url = base->resolve(ref);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->absoluteString(), want);
  }
  // A relative reference parses well enough by itself; it is using it as a base that fails, since
  // it has no scheme to pass on.
  auto relative = URL::parse("a/b");
  ASSERT_TRUE(relative);
  auto resolved = URL::parse("g", *relative);
  ASSERT_FALSE(resolved);
  EXPECT_EQ(resolved.error(), formatError(ErrorCode::BadArgument, "base URL is not absolute"));
}

TEST(URL, BuildsFromComponentsOnlyWhenTheyReadBack) {
  URLComponents parts{"https", "u", "p", "Host.Example", 8443, "/x y", "a=1", "f"};
  EXPECT_FALSE(URL::fromComponents(parts));  // the space must be escaped by the caller
  // Given as "%20" the space is legal and is copied unchanged, not escaped a second time.
  parts.path = "/x%20y";
  auto url = URL::fromComponents(parts);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->absoluteString(), "https://u:p@Host.Example:8443/x%20y?a=1#f");

  // The brackets are added when the text is built, or the colons of the address would be confused
  // with the one before the port. Port 80 is written out although it is the default for http.
  URLComponents ipv6{"http", none, none, "::1", 80, "/", none, none};
  url = URL::fromComponents(ipv6);
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->absoluteString(), "http://[::1]:80/");

  URLComponents slashInHost{"http", none, none, "a/b", {}, "", none, none};
  EXPECT_FALSE(URL::fromComponents(slashInHost));
  URLComponents relativePathAfterHost{"http", none, none, "h", {}, "p", none, none};
  EXPECT_FALSE(URL::fromComponents(relativePathAfterHost));
}

TEST(PercentEncoding, EachVariantLeavesItsOwnSet) {
  const std::string text = "a Z09-_.~!*'();:@&=+$,/?%#[]\"<>{}|\\^`中";
  // The sets differ in the punctuation they leave alone. URLLegal escapes "%", "#" and the square
  // brackets, which the KeepingEscapes variant leaves; FormField keeps just "/" and "?" beyond the
  // unreserved characters, and Unreserved escapes those two as well. The Chinese character becomes
  // one escape for each of its three UTF-8 bytes.
  EXPECT_EQ(percentEncode(text, PercentEncodeSet::URLLegal),
            "a%20Z09-_.~!*'();:@&=+$,/?%25%23%5B%5D%22%3C%3E%7B%7D%7C%5C%5E%60%E4%B8%AD");
  EXPECT_EQ(percentEncode(text, PercentEncodeSet::URLLegalKeepingEscapes),
            "a%20Z09-_.~!*'();:@&=+$,/?%#[]%22%3C%3E%7B%7D%7C%5C%5E%60%E4%B8%AD");
  EXPECT_EQ(percentEncode(text, PercentEncodeSet::FormField),
            "a%20Z09-_.~%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C/?%25%23%5B%5D%22%3C%3E%7B%7D%7C%5C%5E%60%E4%B8%AD");
  EXPECT_EQ(percentEncode(text, PercentEncodeSet::Unreserved),
            "a%20Z09-_.~%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%22%3C%3E%7B%7D%7C%5C%5E%60%E4%B8%AD");
  // The page loader's form keeps a URL that is already escaped, fragment and all, and
  // makes one with spaces and Chinese text loadable.
  const std::string escaped = "http://h/p?q=%E4%B8%AD&r=[1]#frag";
  EXPECT_EQ(percentEncode(escaped, PercentEncodeSet::URLLegalKeepingEscapes), escaped);
  // Parsing the unescaped text would fail on the space and the Chinese characters, so the order of
  // the two calls matters.
  auto loadable = URL::parse(percentEncode("http://h/游戏 页?a=b c", PercentEncodeSet::URLLegalKeepingEscapes));
  ASSERT_TRUE(loadable);
  EXPECT_EQ(loadable->path(), "/%E6%B8%B8%E6%88%8F%20%E9%A1%B5");
}

TEST(PercentEncoding, DecodingRoundTripsAndRefusesBrokenEscapes) {
  for (const char* text : {"", "plain", "a b+c", "{\"memo\":\"用户取消\"}", "100%", "%%", "\x7f\x01"}) {
    SCOPED_TRACE(text);
    // URLLegalKeepingEscapes is left out because it cannot round trip: "100%" would keep its bare
    // "%", which percentDecode() refuses.
    for (auto set : {PercentEncodeSet::URLLegal, PercentEncodeSet::FormField, PercentEncodeSet::Unreserved})
      EXPECT_EQ(percentDecode(percentEncode(text, set)), text);
  }
  // A plus sign stays a plus sign and does not turn into a space; lower-case hex digits are
  // accepted.
  EXPECT_EQ(percentDecode("a+b%20c%2b"), "a+b c+");
  EXPECT_EQ(percentDecode("%e4%b8%ad"), "中");
  // The first four are broken escapes. The last three are well-formed escapes whose bytes are not
  // valid UTF-8: a sequence cut short, a byte that cannot occur and an overlong "/". One bad
  // escape fails the whole text, so "abc" is not returned from "abc%g1".
  for (const char* bad : {"%", "%4", "%zz", "abc%g1", "%E4%B8", "%FF", "%C0%AF"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(percentDecode(bad), std::nullopt);
  }
}

TEST(QueryString, SplitsPiecesByTheCallersRule) {
  const std::string query = "uid=7&&flag&sign=a=b&CorvClosesuitCement=维护中&uid=8#frag";
  // The empty piece and "flag" have no equals sign and "sign=a=b" has two, so this rule skips all
  // three. FirstEquals below recovers "sign" by splitting at its first sign and leaving "a=b" as
  // the value.
  auto exact = queryPairs(query, QueryPairRule::ExactlyOneEquals);
  EXPECT_EQ(exact, (std::vector<QueryPair>{{"uid", "7"}, {"CorvClosesuitCement", "维护中"}, {"uid", "8#frag"}}));
  auto first = queryPairs(query, QueryPairRule::FirstEquals);
  EXPECT_EQ(first, (std::vector<QueryPair>{{"uid", "7"}, {"sign", "a=b"}, {"CorvClosesuitCement", "维护中"}, {"uid", "8#frag"}}));
  Value d = queryDictionary(query);
  EXPECT_EQ(d["uid"], Value("8#frag"));  // a later key replaces an earlier one; nothing is decoded
  // "sign" is missing, so the dictionary follows the rule of exactly one equals sign.
  EXPECT_FALSE(d.contains("sign"));
  EXPECT_TRUE(queryDictionary("").isDictionary());
  EXPECT_EQ(componentsSeparatedByString("", "&"), std::vector<std::string>{""});
  EXPECT_EQ(componentsSeparatedByString("a&&b&", "&"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(QueryString, FormEncodesParametersInKeyOrder) {
  Value params{{"username", "张三 & co"},
               {"amount", 6.5},
               {"page", 1},
               {"ok", true},
               {"none", Value::null()},
               {"filter", Value{{"b", "2"}, {"a", "1"}}},
               {"ids", Value::array({3, "x/y?"})}};
  // Keys come out sorted, whatever order they were given in. Nested names put the inner key in
  // brackets and array items repeat "ids[]", with the brackets escaped. Null leaves a bare key
  // without "=", true becomes 1, and "/" and "?" stay as they are, as in the FormField set.
  EXPECT_EQ(formURLEncode(params),
            "amount=6.5&filter%5Ba%5D=1&filter%5Bb%5D=2&ids%5B%5D=3&ids%5B%5D=x/y?&none&ok=1&page=1&"
            "username=%E5%BC%A0%E4%B8%89%20%26%20co");
  EXPECT_EQ(formURLEncode(Value::dictionary()), "");
  // A value that is not a dictionary has no keys to encode and gives empty text.
  EXPECT_EQ(formURLEncode(Value("a=b")), "");
}
