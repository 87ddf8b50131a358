// AggregationState: the aggregation server's products, users and records, and the
// answer of each endpoint to a request already read (the signed endpoints get the
// decrypted JSON of an envelope whose sign matched; the reporting gateway its decoded
// pairs). Signed endpoints answer {"result", "data", "error": {"id", "message"}}, with
// "error" only on a refusal. Not thread-safe: AggregationSim serialises every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sim/aggregation/AggregationForm.h"
#include "sim/aggregation/AggregationSeed.h"

namespace sim {

class AggregationState {
 public:
  // The "error" "id" values the server answers.
  static constexpr int kOrderRefused = 1000;
  static constexpr int kVerifyRefused = 1001;
  static constexpr int kBadSign = 2001;
  static constexpr int kBadRequest = 2002;  // unreadable, or a required parameter is missing
  static constexpr int kUnknownProduct = 2003;
  static constexpr int kLoginDisabled = 30001;

  explicit AggregationState(AggregationSeed seed) : seed_(std::move(seed)) {}

  // The server clock in milliseconds since 1970, set before each call.
  void setNowMillis(std::int64_t now) { nowMillis_ = now; }

  platform::Value init(const std::string& productCode, const platform::Value& p);
  platform::Value checkLogin(const std::string& productCode, const platform::Value& p);
  platform::Value order(const std::string& productCode, const platform::Value& p);
  platform::Value checkVersion(const std::string& productCode, const platform::Value& p);
  platform::Value roleReport(const AggregationForm& query);
  platform::Value payData(const AggregationForm& form);
  // The configuration host's and the server-IP host's answers; none for an unknown product.
  std::optional<platform::Value> antiAddiction(const std::string& productCode) const;
  std::optional<platform::Value> serverList(const std::string& productCode) const;

  // Why a signed request's JSON lacks the public parameters every client sends; "" when
  // it has them.
  static std::string missingPublicParameter(const platform::Value& p);
  static platform::Value refusal(int id, const std::string& message);
  static platform::Value success(platform::Value data);

  const AggregationProduct* product(const std::string& code) const;
  AggregationSeed& data() { return seed_; }
  const AggregationSeed& data() const { return seed_; }
  // The API bases the server-list endpoint names, in order.
  std::vector<std::string>& listedServers() { return listedServers_; }
  const std::vector<std::string>& listedServers() const { return listedServers_; }
  const std::vector<AggregationLogin>& logins() const { return logins_; }
  const std::vector<AggregationOrder>& orders() const { return orders_; }
  const std::vector<AggregationRoleReport>& roleReports() const { return roleReports_; }

 private:
  const AggregationLogin* verifiedLogin(const std::string& productCode, const std::string& uid,
                                        const std::string& sessionId) const;

  AggregationSeed seed_;
  std::int64_t nowMillis_ = 0;
  std::int64_t sequence_ = 0;
  std::vector<std::string> listedServers_;
  std::vector<AggregationLogin> logins_;
  std::vector<AggregationOrder> orders_;
  std::vector<AggregationRoleReport> roleReports_;
};

}  // namespace sim
