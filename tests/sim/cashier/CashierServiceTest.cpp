/*
 * Posts hand-sealed requests to the simulated gateway and checks both ends of every exchange: the
 * call record the simulator kept and what the client's own rules make of the reply. Most tests
 * queue a reply with script(), send a request, open the reply with the session key that sealed the
 * request, and read the command string found inside. Requests go out one at a time, so the newest
 * record belongs to the request just answered. googletest builds a new fixture for each test, so
 * scripts, key changes and recorded calls do not carry over. Within a test the order matters,
 * because scripts with a count are used up and a key reply replaces the gateway's key pair.
 */
#include <filesystem>

#include "orvipay/security/APaySecurity.h"
#include "sim/cashier/CashierPages.h"
#include "tests/sim/cashier/CashierFixture.h"
#include "tests/sim/gateway/GatewayFixture.h"
#include "tests/support/SourceTree.h"

using namespace orvipay;

namespace cashiertest {
namespace {

using sim::CashierCall;
using sim::CashierCommand;
using sim::CashierFault;
using sim::CashierFraming;
using sim::CashierKind;
using sim::CashierReply;

using CashierServiceTest = CashierFixture;

// An order in the SDK's key="value" form, joined with "&". The page test relies on its trade
// number T-1 being different from that of the second order it sends.
constexpr const char* kOrder = R"(partner="P4410"&out_trade_no="T-1"&subject="gems"&total_fee="6.00")";

// The command string sits at form.onload.name in an answer. Refused and fault replies pass through
// here too: they hold no such path, and the text read from them must then yield no command.
std::string commandText(const Value& answer) { return answer["form"]["onload"]["name"].stringValue(); }

// The order of the cases is part of the test: the checks after the loop index the recorded calls
// as 0 pay, 1 auth, 2 tid and 3 info.
TEST_F(CashierServiceTest, HandSealedRequestsAreOpenedRecordedAndAnsweredByKind) {
  struct Case {
    const char* kind;
    bool gzip;
    // "pay" and "auth" send the same cashier/main action, so both are expected as Main.
    CashierKind expected;
  } cases[] = {
      {"pay", true, CashierKind::Main},
      {"auth", false, CashierKind::Main},
      {"tid", true, CashierKind::Tid},
      {"info", false, CashierKind::Info},
  };
  for (const auto& c : cases) {
    // A new Sealing draws a new random session key, so a key left over from an earlier case could
    // not satisfy the checks below.
    Sealing how;
    how.gzip = c.gzip;
    Sent sent = send(c.kind, kOrder, how);
    ASSERT_TRUE(sent.result.ok()) << c.kind;
    EXPECT_EQ(sent.result.response.status, 200) << c.kind;
    // Unscripted replies are compressed the way the request was.
    EXPECT_EQ(sent.result.response.headers.get("Osp-Gzip"), c.gzip ? "true" : "false") << c.kind;

    // post() waits for the reply, so the simulator has already recorded this request and back() is
    // its entry.
    CashierCall call = gateway.cashier().calls().back();
    EXPECT_FALSE(call.refusal) << c.kind << ": " << call.refusal.value_or("");
    EXPECT_EQ(call.kind, c.expected) << c.kind;
    // The key travels only inside the RSA block, so a match shows that the simulator really opened
    // that block.
    EXPECT_EQ(call.sessionKey, how.sessionKey) << c.kind;
    EXPECT_EQ(call.gzipped, c.gzip) << c.kind;
    EXPECT_EQ(call.param("external_info"), Value(kOrder)) << c.kind;
    EXPECT_EQ(call.param("pa"), Value("(com.corv.test;1)")) << c.kind;
    EXPECT_EQ(call.protocol, protocolJSON(c.kind)) << c.kind;
    EXPECT_EQ(call.request.header("Version"), "2.0") << c.kind;
    auto opened = sent.opened();
    ASSERT_TRUE(opened) << c.kind;
    // Compares the two ends: the answer the simulator noted and the one the client gets by undoing
    // the 3DES and, where the header says so, the gzip.
    EXPECT_EQ(*opened, call.answer) << c.kind;
  }

  auto calls = gateway.cashier().calls();
  // Must stop the test on a wrong count, since calls[0] to calls[3] are read below.
  ASSERT_EQ(calls.size(), std::size(cases));
  // The expected reading has a title but no ap_h5_options, which the reader adds only from six
  // pieces upwards; an address and a title give five.
  Value cashierPage{{"command", "h5pay"},
                    {"url", gateway.url(sim::CashierService::kH5CashierPath)},
                    {"params", Value{{"title", "收银台"}}}};
  EXPECT_EQ(readCommands(commandText(calls[0].answer)).result, cashierPage);
  EXPECT_EQ(readCommands(commandText(calls[1].answer)).result, cashierPage);

  // The terminal id comes both ways the client stores it, bound to the client key it proposed.
  const Value& tid = calls[2].answer;
  EXPECT_EQ(tid["tid"].stringValue().size(), 32u);
  EXPECT_EQ(tid["client_key"], Value("k2m9q7w4x1"));
  // The same id is read a second time from the update command in the answer, where the reader
  // takes piece 3 as the id and piece 5 as the client key.
  ReadCommands read = readCommands(commandText(tid));
  EXPECT_EQ(read.savedTid, (Value{{"command", "update_tid"}, {"tid", tid["tid"]}, {"client_key", "k2m9q7w4x1"}}));
  // An update_tid command fills savedTid and leaves the result alone, so an answer with nothing
  // else gives the client no result to act on.
  EXPECT_TRUE(read.result.isNone());

  const Value& config = calls[3].answer["st_sdk_config"];
  EXPECT_EQ(config["configQueryInterval"], Value(10));
  EXPECT_EQ(config["launchAppSwitch"][0]["scheme"], Value("orvipaymatrixbwf0cml3"));
  // Compares the beginning only, because the setting may go on after the page's path, for instance
  // with a query.
  EXPECT_TRUE(config["tbreturl"].stringValue().starts_with(gateway.url(sim::CashierService::kReturnPagePath)));
  EXPECT_EQ(gateway.calls().size(), 0u);  // nothing reached the RPC side
}


// The cashier page that the default pay answer opens shows the newest pay request's
// order, and its buttons hand the result for that order to the SDK's bridge.
TEST_F(CashierServiceTest, TheH5CashierPageShowsAndSettlesTheNewestOrder) {
  // orderField takes the quotes off a value and gives an empty string for a field the order does
  // not have, as seller_id shows. It also accepts unquoted fields in the same text: from a=1&b="2"
  // it reads 2 for b.
  EXPECT_EQ(sim::orderField(kOrder, "out_trade_no"), "T-1");
  EXPECT_EQ(sim::orderField(kOrder, "total_fee"), "6.00");
  EXPECT_EQ(sim::orderField(kOrder, "seller_id"), "");
  EXPECT_EQ(sim::orderField("a=1&b=\"2\"", "b"), "2");

  ASSERT_TRUE(send("pay", kOrder).result.ok());
  // The second order puts out_trade_no first and has a subject that would close the page's script
  // element if it were written out as it is.
  ASSERT_TRUE(send("pay", R"(out_trade_no="T-2"&subject="</script>"&total_fee="1.00")").result.ok());
  // The page is fetched with a bare GET that names no order, so the order shown can come only from
  // what the gateway remembers of the pay requests.
  platform::HttpResult page =
      simtest::sendAndWait(platform::HttpRequest("GET", gateway.url(sim::CashierService::kH5CashierPath)));
  ASSERT_EQ(page.response.status, 200);
  const std::string html = page.response.bodyText();
  EXPECT_NE(html.find("<title>Orvipay 收银台</title>"), std::string::npos);
  EXPECT_NE(html.find("var order = \"T-2\";"), std::string::npos) << "the newest order";
  EXPECT_EQ(html.find("T-1"), std::string::npos);
  // The slash is written as \/, which JavaScript reads back as a plain slash, while the HTML
  // parser no longer sees a closing tag. The shown text stays the same and the script runs on to
  // its real end.
  EXPECT_NE(html.find("\"<\\/script> 1.00 元\""), std::string::npos) << "a subject cannot end the script";
  EXPECT_NE(html.find("OrvipayJSBridge.call('exit'"), std::string::npos);
  EXPECT_NE(html.find("'9000', '支付成功'"), std::string::npos);

  platform::HttpResult back =
      simtest::sendAndWait(platform::HttpRequest("GET", gateway.url(sim::CashierService::kReturnPagePath)));
  EXPECT_EQ(back.response.status, 200);
}

// Replaces the hand-made sealing with the SDK's own, so that the simulator is checked against the
// code that will talk to it and not just against this test's reading of the format.
TEST_F(CashierServiceTest, OpensTheEnvelopeThePaymentSdkSeals) {
  // The settings file goes into the test app's bundle before the test first touches
  // sharedSecurity().
  std::filesystem::copy_file(corvtest::sourcePath("resources/orvipay.plist"),
                             app.bundleDir() / "orvipay.plist");
  const std::string sessionKey = Crypto::randomText(24, kSessionKeyAlphabet);
  std::string params = paramsJSON("pay", kOrder).toJSON();
  // The caller compresses and encryptData seals. Its result is used directly as the sealed part of
  // the frame, so it has to contain both length fields, the RSA block and the 3DES block.
  auto envelope = APaySecurity::sharedSecurity().encryptData(*platform::Gzip::compress(params), sessionKey);
  ASSERT_TRUE(envelope);
  // Sent is filled in by hand because send() would seal the parameters itself. The headers must
  // say gzip, as the parameters were compressed above.
  Sent sent{post(sim::GatewaySim::kPath, frame(protocolJSON("pay").toJSON(), platform::toString(*envelope)),
                 cashierHeaders(true)),
            sessionKey};

  CashierCall call = gateway.cashier().calls().back();
  EXPECT_FALSE(call.refusal) << call.refusal.value_or("");
  EXPECT_EQ(call.sessionKey, sessionKey);
  // Compared as text, so the parameters must come out byte for byte and not merely as equal JSON.
  EXPECT_EQ(call.params, params);
  auto opened = sent.opened();
  ASSERT_TRUE(opened);
  EXPECT_EQ(readCommands(commandText(*opened)).result["command"], Value("h5pay"));
}

// Builds commands with CashierCommand and reads them with the fixture's separate reader. The
// reader splits at single quotes, so n quoted values give 2n+1 pieces: 3 for a wappay address, 5
// with a return prefix, 13 for the six values of a confirm. The texts in this table contain
// neither a quote nor a semicolon, which would shift the pieces or cut a command in two.
TEST_F(CashierServiceTest, EachCommandOpensBackToTheDictionaryTheClientReads) {
  const std::string page = "http://127.0.0.1:1/h5/pay?trade=T-1";
  const std::string store = "https://apps.example/wallet";
  // The options travel as base64 of their JSON, an alphabet without quotes or semicolons, so they
  // survive the splitting.
  Value options{{"method", "POST"}, {"hosts", Value::array({"127.0.0.1"})}};
  struct Case {
    const char* what;
    std::vector<std::string> commands;
    Value result;
    // None unless the case sends an update command; the comparison below then also proves that
    // other commands save no terminal id.
    Value savedTid = Value();
  } cases[] = {
      {"update then openweb", {CashierCommand::update("T9", "K9"), CashierCommand::openweb(page)},
       Value{{"command", "h5pay"}, {"url", page}},
       Value{{"command", "update_tid"}, {"tid", "T9"}, {"client_key", "K9"}}},
      {"wappay", {CashierCommand::wappay(page)}, Value{{"command", "wappay"}, {"url", page}}},
      {"wappay with return prefix", {CashierCommand::wappay(page, "http://return/")},
       Value{{"command", "wappay"}, {"url", page}, {"params", "http://return/"}}},
      {"openweb with title", {CashierCommand::openweb(page, "收银台")},
       Value{{"command", "h5pay"}, {"url", page}, {"params", Value{{"title", "收银台"}}}}},
      {"openweb with options", {CashierCommand::openweb(page, "收银台", options)},
       Value{{"command", "h5pay"}, {"url", page}, {"params", Value{{"title", "收银台"}, {"ap_h5_options", options}}}}},
      {"confirm download or exit",
       {CashierCommand::confirm({"提示", "请安装钱包", "下载", "取消", CashierCommand::download(store), CashierCommand::exit()})},
       Value{{"command", "confirm"},
             {"confirm_param", Value{{"title", "提示"}, {"message", "请安装钱包"}, {"ok", "下载"}, {"cancel", "取消"},
                                     {"ok_action", Value{{"command", "download"}, {"url", store}}},
                                     {"cancel_action", Value{{"command", "exit"}}}}}}},
      {"confirm download without address",
       {CashierCommand::confirm({"t", "m", "ok", "no", CashierCommand::download(), CashierCommand::exit()})},
       Value{{"command", "confirm"},
             {"confirm_param", Value{{"title", "t"}, {"message", "m"}, {"ok", "ok"}, {"cancel", "no"},
                                     {"ok_action", Value{{"command", "download"}, {"url", kAppStore}}},
                                     {"cancel_action", Value{{"command", "exit"}}}}}}},
      {"exit alone", {CashierCommand::exit()}, Value()},
      {"last command wins", {CashierCommand::wappay("http://a/"), CashierCommand::openweb("http://b/")},
       Value{{"command", "h5pay"}, {"url", "http://b/"}}},
  };
  for (const auto& c : cases) {
    // A count of 1 lets this case's request use the script up, so the next case starts with an
    // empty queue. The second argument comes back as the answer's end_code.
    gateway.cashier().script(CashierKind::Main, CashierReply::commands(c.commands, "9000"), 1);
    Sent sent = send("pay", kOrder);
    auto opened = sent.opened();
    ASSERT_TRUE(opened) << c.what;
    EXPECT_EQ((*opened)["end_code"], Value("9000")) << c.what;
    // readCommands also opens the two actions inside a confirm, which is why the table expects
    // dictionaries there. A bare exit sets no result, so that case expects none.
    ReadCommands read = readCommands(commandText(*opened));
    EXPECT_EQ(read.result, c.result) << c.what << ": " << commandText(*opened);
    EXPECT_EQ(read.savedTid, c.savedTid) << c.what;
  }
}

TEST_F(CashierServiceTest, EveryFramingCarriesTheSameAnswer) {
  // One answer is taken out of a reply and reused for every framing, so a difference in what the
  // client opens can come only from the framing.
  Value answer = CashierReply::commands({CashierCommand::wappay("http://a/")}).answer;
  struct Case {
    CashierFraming framing;
    bool requestGzip;
    // The expected Osp-Gzip reply header. Auto follows the request, while Gzip and Plain are tried
    // against a request that says the opposite. No value means that the header must be absent,
    // which is how the client recognises the plain JSON form.
    std::optional<std::string> header;
  } cases[] = {
      {CashierFraming::Auto, true, "true"},  {CashierFraming::Auto, false, "false"},
      {CashierFraming::Gzip, false, "true"}, {CashierFraming::Plain, true, "false"},
      {CashierFraming::Json, true, std::nullopt},
  };
  for (const auto& c : cases) {
    gateway.cashier().script(CashierKind::Main, CashierReply::object(answer).withFraming(c.framing), 1);
    Sealing how;
    how.gzip = c.requestGzip;
    Sent sent = send("pay", kOrder, how);
    EXPECT_EQ(sent.result.response.headers.get("Osp-Gzip"), c.header) << static_cast<int>(c.framing);
    // openReply picks its route from the header: without one it takes data.params of the JSON
    // body, otherwise it decrypts the sealed part and inflates it if the header is true.
    EXPECT_EQ(sent.opened(), std::optional<Value>(answer)) << static_cast<int>(c.framing);
  }
}

// The order of precedence is queued scripts, then the responder, then the built-in answer, with a
// separate queue for each kind.
TEST_F(CashierServiceTest, ScriptsQueuePerKindBeforeTheResponderAndTheDefault) {
  auto& cashier = gateway.cashier();
  cashier.script(CashierKind::Main, CashierReply::commands({CashierCommand::wappay("http://first/")}), 1);
  cashier.script(CashierKind::Main, CashierReply::commands({CashierCommand::wappay("http://second/")}), 2);
  // The responder receives the opened call, so it can build its answer from the request's
  // parameters, here the client key.
  cashier.setResponder(CashierKind::Main, [](const CashierCall& call) {
    return CashierReply::commands({CashierCommand::wappay("http://for/" + call.param("new_client_key").stringValue())});
  });
  std::vector<std::string> urls;
  // Request 1 uses up the first script, requests 2 and 3 the second with its count of 2, and
  // request 4 finds the queue empty and reaches the responder.
  for (int i = 0; i < 4; ++i) urls.push_back(readCommands(commandText(*send("pay", kOrder).opened())).result["url"].stringValue());
  EXPECT_EQ(urls, (std::vector<std::string>{"http://first/", "http://second/", "http://second/", "http://for/k2m9q7w4x1"}));
  EXPECT_TRUE(send("tid").opened().value_or(Value())["tid"].isString());  // other kinds keep their default

  // A null responder removes the one set above, and the default answer, which opens the cashier
  // page, returns.
  cashier.setResponder(CashierKind::Main, nullptr);
  EXPECT_EQ(readCommands(commandText(*send("pay", kOrder).opened())).result["command"], Value("h5pay"));
  cashier.script(CashierKind::Main, CashierReply::commands({CashierCommand::exit()}));  // every request, until cleared
  // Sent twice to show that a script without a count is not used up; an exit on its own reads as
  // no result.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(readCommands(commandText(*send("pay", kOrder).opened())).result.isNone());
  cashier.clearScripts(CashierKind::Main);
  EXPECT_EQ(readCommands(commandText(*send("pay", kOrder).opened())).result["command"], Value("h5pay"));
}

TEST_F(CashierServiceTest, KeyReplySwitchesKeysSoTheClientMustSealAgain) {
  auto& cashier = gateway.cashier();
  const std::string builtIn = cashier.publicKey();
  // The key reply is used up by the first request, and the wappay script behind it stays for
  // whatever opens afterwards.
  cashier.script(CashierKind::Main, CashierReply::publicKey(), 1);
  cashier.script(CashierKind::Main, CashierReply::commands({CashierCommand::wappay("http://a/")}));

  Sent asked = send("pay", kOrder);
  auto opened = asked.opened();
  ASSERT_TRUE(opened);
  const std::string fresh = (*opened)["public_key"].stringValue();
  // Compares the whole object, so the client must see the key and nothing else.
  EXPECT_EQ(*opened, (Value{{"public_key", fresh}}));
  EXPECT_NE(fresh, builtIn);
  EXPECT_EQ(fresh, cashier.publicKey());
  EXPECT_EQ(Crypto::rsaPublicKeyInfoBits(fresh).value(), std::optional<std::size_t>(1024));
  EXPECT_EQ(cashier.keyRotations(), 1);
  std::string body = asked.result.response.bodyText();
  // With a protocol part of 300 bytes the body would be 305: five digits and the JSON, with no
  // second length field after it.
  EXPECT_EQ(body.size(), 5 + std::stoul(body.substr(0, 5)));  // the protocol part alone
  EXPECT_EQ(cashier.calls().back().publicKeySent, fresh);

  // The old key no longer opens anything; the new one does.
  Sealing stale;
  // An explicit key keeps send() from filling in the gateway's current one, so this request is
  // sealed for the pair that was just replaced.
  stale.publicKey = builtIn;
  Sent refused = send("pay", kOrder, stale);
  EXPECT_NE(cashier.calls().back().refusal.value_or("").find("does not open"), std::string::npos);
  // A wappay script is still waiting, yet the refused request must not be given its command.
  EXPECT_TRUE(readCommands(commandText(refused.opened().value_or(Value()))).result.isNone());
  // With no key named, send() asks the gateway for its key at this moment and so seals with the
  // new one.
  Sent resealed = send("pay", kOrder);
  EXPECT_EQ(readCommands(commandText(*resealed.opened())).result["url"], Value("http://a/"));

  // Also as plain JSON, which the client reads without a session key.
  cashier.script(CashierKind::Info, CashierReply::publicKey().withFraming(CashierFraming::Json), 1);
  Sent json = send("info");
  EXPECT_FALSE(json.result.response.headers.contains("Osp-Gzip"));
  // publicKey() is read after the reply, so it is the key made for this second key reply, not the
  // earlier one.
  EXPECT_EQ(json.opened(), std::optional<Value>(Value{{"public_key", cashier.publicKey()}}));
  EXPECT_EQ(cashier.keyRotations(), 2);
}

TEST_F(CashierServiceTest, SettingsAnswerCarriesTheConfiguredObject) {
  Value mine{{"tbreturl", "http://return/?bizOrderId=$OrderId$&"}, {"configQueryInterval", 30}};
  // The settings stay in force for later requests, whereas the script further down replaces them
  // for one request.
  gateway.cashier().setSettings(mine);
  EXPECT_EQ(send("info").opened().value_or(Value())["st_sdk_config"], mine);
  Value once{{"launchAppSwitch", Value::array({Value{{"scheme", "orvipayhk"}}})}};
  gateway.cashier().script(CashierKind::Info, CashierReply::settings(once), 1);
  // The scripted object stands in for the configured one as a whole: were the two merged, tbreturl
  // would show up here and the comparison would fail.
  EXPECT_EQ(send("info").opened().value_or(Value())["st_sdk_config"], once);
  EXPECT_EQ(send("info").opened().value_or(Value())["st_sdk_config"], mine);
}

TEST_F(CashierServiceTest, LogUploadsAreRecordedAndConfirmed) {
  // A log record is plain text and not JSON, so it has to be recorded as it came, including its
  // full-width punctuation.
  const std::string record =
      "[(-,2024-01-02 03:04:05:678),(T-1,-,-,P4410,-,-,-),(com.corv.test,1,-,-,-),(iphone,3,15.5.7,-,zaz.izozud.ovora,5.0.0,"
      "-,-,-),(-,-),(CN,ios,16.0,iPhone14，2,false,-,wifi,-,-,-),(-),(-),(ne,net（http err（500））,-,-),(-),"
      "(2024-01-02 03:04:06:000)]";
  for (bool gzip : {true, false}) {
    Sealing how;
    how.gzip = gzip;
    Sent sent = sendLog(record, how);
    CashierCall call = gateway.cashier().calls().back();
    EXPECT_FALSE(call.refusal) << call.refusal.value_or("");
    EXPECT_EQ(call.kind, CashierKind::Log);
    EXPECT_EQ(call.params, record);
    EXPECT_EQ(sent.opened(), std::optional<Value>(Value{{"result", true}})) << gzip;
  }
  gateway.cashier().script(CashierKind::Log, CashierReply::logResult(false), 1);
  EXPECT_EQ(sendLog(record).opened().value_or(Value())["result"], Value(false));
  // Two uploads from the loop and the one answered with false. Counted before the misdirected
  // posts below.
  EXPECT_EQ(gateway.cashier().calls(CashierKind::Log).size(), 3u);

  // Each protocol only on its own path.
  const std::string key = gateway.cashier().publicKey();
  // These headers suit the log path, which needs no Operation-Type. The same set serves both
  // posts, so the pay request is refused for its API name and the log record, sent to the cashier
  // path, for the absent header.
  const platform::HttpHeaders headers{{"Content-Type", "application/octet-stream"}, {"Osp-Gzip", "true"}};
  post(sim::MobileGatewaySim::kLogPath,
       frame(protocolJSON("pay").toJSON(), sealedPart(paramsJSON("pay").toJSON(), {}, key)), headers);
  EXPECT_NE(gateway.cashier().calls().back().refusal.value_or("").find("another API"), std::string::npos);
  post(sim::GatewaySim::kPath, frame(logProtocolJSON().toJSON(), sealedPart(record, {}, key)), headers);
  EXPECT_NE(gateway.cashier().calls().back().refusal.value_or("").find("Operation-Type"), std::string::npos);
}

TEST_F(CashierServiceTest, FaultsGiveBytesTheClientMustReject) {
  // nothing: the client opens no object; protocol: it opens the protocol part, which
  // holds no command.
  enum Outcome { Nothing, ProtocolOnly, HttpError };
  // The outcome depends on where openReply gives up. A sealed length that is zero, not digits or
  // longer than the body makes it fall back to the protocol JSON. Once that length is valid, a
  // failure to decrypt or inflate gives nothing at all, as does a bad first length.
  struct Case {
    CashierFault fault;
    Outcome outcome;
  } cases[] = {
      {CashierFault::HttpError, HttpError},
      {CashierFault::ZeroLength, Nothing},
      {CashierFault::NonDigitLength, Nothing},
      {CashierFault::TruncatedProtocol, Nothing},
      {CashierFault::Undecryptable, Nothing},
      {CashierFault::NotGzip, Nothing},
      {CashierFault::Unsealed, Nothing},
      {CashierFault::ZeroSealedLength, ProtocolOnly},
      {CashierFault::NonDigitSealedLength, ProtocolOnly},
      {CashierFault::TruncatedSealed, ProtocolOnly},
  };
  for (bool gzip : {true, false}) {
    for (const auto& c : cases) {
      auto what = [&] { return std::to_string(static_cast<int>(c.fault)) + (gzip ? " gzip" : " plain"); };
      gateway.cashier().script(CashierKind::Main, CashierReply::failing(c.fault), 1);
      // The request's gzip flag varies so that a fault must have the same effect whichever way the
      // reply would have been packed.
      Sealing how;
      how.gzip = gzip;
      Sent sent = send("pay", kOrder, how);
      ASSERT_TRUE(sent.result.ok()) << what();
      if (c.outcome == HttpError) {
        EXPECT_EQ(sent.result.response.status, 500) << what();
        continue;
      }
      EXPECT_EQ(sent.result.response.status, 200) << what();
      auto opened = sent.opened();
      if (c.outcome == Nothing) {
        EXPECT_FALSE(opened) << what() << ": " << opened.value_or(Value()).toJSON();
      } else {
        ASSERT_TRUE(opened) << what();
        // The fallback object is the protocol JSON, recognisable by its data dictionary. It must
        // hold no command, or a damaged reply could still make the client act.
        EXPECT_TRUE((*opened)["data"].isDictionary()) << what();
        EXPECT_TRUE(readCommands(commandText(*opened)).result.isNone()) << what();
      }
    }
  }

  // The bytes of the faults that look closest to a good reply.
  const Value answer = CashierReply::commands({CashierCommand::wappay("http://a/")}).answer;
  // Skips the first length field, the protocol part and the second length field: with a protocol
  // of 300 bytes the sealed bytes begin at 310. Replies have no session key block, unlike
  // requests.
  auto sealedOf = [](const std::string& body) { return body.substr(10 + std::stoul(body.substr(0, 5))); };
  gateway.cashier().script(CashierKind::Main, CashierReply::object(answer).withFault(CashierFault::NotGzip), 1);
  Sent notGzip = send("pay", kOrder);
  EXPECT_EQ(notGzip.result.response.headers.get("Osp-Gzip"), "true");
  // Decryption works and gives the JSON directly, so the client's failure comes solely from a
  // header that announces gzip.
  auto inner = Crypto::decrypt(Crypto::Cipher::TripleDES, notGzip.sessionKey, sealedOf(notGzip.result.response.bodyText()));
  ASSERT_TRUE(inner);
  EXPECT_EQ(Value::fromJSON(platform::toString(*inner)), std::optional<Value>(answer));

  gateway.cashier().script(CashierKind::Main, CashierReply::object(answer).withFault(CashierFault::Unsealed), 1);
  Sealing plain;
  // Without gzip the bytes after the second length are the answer's JSON in the clear, so they can
  // be parsed as they stand.
  plain.gzip = false;
  Sent unsealed = send("pay", kOrder, plain);
  EXPECT_EQ(Value::fromJSON(sealedOf(unsealed.result.response.bodyText())), std::optional<Value>(answer));

  // A fault stays with its kind.
  gateway.cashier().script(CashierKind::Info, CashierReply::failing(CashierFault::ZeroLength), 1);
  // The pay request is sent first to show that it neither receives nor uses up the fault queued
  // for Info.
  EXPECT_TRUE(send("pay", kOrder).opened().has_value());
  EXPECT_FALSE(send("info").opened().has_value());
}

TEST_F(CashierServiceTest, RequestsThatDoNotOpenAreRefusedWithoutACommand) {
  const std::string key = gateway.cashier().publicKey();
  const std::string protocol = protocolJSON("pay").toJSON();
  const std::string params = paramsJSON("pay", kOrder).toJSON();
  Sealing how;
  // A correctly sealed part, reused by the cases whose defect lies in the headers, the protocol
  // part or the trailing bytes.
  const std::string sealed = sealedPart(params, how, key);
  // Copied from how, so the session key stays the same and only the compression differs from what
  // the header will claim.
  Sealing plain = how;
  plain.gzip = false;
  // A key pair the gateway does not hold. Sealing for it gives a well-formed RSA block that the
  // gateway cannot open.
  auto otherKey = sim::CashierKeyPair::generate();
  ASSERT_TRUE(otherKey);
  Sealing elsewhere = how;
  elsewhere.publicKey = otherKey->publicKeyBase64;
  auto rsa = Crypto::rsaEncrypt(key, how.sessionKey);
  // Not whole 3DES blocks: garbage that fails under any key (whole blocks pass the padding check now and then).
  std::string garbageBlock = lengthField(rsa->size()) + platform::toString(*rsa) + lengthField(13) + std::string(13, 'g');
  Value refund = paramsJSON("pay");
  // Well-formed JSON with a known type but a method that none of the request kinds uses, so the
  // refusal has to come from matching the action and not from parsing.
  refund.set("action", Value{{"type", "cashier"}, {"method", "refund"}});

  // Removes one header from an otherwise complete set, so the refusal can be put down to that
  // header.
  auto headersWithout = [](std::string_view name) {
    platform::HttpHeaders headers = cashierHeaders(true);
    headers.remove(name);
    return headers;
  };
  struct Case {
    const char* what;
    std::string body;
    platform::HttpHeaders headers;
    // A fragment that must occur in the recorded refusal, which shows that the request failed at
    // the intended check and not at an earlier one.
    const char* reason;
  } cases[] = {
      {"no Operation-Type", frame(protocol, sealed), headersWithout("Operation-Type"), "Operation-Type"},
      {"no Osp-Gzip", frame(protocol, sealed), headersWithout("Osp-Gzip"), "Osp-Gzip"},
      {"zero protocol length", "00000" + protocol + sealed, cashierHeaders(true), "length is zero"},
      {"non-digit protocol length", "0x" + lengthField(protocol.size()).substr(2) + protocol + sealed,
       cashierHeaders(true), "not five digits"},
      {"protocol cut short", lengthField(protocol.size() + 400) + protocol, cashierHeaders(true), "truncated"},
      {"protocol alone", frame(protocol, ""), cashierHeaders(true), "no session key block"},
      {"protocol not JSON", frame("{not json}", sealed), cashierHeaders(true), "protocol part is not"},
      {"session key under another key", frame(protocol, sealedPart(params, elsewhere, elsewhere.publicKey)),
       cashierHeaders(true), "does not open"},
      {"parameters not under the session key", frame(protocol, garbageBlock), cashierHeaders(true), "do not decrypt"},
      {"plain parameters said to be gzip", frame(protocol, sealedPart(params, plain, key)), cashierHeaders(true),
       "do not inflate"},
      {"bytes after the envelope", frame(protocol, sealed) + "xx", cashierHeaders(true), "bytes after"},
      {"parameters not JSON", frame(protocol, sealedPart("[1,2]", how, key)), cashierHeaders(true), "not a JSON object"},
      {"unknown action", frame(protocol, sealedPart(refund.toJSON(), how, key)), cashierHeaders(true), "unknown action"},
      {"settings action under the cashier API version", frame(protocol, sealedPart(paramsJSON("info").toJSON(), how, key)),
       cashierHeaders(true), "does not match"},
  };
  for (const auto& c : cases) {
    auto result = post(sim::GatewaySim::kPath, c.body, c.headers);
    ASSERT_TRUE(result.ok()) << c.what;
    EXPECT_EQ(result.response.status, 200) << c.what;
    // The refusal goes out uncompressed even though the requests say gzip.
    EXPECT_EQ(result.response.headers.get("Osp-Gzip"), "false") << c.what;
    CashierCall call = gateway.cashier().calls().back();
    ASSERT_TRUE(call.refusal) << c.what;
    EXPECT_NE(call.refusal->find(c.reason), std::string::npos) << c.what << ": " << *call.refusal;
    // Where the session key could not be recovered, the gateway has nothing to seal a reply with.
    // The reason therefore travels in the protocol part, which openReply returns when no valid
    // sealed part follows.
    auto opened = openReply(result.response, how.sessionKey);
    ASSERT_TRUE(opened) << c.what;
    EXPECT_EQ((*opened)["data"]["params"]["error_msg"], Value(*call.refusal)) << c.what;
    EXPECT_TRUE(readCommands(commandText(*opened)).result.isNone()) << c.what;
  }
  // Refused requests are recorded as well, one entry per case, and none of them is passed on to
  // the RPC side.
  EXPECT_EQ(gateway.cashier().calls().size(), std::size(cases));
  EXPECT_TRUE(gateway.calls().empty());
}

// Both protocols share one path, so the gateway has to tell them apart by the request itself.
TEST_F(CashierServiceTest, RpcFormsStillReachTheRpcSide) {
  const std::string form = gatewaytest::formBody(sim::ErrorLogService::kCollect,
                                                 Value::array({gatewaytest::logPayload("line;")}).toJSON());
  auto rpc = post(sim::GatewaySim::kPath, form, {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}});
  ASSERT_TRUE(rpc.ok());
  EXPECT_EQ(Value::fromJSON(rpc.response.bodyText()).valueOr(Value())["resultStatus"], Value(1000));
  send("pay", kOrder);
  // One call on each side after one request of each sort: neither request was counted twice or
  // sent to the wrong side.
  ASSERT_EQ(gateway.calls().size(), 1u);
  EXPECT_EQ(gateway.calls()[0].operationType, sim::ErrorLogService::kCollect);
  ASSERT_EQ(gateway.cashier().calls().size(), 1u);
  EXPECT_EQ(gateway.cashier().calls()[0].kind, CashierKind::Main);

  struct Case {
    // Without a content type the body decides: form fields mean RPC, a leading length field means
    // cashier. A form content type is enough even with an empty body, and its letter case does not
    // matter.
    std::optional<std::string> contentType;
    std::string body;
    bool rpc;
  } cases[] = {
      {"application/x-www-form-urlencoded; charset=utf-8", form, true},
      {"Application/X-WWW-Form-Urlencoded", "", true},
      {std::nullopt, "operationType=x&requestData=%5B%5D", true},
      {"application/octet-stream", "00012{\"data\":{}}", false},
      {std::nullopt, "00012{\"data\":{}}", false},
  };
  for (const auto& c : cases) {
    // Calls the classifier directly on a built request, so an absent header really is absent and
    // no HTTP client can add one.
    sim::SimRequest request;
    if (c.contentType) request.headers.emplace_back("Content-Type", *c.contentType);
    request.body = c.body;
    EXPECT_EQ(sim::MobileGatewaySim::isRpcForm(request), c.rpc) << c.contentType.value_or("-") << " " << c.body;
  }
}

}  // namespace
}  // namespace cashiertest
