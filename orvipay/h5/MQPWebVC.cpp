/*
 * Builds one cashier page and steers it until it closes. openWithUrl creates the bar items and web
 * view and starts the load; after that the web view drives the page through its delegate calls.
 * Every navigation is put to shouldStartLoad, which tries the ending pages, then the host list,
 * then the bridge commands, and lets the rest load. Load events move the progress strip, refresh
 * button and toolbar, and put the bridge script in after a finished load. The service is held
 * weakly and locked where needed, so a page that outlives its service refuses navigations and ends
 * nothing.
 */
#include "orvipay/h5/MQPWebVC.h"

#include <algorithm>
#include <vector>

#include "orvipay/h5/APayH5WapViewToolbar.h"
#include "orvipay/h5/MQPWebProgress.h"
#include "orvipay/h5/MQPWebService.h"
#include "orvipay/h5/MQPWebServiceDelegate.h"
#include "orvipay/tools/MMPTools.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/ServerConfig.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace orvipay {

using platform::Value;

namespace {

// The wallet site's quit page (the cashier's session expired or failed to show), an
// address of the build's server configuration.
std::string walletQuitUrl() {
  // Read again at each call, so the address follows the configuration in force; onH5PayHandler
  // skips its test when this is empty.
  return platform::ServerConfig::current().all()["orvipay.h5quit"].stringValue();
}

// The parts of a URL as the page wrote it; page URLs are not always well formed, so
// they are cut by hand rather than refused by a strict parser.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;
  std::string path;
  std::optional<std::string> query;
};

// Cuts from the outside in: the fragment goes before the query is looked for, since a "?" behind
// "#" belongs to the fragment. After the scheme, "//me@shop:8080/a?x=1#t" gives query "x=1", host
// "shop" and path "/a". Text without a colon yields empty parts and no query, and a URL without
// "//" keeps an empty host.
UrlParts cut(std::string_view url) {
  UrlParts p;
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return p;
  p.scheme = platform::toLower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    p.query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // User info goes before the port, because it may hold a colon itself: cutting "me:pw@shop" at
    // its last colon first would leave "me" as the host.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (auto port = authority.rfind(':'); port != std::string_view::npos) authority = authority.substr(0, port);
    p.host = std::string(authority);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  p.path = std::string(rest);
  return p;
}

bool showFlag(const Value& data) {
  // "bshow" wins whenever it is present, even when it says false; "show" counts only in its
  // absence.
  const Value& b = data["bshow"];
  return b.isNone() ? data["show"].boolValue() : b.boolValue();
}

}  // namespace

MQPWebVC::MQPWebVC(std::weak_ptr<MQPWebService> service) : service_(std::move(service)) {}

// webView() hands out shared pointers, so the web view can outlive the page; both delegates are
// cleared to keep it from calling back into a dead one.
MQPWebVC::~MQPWebVC() {
  if (orientationObserver_) platform::NotificationCenter::defaultCenter().removeObserver(*orientationObserver_);
  if (webView_) {
    webView_->setNavigationDelegate({});
    webView_->scrollView()->setDelegate({});
  }
}

// The page must already be owned by a shared_ptr, since shared_from_this() fails otherwise, so
// this cannot run from the constructor. An empty URL returns false only after the bars and web
// view are built. The h5mode argument plays no part here.
bool MQPWebVC::openWithUrl(const std::string& url, const std::string& method, const std::string& title, int) {
  auto svc = service();
  std::string bundle = svc ? svc->bundleName() : std::string();
  auto self = std::static_pointer_cast<MQPWebVC>(shared_from_this());
  std::weak_ptr<MQPWebVC> weak = self;

  // The page owns its bar items, so the handlers hold it weakly; a strong capture would form a
  // cycle and the page would never be destroyed.
  backItem_ = std::make_shared<platform::BarButtonItem>(
      platform::Image::imageNamed(bundle + "/orvipay_osp_back.png"), platform::BarButtonItemStyle::Plain,
      [weak](platform::BarButtonItem&) {
        if (auto vc = weak.lock()) vc->doClickNaviLeftAction();
      });
  backItem_->accessibilityLabel = "返回";
  refreshItem_ = std::make_shared<platform::BarButtonItem>(
      platform::Image::imageNamed(bundle + "/orvipay_osp_refresh.png"), platform::BarButtonItemStyle::Plain,
      [weak](platform::BarButtonItem&) {
        if (auto vc = weak.lock()) vc->refresh();
      });
  refreshItem_->accessibilityLabel = "刷新";
  navigationItem().setLeftBarButtonItem(backItem_);
  navigationItem().setRightBarButtonItem(refreshItem_);
  setTitle(title);

  observeOrientation();
  webView_ = std::make_shared<platform::WebView>();
  webView_->setBackgroundColor(platform::Color::white());
  webView_->setNavigationDelegate(self);
  webView_->scrollView()->setDelegate(self);
  view()->addSubview(webView_);
  layoutPage();

  if (url.empty()) return false;
  platform::HttpRequest request(method.empty() ? "GET" : method, url);
  // A copy stays behind before the original is moved into the load; refresh() sends it again while
  // the web view has no URL of its own.
  urlReqest_ = request;
  webView_->loadRequest(std::move(request));
  return true;
}

// A rotation settles before the page lays out again.
void MQPWebVC::observeOrientation() {
  // One registration per page: a second would overwrite the first token, and the destructor could
  // then no longer remove that observer.
  if (orientationObserver_) return;
  std::weak_ptr<MQPWebVC> weak = std::static_pointer_cast<MQPWebVC>(shared_from_this());
  orientationObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      "UIApplicationDidChangeStatusBarOrientationNotification", [weak](const platform::Notification&) {
        // The page may be closed during the 0.2 seconds, so the delayed block takes the weak
        // pointer too and checks it only when it runs.
        platform::after(platform::seconds(0.2), [weak] {
          auto vc = weak.lock();
          if (!vc) return;
          if (auto window = MMPTools::keyWindow()) vc->view()->setFrame(window->bounds());
          vc->layoutPage();
        });
      });
}

void MQPWebVC::layoutPage() {
  if (!webView_) return;
  platform::Rect bounds = view()->bounds();
  // With the status bar showing, a 320 by 568 page puts the web view at y 20 with height 548; with
  // it hidden, the view fills the page. The max() below keeps the height from turning negative
  // while the bounds are still empty.
  const double top = platform::Application::sharedApplication().isStatusBarHidden() ? 0 : 20;
  webView_->setFrame({{0, top}, {bounds.size.width, std::max(0.0, bounds.size.height - top)}});
  if (toolbar_)
    toolbar_->setFrame({{0, bounds.size.height - APayH5WapViewToolbar::kHeight},
                        {bounds.size.width, APayH5WapViewToolbar::kHeight}});
}

// The label is what the bar shows; the base class gets the text as well, because
// didFinishNavigation reads title() to decide whether the document's own title is wanted. The move
// comes last, after the label has taken its text.
void MQPWebVC::setTitle(std::string title) {
  auto label = std::make_shared<platform::Label>();
  label->setFont(platform::Font::boldSystemFontOfSize(19));
  if (auto color = MMPTools::colorWithHexStr("#111111")) label->setTextColor(*color);
  label->setText(title);
  navigationItem().setTitleView(label);
  ViewController::setTitle(std::move(title));
}

bool MQPWebVC::navigationBarHidden() const {
  auto* nav = navigationController();
  return nav && nav->isNavigationBarHidden();
}

// Passing nullptr only takes the item off the bar. backItem_ keeps it with its handler, so it can
// be shown again; before openWithUrl there is no item to show.
void MQPWebVC::showBackButton(bool show) { navigationItem().setLeftBarButtonItem(show ? backItem_ : nullptr); }

void MQPWebVC::showRefreshButton(bool show) { navigationItem().setRightBarButtonItem(show ? refreshItem_ : nullptr); }

void MQPWebVC::showToolbar() {
  // Built on first need and afterwards only shown or hidden, so its handlers and the progress
  // strip attached to it survive from load to load.
  if (!toolbar_) {
    auto svc = service();
    toolbar_ = std::make_shared<APayH5WapViewToolbar>(platform::Rect{}, svc ? svc->bundleName() : std::string());
    std::weak_ptr<MQPWebVC> weak = std::static_pointer_cast<MQPWebVC>(shared_from_this());
    // The first handler closes the whole cashier without a result, however many pages are stacked;
    // the second reloads this page only.
    toolbar_->setShutDown(
        [weak] {
          if (auto vc = weak.lock())
            if (auto s = vc->service()) s->closeWithResult(Value());
        },
        [weak] {
          if (auto vc = weak.lock()) vc->refresh();
        });
    view()->addSubview(toolbar_);
    // The toolbar was created with an empty rectangle and gets its real frame here.
    layoutPage();
  }
  toolbar_->setHidden(false);
}

void MQPWebVC::hideToolbar() {
  if (toolbar_) toolbar_->setHidden(true);
}

// The page is asked before the native step is taken. A registered "h5BackAction" listener takes
// over completely; failing that, orvipayjsbridgeH5BackAction() may answer "true" to say it dealt
// with the tap, and any other answer leads to back(). Without a service, bridge or web view,
// back() runs at once.
void MQPWebVC::doClickNaviLeftAction() {
  if (webView_ && webView_->scrollView()->isDecelerating()) {
    // A tap while the page still glides is put off until the scroll ends. The flag holds one tap,
    // so several taps during one glide become a single step back.
    isEnding_ = true;
    return;
  }
  auto svc = service();
  if (!svc || !svc->shouldLoadJSBridge || !webView_) {
    back();
    return;
  }
  if (webView_->stringByEvaluatingJavaScriptFromString("window.OrvipayJSBridge.hasListener('h5BackAction');") ==
      "true") {
    webView_->stringByEvaluatingJavaScriptFromString("window.OrvipayJSBridge.callListener('h5BackAction');");
    return;
  }
  if (webView_->stringByEvaluatingJavaScriptFromString("orvipayjsbridgeH5BackAction();") != "true") back();
}

void MQPWebVC::scrollViewDidEndDecelerating(platform::ScrollView&) {
  if (!isEnding_) return;
  // Cleared before the retry, so that the retry can set it afresh and a later scroll end does not
  // repeat the step.
  isEnding_ = false;
  doClickNaviLeftAction();
}

void MQPWebVC::back() {
  // The web view's own history is used up first; only then does the service pop this page or close
  // the cashier.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  if (auto svc = service()) svc->onServiceBack();
}

void MQPWebVC::refresh() {
  if (!webView_) return;
  // A page whose load never got as far as a URL has nothing to reload, so the stored request goes
  // out again with its original method.
  if (!webView_->URL().empty())
    webView_->reload();
  else if (urlReqest_)
    webView_->loadRequest(*urlReqest_);
}

void MQPWebVC::loadJSBridge() {
  auto svc = service();
  if (!svc || !webView_) return;
  const std::string& script = MQPWebService::bridgeScript(svc->bundleName());
  if (!script.empty()) webView_->stringByEvaluatingJavaScriptFromString(script);
}

// ---- navigation rules ----

void MQPWebVC::decidePolicyForNavigationAction(platform::WebView&, const platform::NavigationAction& action,
                                               Decision decision) {
  // Deciding can close the cashier or pop this very page and so release its last owner; the extra
  // reference keeps the page alive until the decision has been delivered.
  auto keep = shared_from_this();
  decision(shouldStartLoad(action.request.url) ? platform::NavigationActionPolicy::Allow
                                               : platform::NavigationActionPolicy::Cancel);
}

// More than a question: it may close the cashier, run a bridge command or open another app, so it
// must run once per navigation. False means the URL was dealt with here or refused.
bool MQPWebVC::shouldStartLoad(const std::string& url) {
  auto svc = service();
  if (!svc) return false;
  // The pages that end the cashier come first: the merchant's return page is seldom on
  // the cashier's host list, and refusing it would turn a paid order into a cancelled one.
  if (onH5PayHandler(url)) return false;
  UrlParts parts = cut(url);
  // The list names the sites the cashier may show; bridge commands and the special
  // schemes load nothing from a host, so they are not held to it.
  const bool web = parts.scheme == "http" || parts.scheme == "https";
  if (web && !svc->whiteHostList.empty() &&
      std::find(svc->whiteHostList.begin(), svc->whiteHostList.end(), parts.host) == svc->whiteHostList.end()) {
    // Reported before closing, because closing clears whiteHostList and the report quotes it.
    onWebErr("webloaderr(unknowHost(" + parts.host + "))",
             "host(" + parts.host + ") not in [" + platform::joined(svc->whiteHostList, ", ") + "]");
    svc->closeWithResult(Value());
    return false;
  }
  if (svc->shouldLoadJSBridge && parts.scheme == "orvipayjsbridge") {
    onJSBridgeHandler(url);
    return false;
  }
  if (parts.scheme == "orvipaymonitor" || parts.scheme == "orvipayreport" || parts.scheme == "orvipaybridge" ||
      parts.scheme == "hybrid")
    return false;
  std::string low = platform::toLower(url);
  if (low.find("ayjsbridge://") != std::string::npos) return false;
  if (low.starts_with("orvipay://") || low.starts_with("orvipays://")) {
    // Lower case serves only the comparison; the system gets the URL as written, since its query
    // may depend on case.
    platform::Application::sharedApplication().openURL(url);
    return false;
  }
  return true;
}

// True means the URL has ended the cashier and must not load. The tests run from the "sdklite"
// scheme through the wallet's quit page to the payment's return prefix.
bool MQPWebVC::onH5PayHandler(const std::string& url) {
  auto svc = service();
  if (!svc) return false;
  UrlParts parts = cut(url);
  if (url.starts_with("sdklite://")) {
    Value result;
    if (parts.host == "h5quit" && parts.query) result = resultDicWithQuery(*parts.query);
    svc->closeWithResult(result);
    return true;
  }
  if (const std::string quit = walletQuitUrl(); !quit.empty() && url == quit) {
    svc->closeWithResult(Value{{"memo", "session超时或者界面加载异常，用户点击退出"}, {"result", ""},
                               {"resultStatus", "6001"}});
    return true;
  }
  // The empty test matters because each string starts with an empty prefix, so without it the
  // first page would end the payment. Only the prefix has to match, ignoring case, which leaves
  // the query free to carry the result.
  if (!svc->paramsStr.empty() && platform::toLower(url).starts_with(platform::toLower(svc->paramsStr))) {
    svc->closeWithResult(parts.query ? resultDicWithQuery(*parts.query) : Value());
    return true;
  }
  return false;
}

void MQPWebVC::onJSBridgeHandler(const std::string& url) {
  UrlParts parts = cut(url);
  const std::string query = parts.query.value_or("");
  const std::string& host = parts.host;
  Value args = dictionaryFromString(query);
  if (host == "onBack") {
    back();
  } else if (host == "onRefresh") {
    refresh();
  } else if (host == "setTitle") {
    if (args["title"].isString()) setTitle(args["title"].stringValue());
  } else if (host == "onExit") {
    onExitWithResult(args["result"]);
  } else if (host == "showBackButton") {
    showBackButton(showFlag(args));
  } else if (host == "onLoadJs") {
    loadJSBridge();
  } else if (host == "callNativeFunc") {
    // Gets the raw query, not args, because it has its own layout and decodes the data part
    // itself.
    onCallNativeFunc(query);
  }
}

// Expects "func=NAME&cbId=ID&data=JSON" with the JSON percent-encoded. The data runs from "&data="
// to the end of the query, so it has to come last.
void MQPWebVC::onCallNativeFunc(const std::string& query) {
  // A call without a call id or data ("func=back") still names its function: the name
  // then runs to the next "&" or the end, and the data is empty.
  std::optional<std::string> func = subStrInStr(query, "func=", "&cbId=");
  if (!func) {
    const std::size_t at = query.find("func=");
    if (at == std::string::npos) return;
    // For "func=back&x=1" the name starts at 5 and the "&" stands at 9, which gives "back".
    const std::size_t from = at + 5;
    const std::size_t end = query.find('&', from);
    func = query.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  if (func->empty()) return;
  auto dataAt = query.find("&data=");
  Value data;
  if (dataAt != std::string::npos)
    data = MMPTools::dictFromStr(platform::percentDecode(std::string_view(query).substr(dataAt + 6)).value_or(""));
  // Undecodable data or anything but an object turns into an empty dictionary, so the function
  // still runs: "back" needs no data, "title" finds no string and leaves the title alone.
  if (!data.isDictionary()) data = Value::dictionary();
  if (*func == "back") {
    back();
  } else if (*func == "refresh") {
    refresh();
  } else if (*func == "title") {
    if (data["title"].isString()) setTitle(data["title"].stringValue());
  } else if (*func == "exit") {
    onExitWithResult(data["result"]);
  } else if (*func == "backButton") {
    showBackButton(showFlag(data));
  } else if (*func == "refreshButton") {
    showRefreshButton(showFlag(data));
  } else if (*func == "action") {
    onAction(data);
  } else if (*func == "pushWindow") {
    pushWnd(data);
  }
}

void MQPWebVC::onAction(const Value& data) {
  auto svc = service();
  if (!svc) return;
  if (auto d = svc->delegate.lock()) d->webServiceOnJSAction(*svc, data);
}

void MQPWebVC::pushWnd(const Value& data) {
  auto svc = service();
  // A page without a usable URL is never pushed. A method or title of the wrong type becomes
  // empty, which openWithUrl takes as GET and didFinishNavigation as leave to use the document's
  // title.
  if (!svc || !data["url"].isString() || data["url"].stringValue().empty()) return;
  svc->openWithUrl(data["url"].stringValue(), data["method"].isString() ? data["method"].stringValue() : "",
                   data["title"].isString() ? data["title"].stringValue() : "", 0);
}

void MQPWebVC::onExitWithResult(const Value& resultText) {
  // An exit request closes the cashier even when its text cannot be read; the result is then none.
  if (auto svc = service()) svc->closeWithResult(exitResult(resultText));
}

// ---- load events ----

void MQPWebVC::didStartProvisionalNavigation(platform::WebView&) {
  const bool barHidden = navigationBarHidden();
  // Comes before the progress strip is made, because with the navigation bar hidden the strip
  // hangs on the toolbar.
  if (barHidden) showToolbar();
  // Made once and kept for later loads. With neither a toolbar nor a navigation controller there
  // is no strip yet, and the next load tries again.
  if (!progress_) {
    const double width = MMPTools::screenRect().size.width;
    auto* nav = navigationController();
    if (barHidden && toolbar_) {
      progress_ = std::make_shared<MQPWebProgress>(platform::Rect{{0, 0}, {width, 2}});
      toolbar_->addSubview(progress_);
    } else if (nav) {
      // Two points high and set at the bar's height minus 2, so it lies along the bar's lower
      // edge.
      progress_ = std::make_shared<MQPWebProgress>(
          platform::Rect{{0, platform::NavigationBar::kHeight - 2}, {width, 2}});
      nav->navigationBar().addSubview(progress_);
    }
  }
  if (progress_) progress_->startProgress();
  // Hidden while a load runs; didFinishNavigation and onH5PayWithError both bring it back.
  showRefreshButton(false);
}

void MQPWebVC::didFinishNavigation(platform::WebView& view) {
  // A title given at opening or set by a command is kept. Once a document title has been taken, it
  // stays for later documents in this page too.
  if (title().empty()) {
    std::string docTitle = view.stringByEvaluatingJavaScriptFromString("document.title");
    if (!docTitle.empty()) setTitle(docTitle);
  }
  if (progress_) progress_->stopProgress();
  showRefreshButton(true);
  // With the bar hidden, the toolbar shows only during a load and takes its progress strip along.
  if (navigationBarHidden()) hideToolbar();
  auto svc = service();
  if (!svc || !svc->shouldLoadJSBridge) return;
  // A new document starts without the scripts of the last one, so the injection is repeated after
  // each load, and before the listener question that relies on the bridge object.
  loadJSBridge();
  if (view.stringByEvaluatingJavaScriptFromString("window.OrvipayJSBridge.hasListener('h5PageFinished');") == "true")
    view.stringByEvaluatingJavaScriptFromString("window.OrvipayJSBridge.callListener('h5PageFinished');");
}

void MQPWebVC::didFailProvisionalNavigation(platform::WebView&, const platform::WebError& error) {
  onH5PayWithError(error);
}

void MQPWebVC::didFailNavigation(platform::WebView&, const platform::WebError& error) { onH5PayWithError(error); }

void MQPWebVC::onH5PayWithError(const platform::WebError& error) {
  // The strip and button are restored for every failure, and one with a code and URL is reported;
  // the tests that follow only decide whether the cashier closes too.
  if (progress_) progress_->stopProgress();
  showRefreshButton(true);
  const std::string& url = error.failingURL;
  if (error.code != 0 && !url.empty()) onWebErr("webloaderr(loadFail(" + std::to_string(error.code) + "))", url);
  auto svc = service();
  // Without a return prefix a failed page stays open, and the refresh button lets the player try
  // again. Code -999 is reported but does not close either.
  if (!svc || svc->paramsStr.empty() || error.code == -999) return;
  if (!url.starts_with("http://") && !url.starts_with("https://")) return;
  // A return page that fails to load must not be turned into a 6002 result.
  if (url.starts_with(svc->paramsStr) || url.starts_with("sdklite://")) return;
  svc->closeWithResult(Value{{"memo", "web加载失败"}, {"result", ""}, {"resultStatus", "6002"}});
}

void MQPWebVC::onWebErr(const std::string& error, const std::string& log) {
  auto svc = service();
  if (svc && svc->onBusinessError) svc->onBusinessError(error, log);
}

// ---- parsers ----

Value MQPWebVC::resultDicWithQuery(std::string_view query) {
  // Values stay percent-encoded, and a piece needs exactly one "=": "a=1&b=x=y&c" gives {a: "1"}.
  // The answer is a dictionary even when no piece fits.
  Value out = Value::dictionary();
  for (auto piece : platform::split(query, "&")) {
    auto kv = platform::split(piece, "=");
    if (kv.size() == 2) out.set(kv[0], Value(kv[1]));
  }
  return out;
}

Value MQPWebVC::dictionaryFromString(std::string_view query) {
  if (query.size() < 2) return Value();
  Value out = Value::dictionary();
  for (auto piece : platform::split(query, "&")) {
    // Cuts at the first "=" only, so a value may contain more of them: "a=1=2&b=&=3&d" gives {a:
    // "1=2"}. Values are decoded, keys are not, and a pair with an empty key or value is left out.
    auto eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = piece.substr(0, eq);
    auto value = platform::percentDecode(piece.substr(eq + 1));
    if (key.empty() || !value || value->empty()) continue;
    out.set(key, Value(*value));
  }
  return out;
}

std::optional<std::string> MQPWebVC::subStrInStr(std::string_view text, std::string_view from, std::string_view to) {
  // Both markers are required, and the end marker is searched only behind the first. In
  // "func=title&cbId=7" the text runs from 5 to 10, "title". Adjacent markers give an empty
  // string, which is not the same as no match.
  auto start = text.find(from);
  if (start == std::string_view::npos) return std::nullopt;
  start += from.size();
  auto end = text.find(to, start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(start, end - start));
}

// Unpacks layer by layer: Base64, JSON, the "name" text, its commands split at ";", then the
// quoted arguments. A layer that does not fit gives none.
Value MQPWebVC::exitResult(const Value& resultText) {
  if (!resultText.isString() || resultText.stringValue().empty()) return Value();
  auto bytes = platform::base64Decode(resultText.stringValue());
  if (!bytes) return Value();
  Value json = MMPTools::dictFromData(Value(*bytes));
  if (!json["name"].isString()) return Value();
  Value result;
  const std::string commands = json["name"].stringValue();
  for (auto command : platform::split(commands, ";")) {
    if (!command.starts_with("loc:setResult")) continue;
    // Splitting at the quotes puts arguments at odd places: loc:setResult('ok','6001','t') makes 7
    // pieces with memo at 1, status at 3 and text at 5. Two arguments make 5 pieces and leave the
    // text empty. No argument may itself hold a quote or ";".
    auto pieces = platform::split(command, "'");
    std::string memo, status, text;
    if (pieces.size() >= 5) {
      memo = std::string(pieces[1]);
      status = std::string(pieces[3]);
    }
    if (pieces.size() >= 7) text = std::string(pieces[5]);
    // A command without a status is passed over; of several with one, the last counts.
    if (!status.empty()) result = Value{{"memo", memo}, {"result", text}, {"resultStatus", status}};
  }
  return result;
}

}  // namespace orvipay
