#include "channel/pay/screen/WCPayResultPoll.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "channel/core/VorlixLog.h"
#include "channel/core/ShareVale.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Process.h"

namespace channel {

namespace {

// Polls whose screen has gone, kept until they end; they go with the process.
struct AlonePolls {
  std::vector<std::shared_ptr<WCPayResultPoll>> polls;
};

}  // namespace

WCPayResultPoll::WCPayResultPoll(std::string orderNumber, Paid paid)
    : orderNumber_(std::move(orderNumber)), paid_(std::move(paid)) {}

WCPayResultPoll::~WCPayResultPoll() = default;

std::shared_ptr<WCPayResultPoll> WCPayResultPoll::start(std::string orderNumber, Paid paid) {
  CORV_ASSERT_MAIN_THREAD();
  std::shared_ptr<WCPayResultPoll> poll(new WCPayResultPoll(std::move(orderNumber), std::move(paid)));
  std::weak_ptr<WCPayResultPoll> weak = poll;
  poll->timer_ =
      platform::Timer(platform::mainQueue(), platform::Duration::zero(), kInterval, platform::Duration::zero(), [weak] {
        if (auto self = weak.lock()) self->tick();
      });
  return poll;
}

void WCPayResultPoll::pause() {
  timer_.cancel();
  waiting_ = false;
}

void WCPayResultPoll::tick() {
  if (counter_ < 0) {
    // Nothing more is asked; an answer still out may yet say the order was paid.
    timer_.cancel();
    if (outstanding_ > 0)
      waiting_ = true;
    else
      end(false);
    return;
  }
  platform::Value parameters = platform::Value::dictionary();
  setObjectForOPField(parameters, ShareVale::sharedInstance().userName(), "z");
  // The order this poll is about, so that another order of the player can't answer it.
  setObjectForOPField(parameters, platform::Value(orderNumber_), "x");
  std::weak_ptr<WCPayResultPoll> weak = weak_from_this();
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kPayResult, parameters,
      [weak](const platform::Value& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->replied(reply["z"].intValue() == 1);
        self->requestEnded();
      },
      [weak](const platform::HttpError& error) {
        vorlixLog("WCPayVC", "error = " + error.description);
        if (auto self = weak.lock()) self->requestEnded();
      });
  ++sent_;
  ++outstanding_;
  --counter_;
}

void WCPayResultPoll::replied(bool paid) {
  // A reply that comes after the poll ended (paid, or stopped by its screen) changes nothing.
  if (!paid || !running()) return;
  wasPaid_ = true;
  if (paid_) paid_();
  end(true);
}

void WCPayResultPoll::requestEnded() {
  --outstanding_;
  if (waiting_ && outstanding_ <= 0) end(false);
}

void WCPayResultPoll::end(bool paid) {
  timer_.cancel();
  waiting_ = false;
  if (!alone_) return;
  alone_ = false;
  auto keep = shared_from_this();
  auto& alone = platform::Process::current().singleton<AlonePolls>().polls;
  alone.erase(std::remove(alone.begin(), alone.end(), keep), alone.end());
  if (auto ended = std::exchange(ended_, nullptr)) ended(paid);
}

void WCPayResultPoll::finishAlone(Ended ended) {
  CORV_ASSERT_MAIN_THREAD();
  paid_ = nullptr;
  if (!running()) {
    if (ended) ended(wasPaid_);
    return;
  }
  ended_ = std::move(ended);
  if (alone_) return;
  alone_ = true;
  platform::Process::current().singleton<AlonePolls>().polls.push_back(shared_from_this());
}

}  // namespace channel
