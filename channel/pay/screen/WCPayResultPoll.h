// WCPayResultPoll: asks the channel server whether a Wx H5 order was paid, at once
// and then every 2 seconds, at most 31 times: the tick after the 31st request asks
// nothing more, 62 seconds after the start, and the poll ends unpaid once no request is
// still out. A reply with "z" 1, also one that comes after that tick, ends it at once as
// paid. Failed requests are logged and counted like the others.
//
// The pay screen owns the poll it starts, and releasing the screen ends it, unless the
// screen hands it over with finishAlone first (the player closed the result panel while
// the poll still ran): the poll then keeps itself until it ends and reports its outcome
// there, once. Main thread only; replies hold the poll weakly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/Dispatch.h"

namespace channel {

class WCPayResultPoll : public std::enable_shared_from_this<WCPayResultPoll> {
 public:
  static constexpr int kCounter = 30;  // requests after the first
  static constexpr platform::Duration kInterval = platform::seconds(2);

  using Paid = std::function<void()>;
  using Ended = std::function<void(bool paid)>;

  // Starts polling for `orderNumber` of the logged-in player; `paid` hears a success.
  static std::shared_ptr<WCPayResultPoll> start(std::string orderNumber, Paid paid);
  ~WCPayResultPoll();

  // Still asking, or waiting for the answers of requests already sent.
  bool running() const { return timer_.isValid() || waiting_; }
  int requestsSent() const { return sent_; }
  // Stops without reporting anything.
  void pause();
  // Lets the poll run on without its owner; `ended` hears how it ended (also when it
  // already has). The poll is kept until then by the process.
  void finishAlone(Ended ended);

 private:
  WCPayResultPoll(std::string orderNumber, Paid paid);
  void tick();
  void replied(bool paid);
  void requestEnded();
  void end(bool paid);

  std::string orderNumber_;
  Paid paid_;
  Ended ended_;
  platform::Timer timer_;
  int counter_ = kCounter;
  int sent_ = 0;
  // Requests whose answer has not come; after the last tick they still decide.
  int outstanding_ = 0;
  bool waiting_ = false;
  bool wasPaid_ = false;
  bool alone_ = false;
};

}  // namespace channel
