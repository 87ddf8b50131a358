// The facade's side of the cashier gateway: the production seams and the routing of
// the gateway's answer.
#include "orvipay/cashier/APayCashierError.h"
#include "orvipay/cashier/APayProcessor.h"
#include "orvipay/diagnostics/MQPTrackManager.h"
#include "orvipay/entry/VuvazuZOD.h"
#include "orvipay/route/APayRoute.h"
#include "orvipay/views/APayAlertView.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

namespace orvipay {

namespace {

using platform::Value;

constexpr const char* kVuvazuZODRouteTag = "VuvazuZOD";

}  // namespace

// Builds the default hooks. They end up in seams_, a member of the facade, so they hold it weakly;
// a strong pointer would keep the facade alive through itself. weak_from_this() also needs the
// facade to be owned by a shared_ptr already.
VuvazuZOD::Seams VuvazuZOD::productionSeams() {
  Seams seams;
  MQPTrackManager* manager = &MQPTrackManager::shared();
  seams.transactionWillStart = [manager](const std::string& order) { manager->transactionWillStart(order); };
  seams.transactionDidFinish = [manager] { manager->transactionDidFinish(); };
  std::weak_ptr<VuvazuZOD> weak = weak_from_this();
  std::weak_ptr<APayProcessor> weakProcessor = APayProcessor::defaultProcessor();
  seams.fetchConfigInfo = [weakProcessor](AnswerBlock answer) {
    if (auto processor = weakProcessor.lock()) processor->processGetConfigInfo(std::move(answer));
  };
  seams.cashierRequest = [weak, weakProcessor](const std::string& order, ResultBlock result) {
    auto processor = weakProcessor.lock();
    if (!processor) return;
    // The cashier's answer comes back through handleRouteConfig, which decides whether it ends the
    // payment or opens a route. If the facade has gone by then, the answer is dropped.
    processor->processOrder(order, [weak, result = std::move(result)](const Value& answer) {
      if (auto self = weak.lock()) self->handleRouteConfig(answer, result);
    });
  };
  return seams;
}

// Once, whichever thread asks first (URL pay asks from the global queue), and whatever
// seams a host set: the processor reports to this process's diagnostics.
void VuvazuZOD::assemble() {
  std::call_once(assembled_, [this] {
    APayProcessor::defaultProcessor()->setTracks(MQPTrackManager::processorTracks());
    // Made before the lock is taken, so mutex_ covers only the test and the store. Seams set
    // earlier are kept as they are.
    Seams made = productionSeams();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!seams_) seams_ = std::move(made);
  });
}

VuvazuZOD::Seams VuvazuZOD::seams() {
  // assemble() locks mutex_, which is not recursive, so it must run before the lock below and must
  // not be called by a holder of mutex_. It leaves seams_ filled, and the caller gets a copy to
  // use without the lock.
  assemble();
  std::lock_guard<std::mutex> lock(mutex_);
  return *seams_;
}

std::shared_ptr<APayProcessor> VuvazuZOD::processor() {
  assemble();
  return APayProcessor::defaultProcessor();
}

std::shared_ptr<APayRoute> VuvazuZOD::route() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Made on first use and then shared by later calls; the lock keeps two threads from making two.
  if (!route_) route_ = APayRoute::make();
  return route_;
}

// Picks the route from the gateway's command. Any command not named here, including an empty one,
// is shown as a web page.
unsigned long long VuvazuZOD::routeTypeWithConfig(std::string_view command) {
  if (command == "orvminipayauth") return APayRoute::kRouteOrvipay;
  if (command == "safepay") return APayRoute::kRouteSafepay;
  return APayRoute::kRouteWap;
}

void VuvazuZOD::handleRouteConfig(const Value& answer, ResultBlock block) {
  // An answer that asked for an earlier transaction neither routes nor ends this one.
  const TransactionResult* bound = block.target<TransactionResult>();
  if (bound && !isCurrentTransaction(bound->transaction)) {
    platform::log(kVuvazuZODRouteTag, "cashier answer of a superseded transaction dropped");
    return;
  }
  if (Value error = APayCashierError::errorOf(answer); error.isDictionary()) {
    // The busy code becomes resultStatus 4000, any other error 6002; the error's description is
    // passed on as memo.
    const bool busy = error["code"].intValue() == APayCashierError::kBusyCode;
    if (block)
      block(Value{{"memo", error["description"].stringValue()}, {"result", ""}, {"resultStatus", busy ? "4000" : "6002"}});
    return;
  }
  const std::string command = answer["command"].stringValue();
  if (command == "confirm") {
    // The payment ends at once with 4000, without waiting for a tap in the dialog.
    showConfirm(answer["confirm_param"]);
    if (block) block(Value{{"memo", "需要下载钱包"}, {"result", ""}, {"resultStatus", "4000"}});
    return;
  }
  const unsigned long long type = routeTypeWithConfig(command);
  const Value externInfo = type == APayRoute::kRouteWap ? APayRoute::externInfoWithConfig(answer) : Value();
  // bound points into block, so order and scheme are copied out before block is moved away in the
  // call below.
  std::string order = bound ? bound->order : executingOrderStr();
  std::string scheme = bound ? bound->scheme : schemeStr();
  route()->callWithInfo(order, scheme, type, externInfo, std::move(block));
}

// The dialog outlives the transaction it ended: its actions travel with it (as its
// context) so the player's later tap still finds them.
void VuvazuZOD::showConfirm(const Value& param) {
  auto alert = std::make_shared<APayAlertView>(param["title"].stringValue(), param["message"].stringValue(),
                                               std::static_pointer_cast<APayAlertViewDelegate>(shared_from_this()),
                                               param["cancel"].stringValue(), std::vector<std::string>{});
  // The index of the added button is kept in the context, since alertView() recognises the OK tap
  // by comparing against it.
  const std::int64_t ok = alert->actionWithTitle(param["ok"].stringValue(), platform::AlertActionStyle::Default);
  alert->context = Value{{"ok_index", ok}, {"ok_action", param["ok_action"]}, {"cancel_action", param["cancel_action"]}};
  alert->show();
}

void VuvazuZOD::alertView(APayAlertView& alert, std::int64_t clickedButtonAtIndex) {
  const Value& ok = alert.context["ok_index"];
  // Without ok_index the alert was not set up by showConfirm, so its tap is ignored, as is a tap
  // on any button but OK.
  if (ok.isNone() || clickedButtonAtIndex != ok.intValue()) return;
  const Value& action = alert.context["ok_action"];
  // The only action carried out is "download", which opens the given address; other commands do
  // nothing.
  if (action["command"].stringValue() != "download") return;
  const std::string url = action["url"].stringValue();
  platform::Application::sharedApplication().openURL(url, {}, [url](bool opened) {
    if (!opened) platform::log(kVuvazuZODRouteTag, "the confirm dialog's download address did not open: " + url);
  });
}

}  // namespace orvipay
