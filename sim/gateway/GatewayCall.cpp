/*
 * Turns a raw request into a decoded call in fixed steps: inflate the body, split the form, then
 * decode the operation type and the parameter list. The first step that fails sets refusal and
 * returns, so later fields keep their defaults while earlier ones stay readable. Callers need to
 * check refusal before they rely on params.
 */
#include "sim/gateway/GatewayCall.h"

#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/QueryString.h"
#include "platform/foundation/Strings.h"
#include "platform/security/Gzip.h"

namespace sim {

namespace {

GatewayReply missing(std::string_view what) {
  return GatewayReply::failure(GatewayStatus::MissingParameter, std::string("缺少参数: ") + std::string(what));
}

GatewayReply malformed(std::string_view what) {
  return GatewayReply::failure(GatewayStatus::MalformedRequest, std::string("请求数据格式有误: ") + std::string(what));
}

}  // namespace

GatewayCall GatewayCall::decode(const SimRequest& request) {
  GatewayCall call;
  call.request = request;
  call.form = request.body;
  // An absent or empty header means a plain body, as does "identity"; the name is compared in
  // lower case, so "GZIP" also inflates.
  if (auto encoding = request.header("Content-Encoding"); encoding && !encoding->empty()) {
    std::string name = platform::toLower(*encoding);
    if (name == "gzip") {
      call.gzipped = true;
      auto inflated = platform::Gzip::inflate(request.body, platform::Gzip::Format::Gzip);
      if (!inflated) {
        call.refusal = malformed("gzip body: " + inflated.error().description);
        return call;
      }
      call.form = platform::toString(*inflated);
    } else if (name != "identity") {
      call.refusal = malformed("Content-Encoding " + *encoding);
      return call;
    }
  }

  std::optional<std::string> operationType;
  std::optional<std::string> requestData;
  for (auto& [key, value] : platform::queryPairs(call.form, platform::QueryPairRule::FirstEquals)) {
    // The first occurrence of a key wins: "operationType=a&operationType=b" yields "a".
    if (key == "operationType" && !operationType) operationType = value;
    if (key == "requestData" && !requestData) requestData = value;
  }
  if (!operationType || operationType->empty()) {
    call.refusal = missing("operationType");
    return call;
  }
  // Sent unescaped; decoding leaves such a name as it is and still reads one a
  // careless client escaped.
  call.operationType = platform::percentDecode(*operationType).value_or(*operationType);
  // Tested after the operation type is stored, so this refusal still tells which operation was
  // called. An empty value counts as present and is refused further down as not being a list.
  if (!requestData) {
    call.refusal = missing("requestData");
    return call;
  }
  // Unlike the operation type, bad escapes here have no fallback to the raw text and refuse the
  // call.
  call.requestData = platform::percentDecode(*requestData);
  if (!call.requestData) {
    call.refusal = malformed("requestData escapes");
    return call;
  }
  auto params = platform::Value::fromJSON(*call.requestData);
  if (!params || !params->isArray()) {
    call.refusal = malformed("requestData is not a JSON list");
    return call;
  }
  call.params = std::move(*params);
  return call;
}

std::optional<GatewayReply> GatewayCall::refuseUnlessFirstParamIs(platform::Value::Type type) const {
  const platform::Value& first = firstParam();
  // Null is tested before the type, so a null parameter answers 3001, while a number where a text
  // is expected answers 3002.
  if (first.isNoneOrNull()) return missing("request");
  if (first.type() != type) return malformed("request");
  return std::nullopt;
}

}  // namespace sim
