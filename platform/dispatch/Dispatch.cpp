#include "platform/dispatch/Dispatch.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/Sync.h"
#include "platform/dispatch/ThreadQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

class GlobalQueue final : public Queue {
 public:
  explicit GlobalQueue(Dispatch& d) : Queue(d, "global") {}
  void async(std::function<void()> fn) override {
    bool taken = dispatch().submitToPool([this, fn = std::move(fn)] {
      detail::QueueMark mark(this);
      detail::runBlock(*this, fn);
    });
    if (!taken) log("dispatch", "queue global dropped a block: the process is ending");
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
  detail::registerMainThread(process.mainThreadId());
}

Dispatch::~Dispatch() {
  shutdown();
  detail::unregisterMainThread(process_.mainThreadId());
}

Dispatch& Dispatch::current() { return Process::current().singleton<Dispatch>(); }

VirtualClock* Dispatch::virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

QueuePtr Dispatch::mainQueue() { return main_; }

QueuePtr Dispatch::makeSerialQueue(std::string label) { return std::make_shared<SerialQueue>(*this, std::move(label)); }

QueuePtr Dispatch::makeThreadQueue(std::string label) {
  std::lock_guard<std::mutex> lock(threadQueuesMutex_);
  // Once the process is ending no thread starts: the queue refuses all work.
  auto queue = std::make_shared<ThreadQueue>(*this, std::move(label), !ending_.load());
  threadQueues_.push_back(queue);
  return queue;
}

void Dispatch::takeWork() {
  std::lock_guard<std::mutex> lock(poolMutex_);
  ++poolInHand_;
}

void Dispatch::finishWork() {
  std::lock_guard<std::mutex> lock(poolMutex_);
  --poolInHand_;
}

bool Dispatch::isMainThread() const { return std::this_thread::get_id() == process_.mainThreadId(); }

void Dispatch::shutdown() {
  {
    std::lock_guard<std::mutex> lock(timerMutex_);
    if (stopping_) return;
    stopping_ = true;
    ending_ = true;
    for (auto& [id, e] : timers_) e.live->store(false);  // ticks already posted too
    timers_.clear();
    byDue_.clear();
  }
  timerWake_.notify_all();
  if (timerThread_.joinable()) timerThread_.join();
  std::vector<std::thread> threads;
  std::deque<PoolTask> dropped;
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    poolStopping_ = true;
    dropped.swap(poolTasks_);
    threads.swap(poolThreads_);
  }
  poolWake_.notify_all();
  // Dropping work lets go of whoever waits on it (a worker in a sync call, say), so
  // the workers can finish and be joined.
  for (auto& task : dropped)
    if (task.onDropped) task.onDropped();
  dropped.clear();
  std::vector<std::shared_ptr<ThreadQueue>> queues;
  {
    std::lock_guard<std::mutex> lock(threadQueuesMutex_);
    queues = threadQueues_;
  }
  for (auto& queue : queues) queue->stop();
  // A worker or a thread queue still running may be waiting for the main queue (a sync
  // call); the main thread keeps serving it until every one has left, or the join would
  // never end.
  if (isMainThread()) {
    auto running = [&] {
      {
        std::lock_guard<std::mutex> lock(poolMutex_);
        if (runningWorkers_ > 0) return true;
      }
      return std::any_of(queues.begin(), queues.end(), [](const auto& queue) { return !queue->hasEnded(); });
    };
    while (running()) {
      main_->drain();
      std::unique_lock<std::mutex> lock(poolMutex_);
      poolWake_.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
  for (auto& t : threads) t.join();
  for (auto& queue : queues) queue->join();
  // Nothing of the app runs once it has ended, not even what was already posted.
  main_->close();
}

bool Dispatch::submitToPool(std::function<void()> fn, std::function<void()> onDropped) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  if (poolStopping_) return false;  // fn goes with this call, after the lock is let go
  poolTasks_.push_back(PoolTask{std::move(fn), std::move(onDropped)});
  ++poolInHand_;
  // An idle worker takes one task when it wakes, and a burst of posts can come before any
  // of the woken ones has: while the tasks waiting outnumber the idle workers, one of them
  // has no worker coming, and the pool grows.
  if (poolTasks_.size() > idleWorkers_ && poolThreads_.size() < kMaxPoolThreads) {
    ++runningWorkers_;
    poolThreads_.emplace_back([this] { poolWorker(); });
  } else {
    poolWake_.notify_one();
  }
  return true;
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
    PoolTask task = std::move(poolTasks_.front());
    poolTasks_.pop_front();
    lock.unlock();
    task.run();
    task = {};
    lock.lock();
    --poolInHand_;
  }
}

TimerId Dispatch::schedule(QueuePtr queue, Duration delay, Duration interval, std::function<void()> fn) {
  if (interval < Duration::zero()) interval = Duration::zero();
  if (delay <= Duration::zero() && interval == Duration::zero()) {
    queue->async(std::move(fn));
    return 0;
  }
  // A repeating timer that starts at once posts its first tick straight away, as a
  // started timer source does: waiting for the clock would hold it back until the
  // next `advance` under the virtual clock.
  bool atOnce = delay <= Duration::zero();
  TimerId id = 0;
  Entry first;
  {
    std::lock_guard<std::mutex> lock(timerMutex_);
    if (stopping_) return 0;
    id = nextId_++;
    Duration due = saturatedSum(timerNow(), atOnce ? interval : delay);
    auto it = timers_.emplace(id, Entry{std::move(queue), interval, std::make_shared<std::function<void()>>(std::move(fn)),
                                        due, std::make_shared<std::atomic<bool>>(true)})
                  .first;
    byDue_.emplace(due, id);
    if (atOnce) first = it->second;
  }
  timerWake_.notify_all();
  if (atOnce) first.queue->async(tick(id, first));
  return id;
}

void Dispatch::cancel(TimerId id) {
  std::lock_guard<std::mutex> lock(timerMutex_);
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.live->store(false);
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
  Duration due = byDue_.begin()->first;
  if (clock_->isVirtual() || due == Duration::max()) return TimePoint(due);
  return clock_->now() + (due - timerNow());
}

void Dispatch::beginOutsideWork() { outsideWork_.fetch_add(1); }

void Dispatch::endOutsideWork() { outsideWork_.fetch_sub(1); }

// Looks at the sources of new work before the main queue: work on the pool or outside
// posts to the main queue before it counts itself done, so it is seen in one place or
// the other.
bool Dispatch::isIdle() const {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (poolInHand_ != 0) return false;
  }
  if (outsideWork_.load() != 0) return false;
  if (main_->hasPending()) return false;
  std::lock_guard<std::mutex> lock(timerMutex_);
  return byDue_.empty() || byDue_.begin()->first > timerNow();
}

// Where timers are due: the virtual clock's own time, else steady time, which no
// setting of the wall clock moves.
Duration Dispatch::timerNow() const {
  if (clock_->isVirtual()) return clock_->now().time_since_epoch();
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

// Takes the earliest timer due at or before `limit`; a repeating one goes back in
// at its next due time. A time held at the clock's end is never due, whatever the limit.
// Called with timerMutex_ held.
bool Dispatch::popDue(Duration limit, TimerId& id, Entry& out) {
  if (byDue_.empty() || byDue_.begin()->first > limit || byDue_.begin()->first == Duration::max()) return false;
  id = byDue_.begin()->second;
  byDue_.erase(byDue_.begin());
  auto it = timers_.find(id);
  out = it->second;
  if (out.interval > Duration::zero()) {
    Duration next = saturatedSum(out.due, out.interval);
    Duration now = timerNow();
    if (!clock_->isVirtual() && next <= now) next = saturatedSum(now, out.interval);
    it->second.due = next;
    byDue_.emplace(next, id);
  }
  return true;
}

// One run of a timer's work, as posted to its queue. It looks at the timer's flag
// when it comes to run, not when posted: a cancel in between stops it.
std::function<void()> Dispatch::tick(TimerId id, const Entry& e) {
  bool oneShot = e.interval == Duration::zero();
  return [this, id, oneShot, fn = e.fn, live = e.live] {
    if (!live->load()) return;
    if (oneShot) forgetOneShot(id);
    (*fn)();
  };
}

void Dispatch::forgetOneShot(TimerId id) {
  std::lock_guard<std::mutex> lock(timerMutex_);
  timers_.erase(id);
}

void Dispatch::timerThreadLoop() {
  Process::Scope scope(process_);
  std::unique_lock<std::mutex> lock(timerMutex_);
  while (!stopping_) {
    if (byDue_.empty()) {
      timerWake_.wait(lock);
      continue;
    }
    Duration due = byDue_.begin()->first;
    if (timerNow() < due) {
      timerWake_.wait_until(
          lock, std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(due)));
      continue;
    }
    TimerId id;
    Entry e;
    while (popDue(timerNow(), id, e)) e.queue->async(tick(id, e));
  }
}

void Dispatch::advance(Duration d) {
  VirtualClock* vc = virtualClock();
  if (!vc) return;
  Duration target = saturatedSum(vc->now().time_since_epoch(), std::max(d, Duration::zero()));
  main_->drain();
  for (;;) {
    TimerId id;
    Entry e;
    {
      std::lock_guard<std::mutex> lock(timerMutex_);
      if (!popDue(target, id, e)) break;
    }
    vc->setNow(TimePoint(e.due));
    fire(id, e);
    main_->drain();
  }
  vc->setNow(TimePoint(target));
  main_->drain();
}

void Dispatch::fire(TimerId id, const Entry& e) {
  auto run = tick(id, e);
  if (e.queue.get() == main_.get()) {
    detail::QueueMark mark(main_.get());
    detail::runBlock(*main_, run);
    return;
  }
  // Work for another queue runs there; waiting for it keeps the firing order.
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<RunLoop> main = main_;
  e.queue->async([run, done, main] {
    run();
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

Timer::Timer(QueuePtr queue, Duration interval, Duration leeway, std::function<void()> fn)
    : Timer(std::move(queue), interval, interval, leeway, std::move(fn)) {}

Timer::Timer(QueuePtr queue, Duration firstDelay, Duration interval, Duration leeway, std::function<void()> fn) {
  (void)leeway;
  dispatch_ = &queue->dispatch();
  id_ = dispatch_->schedule(std::move(queue), firstDelay, interval, std::move(fn));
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
