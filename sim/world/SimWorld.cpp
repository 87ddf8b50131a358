/*
 * Creates the channel, aggregation, publisher and gateway simulators as one set, seeds them and
 * writes a resource bundle that points a client at them. The constructor only builds and seeds;
 * start brings the servers up and stop takes them down. The aggregation side checks logins by
 * looking into the channel simulator's state, and this dependency sets the start and stop order.
 * Both start and writeBundle clear error_ first and leave the reason there when they return false.
 */
#include "sim/world/SimWorld.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/PropertyList.h"
#include "sim/harness/SimResources.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

ChannelSeed channelSeed() {
  ChannelSeed seed;
  // Not verified yet, and the server wants the real name: the first login shows the form.
  seed.accounts.push_back({.userName = SimWorld::kPlayer, .password = SimWorld::kPassword, .phone = SimWorld::kPhone});
  seed.askRealName = true;
  seed.realNameMandatory = true;
  // The register knows the player's identity only: the form takes that name and number.
  seed.identities[SimWorld::kIdNumber] = SimWorld::kRealName;
  seed.subAccounts[SimWorld::kPlayer] = {{.id = 4001, .nickname = SimWorld::kFirstSub, .username = "xh4001"},
                                         {.id = 4002, .nickname = SimWorld::kSecondSub, .username = "xh4002"}};
  seed.notice = ChannelNotice{.id = "n1", .content = SimWorld::kNotice, .status = 0};
  return seed;
}

// A file that is missing, unreadable or not a dictionary gives an empty dictionary, so callers can
// look up and set keys without a check. The failure itself is not reported.
platform::Value readPlist(const fs::path& path) {
  auto read = platform::PropertyList::readFile(path);
  return read.ok() && read->isDictionary() ? *read : platform::Value::dictionary();
}

// False covers both a value that cannot be serialised and a failed write; the caller words the
// error.
bool writePlist(const fs::path& path, const platform::Value& value) {
  auto bytes = platform::PropertyList::write(value, platform::PropertyListFormat::XML);
  return bytes && platform::writeFileAtomically(path, bytes->data(), bytes->size()).ok();
}

}  // namespace

SimWorld::SimWorld(SimWorldOptions options) : options_(options) {
  // Carries the clock alone: the TLS option is passed only to the aggregation simulators below.
  const SimServerOptions plain{.clock = options_.clock};
  channel_ = std::make_unique<ChannelSim>(channelSeed(), plain);
  channel_->withState([](ChannelState& s) {
    s.pay().payWays = {{1, kCoinWay, 1, {}}, {5, kWalletWay, 1, {}}};
    s.pay().discount = kDiscount;
    s.pay().wallet(kPlayer).ptb = platform::DecimalNumber::fromString(kCoins);
    // A platform-coin history of a few pages, and the game's comments.
    for (int i = 0; i < kLedgerEntries; ++i) {
      char day[32];
      // Entry 0 falls on day 30 and each next one a day earlier. The count must therefore not
      // exceed 30, or the day would reach 00.
      std::snprintf(day, sizeof day, "2026-11-%02d 20:00", 30 - i);
      s.ledgers().add("Userexpand/getptblog", {.userName = kPlayer,
                                               .source = i % 2 + 1,
                                               .time = day,
                                               .remark = i % 2 ? "金币兑换" : "后台发放",
                                               .money = std::to_string(10 * (i % 5 + 1))});
    }
    // The game id comes from the resource file that writeBundle also copies, so the sample comment
    // belongs to the game the bundle names.
    s.comments().addSample(readPlist(resourcePath("resources/WC.plist"))["VORLIX_GAMEID"].stringValue(), kPlayer,
                           s.now());
  });

  AggregationSeed seed;
  // A channel login is the sub-account's user name with its sign of the last main login.
  seed.channelCheck = [this](const std::string& uid, const std::string& sessionId) {
    // The lookup runs at each check against the current state, so once a sub-account's sign is
    // replaced, the old one is no longer accepted.
    bool known = false;
    channel_->withState([&](ChannelState& s) {
      // The test for an empty sign matters: without it, an empty session id would match a
      // sub-account that has no sign yet.
      for (const auto& [owner, subs] : s.data().subAccounts)
        for (const auto& sub : subs)
          if (sub.username == uid && !sub.sign.empty() && sub.sign == sessionId) known = true;
    });
    return known;
  };
  aggregation_ = std::make_unique<AggregationSim>(
      std::move(seed),
      AggregationSimOptions{.apiServers = options_.apiServers, .tls = options_.tls, .clock = options_.clock});
  publisher_ = std::make_unique<PublisherSim>(plain);
  gateway_ = std::make_unique<MobileGatewaySim>(plain);
}

// The explicit stop runs while all four simulators still exist, as a login check on the
// aggregation side may still reach into the channel one.
SimWorld::~SimWorld() { stop(); }

bool SimWorld::start() {
  error_.clear();
  // The channel comes first because the aggregation's login check depends on it. The chain ends at
  // the first failure, and simulators already started keep running until stop is called.
  if (!channel_->start())
    error_ = "the channel simulator did not start";
  else if (!aggregation_->start())
    error_ = "the aggregation simulators did not start";
  else if (!publisher_->start())
    error_ = "the publisher simulator did not start";
  else if (!gateway_->start())
    error_ = "the mobile gateway simulator did not start";
  return error_.empty();
}

void SimWorld::setRequestListener(const RequestListener& listener) {
  // This helper borrows the listener only for the length of the call. The inner lambda, which the
  // server keeps, captures its own copy and the name, so the caller's object may go away
  // afterwards. An empty listener clears the one set before.
  auto tell = [&listener](SimServer& server, std::string name) {
    if (!listener)
      server.setRequestListener({});
    else
      server.setRequestListener([listener, name = std::move(name)](const SimRequest& request,
                                                                  const std::string& outcome) {
        listener(name, request, outcome);
      });
  };
  tell(*channel_, "channel");
  for (std::size_t i = 0; i < aggregation_->apiServerCount(); ++i)
    tell(aggregation_->apiServer(i), "aggregation API " + std::to_string(i));
  tell(aggregation_->serverIpHost(), "aggregation server list");
  tell(aggregation_->gateway(), "reporting gateway");
  tell(aggregation_->configHost(), "configuration host");
  tell(*publisher_, "publisher");
  tell(*gateway_, "mobile gateway");
}

void SimWorld::stop() {
  // The aggregation servers ask the channel server; they go first.
  aggregation_->stop();
  publisher_->stop();
  gateway_->stop();
  channel_->stop();
}

platform::Value SimWorld::serverEntries() const {
  platform::Value servers = {
      {"gateway.mgw", gateway_->gatewayURL()},      {"gateway.mgw.stable", gateway_->gatewayURL()},
      {"gateway.mgw.test", gateway_->gatewayURL()}, {"orvipay.mgw", gateway_->gatewayURL()},
      {"orvipay.sdklog", gateway_->logURL()},       {"ovdid.aid", gateway_->baseURL()}};
  // These entries are merged over the gateway ones above, so if a key occurs twice the later
  // source wins, with the publisher last.
  for (const platform::Value& entries :
       {channel_->serverEntries(), aggregation_->serverEntries(), publisher_->serverEntries()})
    for (const auto& [key, value] : entries.asDictionary()) servers.set(key, value);
  // Without TLS the key is absent, not empty.
  if (options_.tls) servers.set("tessel.certificates", SimServer::caBundlePath().string());
  return servers;
}

platform::Value SimWorld::publisherConfiguration() const {
  // The shipped file is the base and its other keys are kept. If it cannot be read, the result
  // holds just the four keys set below.
  platform::Value config = readPlist(resourcePath("resources/CorvSuperSDK.plist"));
  config.set("loginUrl", publisher_->loginUrl());
  config.set("orderUrl", publisher_->orderUrl());
  // The product the shell starts the aggregation SDK with, should the channel file not name one.
  config.set("sdkappid", AggregationSeed::kDefaultProductCode);
  config.set("sdkappkey", AggregationSeed::kDefaultProductKey);
  return config;
}

platform::Value SimWorld::channelConfiguration() const {
  // Only the two product keys are replaced, with the same defaults that publisherConfiguration
  // writes, so both files name one product.
  platform::Value config = readPlist(resourcePath("resources/tesselChannel.cfg"));
  config.set("product_code", AggregationSeed::kDefaultProductCode);
  config.set("product_key", AggregationSeed::kDefaultProductKey);
  return config;
}

bool SimWorld::writeBundle(const fs::path& dir) {
  error_.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path resources = resourcePath("resources");
  // The copy has to come before the generated files: it overwrites what exists, so run later it
  // would put the shipped versions back. A failure to create the directory skips it and is
  // reported through the same error code.
  if (!ec) fs::copy(resources, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error_ = "cannot copy the resources from " + resources.string() + " to " + dir.string() + ": " + ec.message() +
             " (set CORV_RESOURCE_DIR to the corv-resources directory)";
    return false;
  }
  // Read from the fresh copy, so the id matches the bundle being written. It also completes the
  // URL scheme: an id of 12 would give "VorlixOrviPayScheme12".
  gameId_ = readPlist(dir / "WC.plist")["VORLIX_GAMEID"].stringValue();
  // The channel SDK's wallet payments come back on "VorlixOrviPayScheme<game id>".
  const platform::Value schemes = platform::Value::array({"VorlixOrviPayScheme" + gameId_});
  const platform::Value info = {
      {"CFBundleIdentifier", "com.corv.game"},
      {"CFBundleShortVersionString", "1.0"},
      {"CFBundleVersion", "1"},
      {"CFBundleDisplayName", "Corv"},
      {"CFBundleURLTypes", platform::Value::array({platform::Value{{"CFBundleURLSchemes", schemes}}})}};
  // The values are computed before the first write, with the simulators' URLs as they stand at
  // this call.
  for (const auto& [name, value] :
       std::initializer_list<std::pair<const char*, platform::Value>>{{"Info.plist", info},
                                                                      {"servers.plist", serverEntries()},
                                                                      {"CorvSuperSDK.plist", publisherConfiguration()},
                                                                      {"tesselChannel.cfg", channelConfiguration()}}) {
    // The first failure ends the loop; files copied or written before it stay in the directory.
    if (!writePlist(dir / name, value)) {
      error_ = std::string("cannot write ") + (dir / name).string();
      return false;
    }
  }
  return true;
}

}  // namespace sim
