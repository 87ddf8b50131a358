#include "orvipay/entry/APayH5PayOrder.h"

#include <map>
#include <vector>

#include "orvipay/entry/BizContext.h"
#include "orvipay/support/APayBuildConfig.h"
#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace orvipay {

namespace {

namespace Keys = APayDefaultsKeys;

// The pages the URL-pay result falls back on. Both are written for every payment
// taken over, so one payment's success page never becomes the next one's.
void keepPages(platform::UserDefaults& defaults, const std::string& returnUrl, const std::string& successUrl) {
  defaults.setObject(returnUrl, Keys::kReturnUrl);
  defaults.setObject(successUrl, Keys::kSuccessReturnUrl);
}

constexpr std::string_view kExterfaceAssignPath = "/home/exterfaceAssign.htm";
constexpr std::string_view kRestPath = "/service/rest.htm";
constexpr std::string_view kTradePayPath = "/w/trade_pay.do";
constexpr std::string_view kMobilePayPath = "/cashier/mobilepay.htm";
constexpr std::string_view kTokenOpen = "<request_token>";
constexpr std::string_view kTokenClose = "</request_token>";
constexpr std::string_view kOrderIdPlaceholder = "$OrderId$";

using Params = std::map<std::string, std::string, std::less<>>;

// The URL text after the first of the hosts, in the order given, that the URL holds
// followed by the path. A host that is not configured would turn the bare path into a
// match, so it is never looked for.
std::optional<std::string_view> textAfter(std::string_view url, const std::vector<std::string_view>& hosts,
                                          std::string_view path) {
  for (std::string_view host : hosts) {
    if (host.empty()) continue;
    std::string needle = std::string(host).append(path);
    if (std::size_t at = url.find(needle); at != std::string_view::npos) return url.substr(at + needle.size());
  }
  return std::nullopt;
}

bool holds(std::string_view url, std::string_view host, std::string_view path) {
  return textAfter(url, {host}, path).has_value();
}

// The query of a page path: the text after the path without its "?", when at least
// one character follows that.
std::optional<std::string_view> queryAfter(std::string_view url, const std::vector<std::string_view>& hosts,
                                           std::string_view path) {
  auto rest = textAfter(url, hosts, path);
  if (!rest || rest->size() < 2) return std::nullopt;
  return rest->substr(1);
}

std::string externalInfoOrder(const std::string& url) {
  platform::Value info{{"url", url}, {"bizcontext", BizContext::getBizContext()}};
  return "new_external_info==" + info.toJSON({.pretty = false, .escapeSlashes = true});
}

// The text between the first pair of token tags on one line, as
// "<request_token>.*?</request_token>" finds it: when a line ends before a closing tag, no
// opening tag of that line can start the match either, and the search goes on after it.
std::optional<std::string> tokenBetweenTags(std::string_view data) {
  std::size_t open = data.find(kTokenOpen);
  for (std::size_t at = open + kTokenOpen.size(); open != std::string_view::npos && at <= data.size();) {
    if (data.substr(at).starts_with(kTokenClose)) {
      const std::size_t start = open + kTokenOpen.size();
      return std::string(data.substr(start, at - start));
    }
    if (std::size_t end = platform::lineEndLength(data, at)) {
      open = data.find(kTokenOpen, at + end);
      at = open + kTokenOpen.size();
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

// The request token inside the (escaped) "req_data" value of a WAP gateway query.
// Only the first "req_data" piece counts; a value that does not decode holds none.
std::optional<std::string> requestToken(std::string_view query) {
  if (query.find("request_token") == std::string_view::npos) return std::nullopt;
  for (const std::string& piece : platform::componentsSeparatedByString(query, "&")) {
    std::size_t eq = piece.find('=');
    if (eq == std::string::npos || std::string_view(piece).substr(0, eq) != "req_data") continue;
    auto data = platform::percentDecode(std::string_view(piece).substr(eq + 1));
    if (!data) return std::nullopt;
    return tokenBetweenTags(*data);
  }
  return std::nullopt;
}

std::string_view unquoted(std::string_view value) {
  if (!value.empty() && value.front() == '"') value.remove_prefix(1);
  if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return value;
}

// Trade pages quote their values (a="1"&b="2"); older ones do not.
Params tradeParams(std::string_view query) {
  std::vector<std::string> pieces = platform::componentsSeparatedByString(query, "\"&");
  if (pieces.size() < 2) pieces = platform::componentsSeparatedByString(query, "&");
  Params params;
  for (std::string_view piece : pieces) {
    std::size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = piece.substr(0, eq);
    std::string_view value = unquoted(piece.substr(eq + 1));
    if (key.empty() || value.empty()) continue;
    params.insert_or_assign(std::string(key), std::string(value));
  }
  return params;
}

// The value of the first key present (only non-empty values are kept), else "".
std::string firstOf(const Params& params, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys)
    if (auto it = params.find(key); it != params.end()) return it->second;
  return {};
}

// A plain-http return page is moved to https, every "http" in it included; an "https"
// already in it (a page address in its query) stays as it is rather than becoming
// "httpss".
std::string secureReturnUrl(std::string url) {
  if (!url.starts_with("http") || url.starts_with("https")) return url;
  for (std::size_t at = url.find("http"); at != std::string::npos; at = url.find("http", at + 4)) {
    if (at + 4 < url.size() && url[at + 4] == 's') continue;
    url.insert(at + 4, 1, 's');
  }
  return url;
}

std::optional<std::string> tradePayOrder(std::string_view query, platform::UserDefaults& defaults,
                                         const APayBuildConfig& config) {
  const Params params = tradeParams(query);
  const std::string tradeNo = firstOf(params, {"trade_no", "orvipay_trade_no"});
  const std::string payPhase = firstOf(params, {"payPhaseId", "pay_phase_id", "out_relation_id"});
  std::string appName = firstOf(params, {"app_name"});
  if (appName.empty()) {
    if (params.contains("cid"))
      appName = "orvtrade";
    else if (params.contains("sid") || params.contains("s_id"))
      appName = "tb";
  }
  const std::string externToken = firstOf(params, {"extern_token", "cid", "sid", "s_id"});
  const std::string appEnv = firstOf(params, {"appenv"});
  if (tradeNo.empty() || appName.empty() || externToken.empty()) return std::nullopt;

  if (std::string returnUrl = firstOf(params, {"return_url"}); !returnUrl.empty()) {
    keepPages(defaults, secureReturnUrl(std::move(returnUrl)), "");
  } else {
    std::string page = defaults.stringForKey(Keys::kTbReturnUrl).value_or("");
    if (page.empty()) page = config.successPageURL();
    std::string orderId = firstOf(params, {"pay_order_id"});
    if (orderId.empty()) orderId = tradeNo;
    keepPages(defaults, "", platform::replacingAll(std::move(page), kOrderIdPlaceholder, orderId));
  }
  return "trade_no=\"" + tradeNo + "\"&pay_phase_id=\"" + payPhase +
         "\"&biz_type=\"trade\"&biz_sub_type=\"TRADE\"&app_name=\"" + appName + "\"&extern_token=\"" +
         externToken + "\"&appenv=\"" + appEnv + "\"&pay_channel_id=\"orvipay_sdk\"";
}

}  // namespace

std::optional<std::string> APayH5PayOrder::fetchOrderInfoFromH5PayUrl(const std::string& url,
                                                                      platform::UserDefaults& defaults,
                                                                      const APayBuildConfig& config) {
  // A page address is text without NUL; anything else could not be kept in user
  // defaults, and the result would lose its return page.
  if (url.empty() || url.find('\0') != std::string::npos || !platform::isValidUTF8(url)) return std::nullopt;
  const std::string_view cashier = config.mobileCashierHost();

  if (holds(url, cashier, kExterfaceAssignPath) &&
      (url.find("service=orvipay.wap.create.direct.pay.by.user") != std::string::npos ||
       url.find("service=create_forex_trade_wap") != std::string::npos)) {
    keepPages(defaults, "", "");
    return externalInfoOrder(url);
  }

  if (auto query = queryAfter(url, {config.wapGatewayHost(), cashier}, kRestPath)) {
    if (auto token = requestToken(*query); token && !token->empty()) {
      keepPages(defaults, "", "");
      return "_input_charset=\"utf-8\"&ordertoken=\"" + *token + "\"&pay_channel_id=\"orvipay_sdk\"";
    }
  }

  std::vector<std::string_view> tradeHosts{cashier};
  tradeHosts.insert(tradeHosts.end(), config.tradePayHosts().begin(), config.tradePayHosts().end());
  if (auto query = queryAfter(url, tradeHosts, kTradePayPath))
    if (auto order = tradePayOrder(*query, defaults, config)) return order;

  if (holds(url, cashier, kMobilePayPath)) {
    keepPages(defaults, "", "");
    return externalInfoOrder(url);
  }
  return std::nullopt;
}

}  // namespace orvipay
