/*
 * Plays the page's side of the bridge without running any JavaScript. evaluate() matches the text
 * of the native side's scripts and answers from the H5PageScript switches, counting injections and
 * listener calls for the test. In the other direction, the pay and command methods build a bridge
 * URL and end in follow(), which navigates the web view remembered by didLoad(). They therefore
 * have an effect only after the page has loaded and while its view lives.
 */
#include "sim/h5/H5CashierPage.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/ui/WebView.h"

namespace sim {

namespace {

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Answers with the words "true" and "false" as text rather than a JSON boolean.
platform::Value yesNo(bool b) { return platform::Value(b ? "true" : "false"); }

}  // namespace

H5CashierPage::H5CashierPage(std::string html, H5PageScript script)
    : title_(platform::StaticPage(std::move(html)).title()), script_(script) {}

platform::ScriptResult H5CashierPage::evaluate(platform::WebView&, const std::string& script) {
  // Has to come before the check for an undefined bridge: the injected script contains the
  // bridge's name itself and would otherwise be answered with the ReferenceError.
  if (has(script, "window.OrvipayJSBridge = {")) {
    ++bridgeInjections_;
    return {};
  }
  if (script == "document.title" || script == "document.title;") return {platform::Value(title_), std::nullopt};
  // Before the bridge is injected its names are not defined, as in a browser.
  const bool bridge = bridgeInjections_ > 0;
  if (has(script, "OrvipayJSBridge") || has(script, "orvipayjsbridgeH5BackAction")) {
    if (!bridge) return {platform::Value(), std::string("ReferenceError: OrvipayJSBridge is not defined")};
  }
  if (script == "window.OrvipayJSBridge.hasListener('h5BackAction');") return {yesNo(script_.backListener), {}};
  if (script == "window.OrvipayJSBridge.hasListener('h5PageFinished');") return {yesNo(script_.finishedListener), {}};
  if (script == "window.OrvipayJSBridge.callListener('h5BackAction');") {
    // A call without a listener is not counted, and the script result is empty either way.
    if (script_.backListener) ++backListenerCalls_;
    return {};
  }
  if (script == "window.OrvipayJSBridge.callListener('h5PageFinished');") {
    if (script_.finishedListener) ++finishedListenerCalls_;
    return {};
  }
  if (script == "orvipayjsbridgeH5BackAction();") return {yesNo(script_.handlesBack), {}};
  return {};
}

void H5CashierPage::didLoad(platform::WebView& view) {
  // Held weakly, so the page model does not keep its web view alive.
  view_ = std::static_pointer_cast<platform::WebView>(view.shared_from_this());
}

void H5CashierPage::follow(const std::string& url) {
  if (auto view = view_.lock()) view->navigateFromPage(url, platform::NavigationType::Other);
}

void H5CashierPage::bridgeCommand(const std::string& host, const std::string& query) {
  follow("orvipayjsbridge://" + host + (query.empty() ? "" : "?" + query));
}

void H5CashierPage::callNativeFunc(const std::string& func, const platform::Value& data) {
  // The JSON is percent-encoded so that an "&" or "=" inside it cannot split the query. func goes
  // in as given.
  bridgeCommand("callNativeFunc", "func=" + func + "&cbId=1&data=" +
                                      platform::percentEncode(data.toJSON(), platform::PercentEncodeSet::Unreserved));
}

std::string H5CashierPage::exitPayload(const std::string& status, const std::string& memo, const std::string& result) {
  // The argument order changes here: exitPayload("S", "M", "R") encodes the name
  // "loc:setResult('M','S','R')", memo first.
  platform::Value json{{"name", "loc:setResult('" + memo + "','" + status + "','" + result + "')"}};
  return platform::base64Encode(json.toJSON());
}

void H5CashierPage::payThroughNativeFunc(const std::string& status, const std::string& memo,
                                         const std::string& result) {
  callNativeFunc("exit", platform::Value{{"result", exitPayload(status, memo, result)}});
}

void H5CashierPage::payThroughExit(const std::string& status, const std::string& memo, const std::string& result) {
  // Base64 text may contain "+", "/" and "=", so it is encoded here. On the callNativeFunc() path
  // the payload sits inside the JSON, which is encoded as a whole.
  bridgeCommand("onExit",
                "result=" + platform::percentEncode(exitPayload(status, memo, result), platform::PercentEncodeSet::Unreserved));
}

}  // namespace sim
