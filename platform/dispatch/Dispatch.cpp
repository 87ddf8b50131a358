#include "platform/dispatch/Dispatch.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// The pool grows while every worker is busy: callers block on real work (HTTP,
// waits of up to 30 s), so a fixed small pool could starve.
constexpr std::size_t kMaxPoolThreads = 64;

class GlobalQueue final : public Queue {
 public:
  explicit GlobalQueue(Dispatch& d) : Queue(d, "global") {}
  void async(std::function<void()> fn) override {
    dispatch().submitToPool([this, fn = std::move(fn)] {
      detail::QueueMark mark(this);
      fn();
    });
  }
  bool isCurrent() const override { return currentQueue() == this; }
};

}  // namespace

Dispatch::Dispatch(Process& process) : process_(process) {
  if (process.options().clock == ClockKind::Virtual)
    clock_ = std::make_unique<VirtualClock>();
  else
    clock_ = std::make_unique<RealClock>();
  main_ = std::make_shared<RunLoop>(*this);
  global_ = std::make_shared<GlobalQueue>(*this);
  if (!clock_->isVirtual()) timerThread_ = std::thread([this] { timerThreadLoop(); });
  process.addShutdownHook([this] { shutdown(); });
}

Dispatch::~Dispatch() { shutdown(); }

Dispatch& Dispatch::current() { return Process::current().singleton<Dispatch>(); }

VirtualClock* Dispatch::virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

QueuePtr Dispatch::mainQueue() { return main_; }

QueuePtr Dispatch::makeSerialQueue(std::string label) { return std::make_shared<SerialQueue>(*this, std::move(label)); }

bool Dispatch::isMainThread() const { return std::this_thread::get_id() == process_.mainThreadId(); }

void Dispatch::shutdown() {
  {
    std::lock_guard<std::mutex> lock(timerMutex_);
    if (stopping_) return;
    stopping_ = true;
    timers_.clear();
    byDue_.clear();
  }
  timerWake_.notify_all();
  if (timerThread_.joinable()) timerThread_.join();
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    poolStopping_ = true;
    poolTasks_.clear();
    threads.swap(poolThreads_);
  }
  poolWake_.notify_all();
  // A worker still running may be waiting for the main queue (a sync call); the main
  // thread keeps serving it until every worker has left, or the join would never end.
  if (isMainThread()) {
    std::unique_lock<std::mutex> lock(poolMutex_);
    while (runningWorkers_ > 0) {
      lock.unlock();
      main_->drain();
      lock.lock();
      poolWake_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
  for (auto& t : threads) t.join();
}

void Dispatch::submitToPool(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  if (poolStopping_) return;
  poolTasks_.push_back(std::move(fn));
  if (idleWorkers_ == 0 && poolThreads_.size() < kMaxPoolThreads) {
    ++runningWorkers_;
    poolThreads_.emplace_back([this] { poolWorker(); });
  } else {
    poolWake_.notify_one();
  }
}

void Dispatch::poolWorker() {
  Process::Scope scope(process_);
  std::unique_lock<std::mutex> lock(poolMutex_);
  for (;;) {
    ++idleWorkers_;
    poolWake_.wait(lock, [&] { return poolStopping_ || !poolTasks_.empty(); });
    --idleWorkers_;
    if (poolStopping_) {
      --runningWorkers_;
      poolWake_.notify_all();
      return;
    }
    auto fn = std::move(poolTasks_.front());
    poolTasks_.pop_front();
    lock.unlock();
    fn();
    fn = nullptr;
    lock.lock();
  }
}

TimerId Dispatch::schedule(QueuePtr queue, Duration delay, Duration interval, std::function<void()> fn) {
  if (interval < Duration::zero()) interval = Duration::zero();
  if (delay <= Duration::zero() && interval == Duration::zero()) {
    queue->async(std::move(fn));
    return 0;
  }
  std::lock_guard<std::mutex> lock(timerMutex_);
  if (stopping_) return 0;
  TimerId id = nextId_++;
  TimePoint due = clock_->now() + std::max(delay, Duration::zero());
  timers_.emplace(id, Entry{std::move(queue), interval, std::make_shared<std::function<void()>>(std::move(fn)), due});
  byDue_.emplace(due, id);
  timerWake_.notify_all();
  return id;
}

void Dispatch::cancel(TimerId id) {
  std::lock_guard<std::mutex> lock(timerMutex_);
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  byDue_.erase({it->second.due, id});
  timers_.erase(it);
}

bool Dispatch::isScheduled(TimerId id) const {
  std::lock_guard<std::mutex> lock(timerMutex_);
  return timers_.count(id) != 0;
}

std::optional<TimePoint> Dispatch::nextDue() const {
  std::lock_guard<std::mutex> lock(timerMutex_);
  if (byDue_.empty()) return std::nullopt;
  return byDue_.begin()->first;
}

// Takes the earliest timer due at or before `limit`; a repeating one goes back in
// at its next due time. Called with timerMutex_ held.
bool Dispatch::popDue(TimePoint limit, TimerId& id, Entry& out) {
  if (byDue_.empty() || byDue_.begin()->first > limit) return false;
  id = byDue_.begin()->second;
  byDue_.erase(byDue_.begin());
  auto it = timers_.find(id);
  out = it->second;
  if (out.interval > Duration::zero()) {
    TimePoint next = out.due + out.interval;
    TimePoint now = clock_->now();
    if (!clock_->isVirtual() && next <= now) next = now + out.interval;
    it->second.due = next;
    byDue_.emplace(next, id);
  } else {
    timers_.erase(it);
  }
  return true;
}

void Dispatch::timerThreadLoop() {
  Process::Scope scope(process_);
  std::unique_lock<std::mutex> lock(timerMutex_);
  while (!stopping_) {
    if (byDue_.empty()) {
      timerWake_.wait(lock);
      continue;
    }
    TimePoint due = byDue_.begin()->first;
    if (clock_->now() < due) {
      timerWake_.wait_until(lock, std::chrono::time_point_cast<std::chrono::system_clock::duration>(due));
      continue;
    }
    TimerId id;
    Entry e;
    while (popDue(clock_->now(), id, e)) e.queue->async([fn = e.fn] { (*fn)(); });
  }
}

void Dispatch::advance(Duration d) {
  VirtualClock* vc = virtualClock();
  if (!vc) return;
  TimePoint target = vc->now() + std::max(d, Duration::zero());
  main_->drain();
  for (;;) {
    TimerId id;
    Entry e;
    {
      std::lock_guard<std::mutex> lock(timerMutex_);
      if (!popDue(target, id, e)) break;
    }
    vc->setNow(e.due);
    fire(id, e);
    main_->drain();
  }
  vc->setNow(target);
  main_->drain();
}

void Dispatch::fire(TimerId id, const Entry& e) {
  if (e.queue.get() == main_.get()) {
    detail::QueueMark mark(main_.get());
    (*e.fn)();
    return;
  }
  // Work for another queue runs there; waiting for it keeps the firing order.
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<RunLoop> main = main_;
  e.queue->async([fn = e.fn, done, main] {
    (*fn)();
    done->store(true);
    if (auto m = main.lock()) m->async([] {});  // wakes the waiting main thread
  });
  if (!main_->runUntil([&] { return done->load(); }, seconds(30)))
    log("dispatch", "timer " + std::to_string(id) + " on queue " + e.queue->label() + " still running after 30 s");
}

RunLoop& mainLoop() { return Dispatch::current().main(); }
QueuePtr mainQueue() { return Dispatch::current().mainQueue(); }
QueuePtr globalQueue() { return Dispatch::current().globalQueue(); }
Clock& currentClock() { return Dispatch::current().clock(); }
TimerId after(Duration delay, std::function<void()> fn) {
  auto& d = Dispatch::current();
  return d.schedule(d.mainQueue(), delay, Duration::zero(), std::move(fn));
}
bool isMainThread() { return Dispatch::current().isMainThread(); }

Timer::Timer(QueuePtr queue, Duration interval, Duration leeway, std::function<void()> fn) {
  (void)leeway;
  dispatch_ = &queue->dispatch();
  id_ = dispatch_->schedule(std::move(queue), interval, interval, std::move(fn));
}

Timer::Timer(Timer&& o) noexcept : dispatch_(o.dispatch_), id_(o.id_) { o.id_ = 0; }

Timer& Timer::operator=(Timer&& o) noexcept {
  if (this != &o) {
    cancel();
    dispatch_ = o.dispatch_;
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
  if (id_ && dispatch_) dispatch_->cancel(id_);
  id_ = 0;
}

bool Timer::isValid() const { return id_ && dispatch_ && dispatch_->isScheduled(id_); }

}  // namespace platform
