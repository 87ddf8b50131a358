/*
 * Builds a small JSON object describing the SDK and its host app and places it in an order as the
 * "bizcontext" parameter. An order without one gets the fresh object appended. Otherwise the
 * existing parameter is cut out, its object is laid over the fresh one, and the merged text goes
 * to the end of the order. The order's own notation, quoted or bare, is kept throughout. The
 * stored transaction type feeds the object, so it has to be written before an order is processed.
 */
#include "orvipay/entry/BizContext.h"

#include "orvipay/support/APayDefaultsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"

namespace orvipay {

namespace {

constexpr std::string_view kParam = "bizcontext=";

// The system serializer's compact form, which escapes "/".
std::string compactJSON(const platform::Value& v) { return v.toJSON({.pretty = false, .escapeSlashes = true}); }

void setInfoField(platform::Value& dict, const char* key, const platform::Value& info, const char* infoKey) {
  const platform::Value& field = info[infoKey];
  // A boolean, a missing entry or any other type leaves the key out of the context altogether.
  if (field.isString() || (field.isNumber() && !field.isBool())) dict.set(key, field.stringValue());
}

// The first and shortest "{...}" that stays on one line, as "\{.*?\}" finds it. When a
// line end comes before any "}" after a "{", no "{" of that line up to the end can start
// the pick either: the search goes on after the line end, and reads the text once.
std::optional<std::string_view> firstBraces(std::string_view text) {
  // Nothing past the last "}" can end a pick.
  std::size_t last = text.rfind('}');
  if (last == std::string_view::npos) return std::nullopt;
  text = text.substr(0, last + 1);
  std::size_t open = text.find('{');
  // When no "{" is found, `open` is npos and `at` wraps round to 0; the test of `open` comes first
  // and ends the loop.
  for (std::size_t at = open + 1; open != std::string_view::npos && at < text.size();) {
    if (text[at] == '}') return text.substr(open, at - open + 1);
    if (std::size_t end = platform::lineEndLength(text, at)) {
      open = text.find('{', at + end);
      at = open + 1;
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

}  // namespace

platform::Value BizContext::getBizContextDict() const {
  platform::Value dict{{"appkey", kAppKey}, {"ty", kSdkType}, {"sv", std::string("h.a.") + kSdkVersion}};
  // The type is read from user defaults at each call, so "sc" follows the transaction type stored
  // last.
  auto type = platform::UserDefaults::standardUserDefaults().stringForKey(APayDefaultsKeys::kType);
  if (type && *type == "urlpay") dict.set("sc", "h5tonative");
  const platform::Value& info = platform::Bundle::mainBundle().infoDictionary();
  if (!info.isDictionary()) {
    dict.set("an", "");
    dict.set("av", "");
  } else {
    setInfoField(dict, "an", info, "CFBundleIdentifier");
    setInfoField(dict, "av", info, "CFBundleVersion");
  }
  return dict;
}

std::string BizContext::description() const { return compactJSON(getBizContextDict()); }

std::string BizContext::getBizContext() { return BizContext().description(); }

std::optional<std::string> BizContext::getBizContextWithExBizContext(std::string_view exBizContext) const {
  if (exBizContext.empty()) return std::nullopt;
  auto braces = firstBraces(exBizContext);
  if (!braces) return std::nullopt;
  auto theirs = platform::Value::fromJSON(*braces);
  // The shortest pick can end at the brace of a nested object; such a fragment does not parse, and
  // the caller gets nothing.
  if (!theirs || !theirs->isDictionary()) return std::nullopt;
  platform::Value merged = getBizContextDict();
  for (const auto& [key, value] : theirs->asDictionary()) merged.set(key, value);
  return compactJSON(merged);
}

std::string BizContext::appendBizContextIntoOrderStr(const std::string& order) {
  // Quoted orders carry their values in double quotes: a="1"&b="2".
  const bool quoted = order.find("\"&") != std::string::npos;
  std::string rest = order;
  std::string context;
  if (order.find(kParam) == std::string::npos) {
    context = getBizContext();
  } else {
    std::vector<std::string_view> pieces = platform::split(order, quoted ? "\"&" : "&");
    // An order that consists of the context alone has nothing to split and goes back as it came.
    if (pieces.size() < 2) return order;
    std::string_view piece;
    for (std::string_view p : pieces)
      if (p.find(kParam) != std::string_view::npos) {
        piece = p;
        break;
      }
    // The separator in front belongs to the cut unless the parameter opens the order; in that case
    // the "&" left at the front is trimmed below.
    std::string old = order.starts_with(piece) ? std::string(piece) : "&" + std::string(piece);
    // Splitting took the closing quote off every piece but the last. In
    // a="1"&bizcontext="{...}"&b="2" the piece ends in "}", so the quote is put back; removing the
    // whole parameter then leaves a="1"&b="2".
    if (quoted && !old.ends_with('"')) old += "\"";
    rest = platform::replacingAll(std::move(rest), old, "");
    if (!rest.empty() && rest.front() == '&') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == '&') rest.pop_back();

    std::optional<std::string> merged;
    if (quoted || piece.starts_with('{')) {
      merged = BizContext().getBizContextWithExBizContext(old);
    } else if (auto decoded = platform::percentDecode(old)) {
      // A bare order holds its context percent-encoded, so it is decoded for the merge and encoded
      // again afterwards; a quoted one carries plain JSON.
      merged = BizContext().getBizContextWithExBizContext(*decoded);
      if (merged) merged = platform::percentEncode(*merged, platform::PercentEncodeSet::URLLegal);
    }
    // `rest` has already lost the parameter, so the untouched order is returned instead.
    if (!merged) return order;
    context = *merged;
  }
  return quoted ? rest + "&bizcontext=\"" + context + "\"" : rest + "&bizcontext=" + context;
}

}  // namespace orvipay
