/*
 * Moves the app between Active, Inactive and Background; a step that changes state_ does so before
 * it calls the delegate and posts its notification, so both can read the new state. Opening URLs
 * drives the same steps: one for another app ends in enterBackground, one for this app in
 * deliverURL. Background tasks share a single deadline but have a timer each. Windows are held as
 * raw pointers, so a window must be unregistered before it is destroyed.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cfloat>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/URL.h"
#include "platform/ui/InstalledApps.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
std::string schemeOf(const std::string& url) {
  auto parsed = URL::parse(url);
  return parsed ? parsed->scheme() : std::string();
}
}  // namespace

Application::Application(Process& process) : process_(process) {}

// Windows can outlive the application, so their pointers back to it are cleared.
Application::~Application() {
  for (Window* w : windows_) w->app_ = nullptr;
  windows_.clear();
  key_ = nullptr;
}

Application& Application::sharedApplication() { return Process::current().singleton<Application>(); }

void Application::post(const char* name, Value userInfo) {
  process_.singleton<NotificationCenter>().post(name, this, std::move(userInfo));
}

// Life cycle ------------------------------------------------------------------------

void Application::launch(std::shared_ptr<ApplicationDelegate> delegate, Value launchOptions) {
  if (launched_) {
    log("ui", "the application was already launched");
    return;
  }
  // Set before any callback, so a launch call made from inside the delegate is refused.
  launched_ = true;
  // The URL schemes the app declares in its Info.plist open into it.
  for (const Value& type : process_.singleton<Bundle>().objectForInfoDictionaryKey("CFBundleURLTypes").asArray())
    for (const Value& scheme : type["CFBundleURLSchemes"].asArray())
      if (!scheme.stringValue().empty()) registerURLScheme(scheme.stringValue());
  // The declared schemes are registered by now, so the delegate can already open the app's own
  // URLs while it launches.
  delegate_ = std::move(delegate);
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->didFinishLaunchingWithOptions(*this, launchOptions);
  post("UIApplicationDidFinishLaunchingNotification", launchOptions);
  becomeActive();
}

void Application::becomeActive() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ == ApplicationState::Active) return;
  // Coming straight from the background still goes through the foreground step, which also stops
  // the expiry timers.
  if (state_ == ApplicationState::Background) enterForeground();
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  post("UIApplicationDidBecomeActiveNotification");
}

void Application::resignActive() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ != ApplicationState::Active) return;
  state_ = ApplicationState::Inactive;
  if (delegate_) delegate_->applicationWillResignActive(*this);
  post("UIApplicationWillResignActiveNotification");
}

void Application::enterBackground() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ == ApplicationState::Background) return;
  // This does nothing when the app is already inactive, so the delegate is not told twice.
  resignActive();
  state_ = ApplicationState::Background;
  // The deadline must be set before the delegate is called: a task begun in that callback sees the
  // Background state and arms itself against it.
  backgroundDeadline_ = process_.singleton<Dispatch>().clock().now() + seconds(kBackgroundTimeAllowance);
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
  post("UIApplicationDidEnterBackgroundNotification");
  // Tasks begun during the callbacks above already have a timer and are skipped.
  for (auto& [id, task] : tasks_)
    if (!task.timer) armExpiry(id);
}

void Application::enterForeground() {
  CORV_ASSERT_MAIN_THREAD();
  if (state_ != ApplicationState::Background) return;
  state_ = ApplicationState::Inactive;
  auto& dispatch = process_.singleton<Dispatch>();
  for (auto& [id, task] : tasks_) {
    dispatch.cancel(task.timer);
    // Zero marks a task as unarmed, so the next enterBackground gives it a new timer and the full
    // 30 seconds.
    task.timer = 0;
  }
  if (delegate_) delegate_->applicationWillEnterForeground(*this);
  post("UIApplicationWillEnterForegroundNotification");
}

void Application::moveToForeground() {
  enterForeground();
  becomeActive();
}

void Application::terminate() {
  CORV_ASSERT_MAIN_THREAD();
  resignActive();
  if (delegate_) delegate_->applicationWillTerminate(*this);
  post("UIApplicationWillTerminateNotification");
}

// Windows ---------------------------------------------------------------------------

void Application::registerWindow(Window* w) { windows_.push_back(w); }

void Application::unregisterWindow(Window* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  if (key_ == w) {
    // Clearing the key first keeps makeKey from calling resignKeyWindow on a window that is going
    // away, and lets the search below run with no window to exclude.
    key_ = nullptr;
    windowBecameHidden(nullptr);
  }
}

void Application::windowBecameVisible(Window* w) { w->order_ = ++order_; }

// The key window going away hands the key status to the front-most visible window.
void Application::windowBecameHidden(Window* w) {
  // Hiding a window that is not key changes nothing while another one is. With no key window at
  // all, the search goes on.
  if (key_ != w && key_) return;
  auto all = windows();
  // windows() runs back to front, so walking it in reverse meets the front-most candidate first.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it).get() != w && !(*it)->isHidden()) {
      makeKey(it->get());
      return;
    }
  }
  if (key_ == w && w) {
    key_ = nullptr;
    w->resignKeyWindow();
  }
}

void Application::makeKey(Window* w) {
  CORV_ASSERT_MAIN_THREAD();
  if (key_ == w) return;
  // key_ already names the new window when the callbacks run. The old window resigns before the
  // new one becomes key.
  Window* old = key_;
  key_ = w;
  if (old) {
    old->resignKeyWindow();
    process_.singleton<NotificationCenter>().post("UIWindowDidResignKeyNotification", old);
  }
  w->becomeKeyWindow();
  process_.singleton<NotificationCenter>().post("UIWindowDidBecomeKeyNotification", w);
}

// Sorts a copy, leaving registration order alone. Two windows at level 0 shown first and third,
// and one at level 1 shown second, come out as first, third, second. A window that no shared_ptr
// owns is left out.
std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<Window*> sorted = windows_;
  std::stable_sort(sorted.begin(), sorted.end(), [](Window* a, Window* b) {
    if (a->windowLevel() != b->windowLevel()) return a->windowLevel() < b->windowLevel();
    return a->order_ < b->order_;
  });
  std::vector<std::shared_ptr<Window>> out;
  for (Window* w : sorted)
    if (auto strong = std::static_pointer_cast<Window>(w->weak_from_this().lock())) out.push_back(strong);
  return out;
}

std::shared_ptr<Window> Application::keyWindow() const {
  if (!key_) return nullptr;
  return std::static_pointer_cast<Window>(key_->weak_from_this().lock());
}

// URLs -----------------------------------------------------------------------------------

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  // A URL that does not parse yields an empty scheme and counts as one that cannot be opened.
  return !scheme.empty() && process_.singleton<InstalledApps>().isInstalled(scheme);
}

void Application::registerURLScheme(const std::string& scheme) {
  CORV_ASSERT_MAIN_THREAD();
  // The handler can stay empty, because openURL recognises this app's bundle id and calls
  // deliverURL instead.
  process_.singleton<InstalledApps>().install(scheme, process_.bundleId(), {});
}

void Application::openURL(const std::string& url, const Value&, std::function<void(bool)> completion) {
  auto& apps = process_.singleton<InstalledApps>();
  auto queue = process_.singleton<Dispatch>().mainQueue();
  std::string scheme = schemeOf(url);
  const InstalledApps::App* app = scheme.empty() ? nullptr : apps.appForScheme(scheme);
  if (!app) {
    log("ui", "no installed app opens " + url);
    // Failure is reported through the queue just like success, so the completion does not run
    // inside openURL.
    if (completion) queue->async([completion] { completion(false); });
    return;
  }
  apps.recordOpened(url);
  std::string self = process_.bundleId();
  if (app->bundleId == self) {
    queue->async([this, url, self, completion] {
      if (completion) completion(true);
      deliverURL(url, self);
    });
    return;
  }
  // The handler is copied because the block runs later, when the registry entry behind app may
  // have changed.
  InstalledApps::Handler handler = app->handler;
  queue->async([this, url, handler, completion] {
    // The caller hears of success before this app goes to the background, and the other app's
    // handler runs last.
    if (completion) completion(true);
    enterBackground();
    if (handler) handler(url);
  });
}

void Application::deliverURL(const std::string& url, const std::string& sourceApplication) {
  // The delegate receives the URL between the two steps, while the app is inactive. If the app was
  // already active, neither step does anything.
  if (state_ == ApplicationState::Background) enterForeground();
  if (delegate_)
    delegate_->openURL(*this, url, Value{{"UIApplicationOpenURLOptionsSourceApplicationKey", sourceApplication}});
  becomeActive();
}

// Background tasks -------------------------------------------------------------------------

BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
  return beginBackgroundTaskWithName("", std::move(handler));
}

BackgroundTaskIdentifier Application::beginBackgroundTaskWithName(const std::string& name,
                                                                  std::function<void()> handler) {
  // Ids start at 1, so BackgroundTaskInvalid, which is 0, is not handed out.
  BackgroundTaskIdentifier id = nextTask_++;
  tasks_[id] = Task{name, std::move(handler), 0};
  // A task begun in the background gets what is left of the shared time: 10 seconds in, that is 20
  // seconds.
  if (state_ == ApplicationState::Background) armExpiry(id);
  return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
  CORV_ASSERT_MAIN_THREAD();
  auto it = tasks_.find(identifier);
  if (it == tasks_.end()) {
    log("ui", "Can't end BackgroundTask: no background task exists with identifier " + std::to_string(identifier));
    return;
  }
  process_.singleton<Dispatch>().cancel(it->second.timer);
  tasks_.erase(it);
}

double Application::backgroundTimeRemaining() const {
  if (state_ != ApplicationState::Background) return DBL_MAX;
  return std::max(0.0, toSeconds(backgroundDeadline_ - process_.singleton<Dispatch>().clock().now()));
}

std::vector<BackgroundTaskIdentifier> Application::openBackgroundTasks() const {
  std::vector<BackgroundTaskIdentifier> out;
  for (const auto& [id, task] : tasks_) out.push_back(id);
  return out;
}

void Application::armExpiry(BackgroundTaskIdentifier id) {
  auto& dispatch = process_.singleton<Dispatch>();
  // A deadline already passed gives zero rather than a negative delay.
  Duration left = std::max(Duration::zero(), backgroundDeadline_ - dispatch.clock().now());
  tasks_[id].timer = dispatch.schedule(dispatch.mainQueue(), left, Duration::zero(), [this, id] { expire(id); });
}

void Application::expire(BackgroundTaskIdentifier id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  it->second.timer = 0;
  // The handler is expected to call endBackgroundTask, which erases this entry. Running a copy
  // keeps the function alive meanwhile, and the task is looked up again afterwards because the
  // iterator may no longer be valid.
  auto handler = it->second.expiry;
  if (handler) handler();
  it = tasks_.find(id);
  if (it == tasks_.end()) return;
  log("ui", "Background task " + std::to_string(id) + " (\"" + it->second.name +
                "\") was not ended before it expired; the system ended it");
  tasks_.erase(it);
}

// Status bar ------------------------------------------------------------------------------------

InterfaceOrientation Application::statusBarOrientation() const {
  return process_.singleton<Screen>().orientation();
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation) {
  CORV_ASSERT_MAIN_THREAD();
  auto& screen = process_.singleton<Screen>();
  InterfaceOrientation old = screen.orientation();
  if (old == orientation) return;
  // Observers get the new orientation here while the screen still has its old bounds; the later
  // notification carries the old orientation.
  post("UIApplicationWillChangeStatusBarOrientationNotification",
       Value{{"UIApplicationStatusBarOrientationUserInfoKey", static_cast<int>(orientation)}});
  // Taken before the turn, to tell which windows filled the screen. A window with any other frame
  // keeps it.
  Rect oldBounds = screen.bounds();
  screen.setOrientation(orientation);
  // Full-screen windows turn with the interface, as they do from iOS 8 on.
  for (Window* w : windows_)
    if (w->frame() == oldBounds) w->setFrame(screen.bounds());
  post("UIApplicationDidChangeStatusBarOrientationNotification",
       Value{{"UIApplicationStatusBarOrientationUserInfoKey", static_cast<int>(old)}});
}

void Application::endIgnoringInteractionEvents() {
  // A surplus end is ignored; a negative count would swallow the next begin.
  if (ignoring_ > 0) --ignoring_;
}

}  // namespace platform
