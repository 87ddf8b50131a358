// The simulated aggregation server's request readers on arbitrary bytes, with the
// default product key: no crash and no runaway memory. The bytes are read three ways:
// as a signed envelope body (what opens is a JSON object, and sealed again by the
// protocol's own rules it opens to the same object), as the plain JSON a client seals
// (sealing and opening a JSON object gives it back), and as a reporting gateway form
// (its pairs, escaped once again, read back the same).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/security/crypto.h"
#include "sim/aggregation/AggregationEnvelope.h"
#include "sim/aggregation/AggregationForm.h"
#include "sim/aggregation/AggregationSeed.h"

using platform::Value;

namespace {

constexpr const char* kKey = sim::AggregationSeed::kDefaultProductKey;

// J as a client writes it: DES under the key's first 8 bytes, Base64, "+" as "%2B".
std::string seal(const Value& json) {
  auto cipher =
      platform::Crypto::encrypt(platform::Crypto::Cipher::DES, sim::AggregationEnvelope::desKey(kKey), json.toJSON());
  if (!cipher) std::abort();
  return platform::replacingAll(platform::base64Encode(*cipher), "+", "%2B");
}

void checkOpened(const platform::Result<Value>& opened) {
  if (!opened) return;
  if (!opened->isDictionary()) std::abort();
  // Numbers beyond a double's range do not come back as themselves; nothing else may change.
  if (Value::fromJSON(opened->toJSON()).valueOr({}) != *opened) return;
  sim::AggregationEnvelope again{seal(*opened), "1", "-"};
  auto reopened = again.open(kKey);
  if (!reopened || *reopened != *opened) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(sim_aggregation_request) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  if (auto envelope = sim::AggregationEnvelope::parse(input)) {
    if (envelope->jsonData.empty() || envelope->productCode.empty() || envelope->sign.empty()) std::abort();
    (void)envelope->signMatches(kKey);
    checkOpened(envelope->open(kKey));
  }

  if (auto json = Value::fromJSON(input); json && json->isDictionary())
    checkOpened(sim::AggregationEnvelope{seal(*json), "1", "-"}.open(kKey));

  if (auto form = sim::AggregationForm::parse(input)) {
    std::vector<std::string> pairs;
    for (const auto& [k, v] : form->fields)
      pairs.push_back(platform::percentEncode(k, platform::PercentEncodeSet::Unreserved) + "=" +
                      platform::percentEncode(v, platform::PercentEncodeSet::Unreserved));
    auto again = sim::AggregationForm::parse(platform::joined(pairs, "&"));
    if (!again || again->fields != form->fields) std::abort();
    if (form->payDataSign().size() != 32) std::abort();
  }
  return 0;
}
