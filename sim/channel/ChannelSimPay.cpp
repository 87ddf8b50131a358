// The pay endpoints of the simulated channel server and the page that takes a Wx
// or H5 payment.
#include "sim/channel/ChannelSim.h"

#include <map>

namespace sim {

namespace {

using platform::Value;

// Built anew for each request, so an order gets the time and base address in force when it is
// placed, not those at registration.
ChannelPayContext context(const ChannelState& s) { return ChannelPayContext{s.now(), s.webBase()}; }

// The spending ledger of each wallet payment's currency.
const std::map<std::string, std::string>& spendingLedgers() {
  // Maps the path of a wallet payment to the path of its ledger. The values are used as keys into
  // the ledger entries, so they must match the paths under which the ledger pages are served.
  static const std::map<std::string, std::string> kLedgers = {{"TtbpayBillion/ttbnew", "Userexpand/payptblog"},
                                                              {"TtbpayBillion/djqpay", "Sdkhome/paydjqlog"},
                                                              {"TtbpayBillion/starcoinpay", "Sdkhome/paystarcoinlog"}};
  return kLedgers;
}

// Both texts are escaped because the order number comes straight from the page's query. The
// element ids let a caller pick out the status and the order without parsing the layout.
SimResponse payPage(const std::string& title, const std::string& orderNumber, int status) {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHTML(title) +
                     "</title></head><body><h1 id=\"status\">" + escapeHTML(title) + "</h1><p id=\"order\">" +
                     escapeHTML(orderNumber) + "</p></body></html>";
  return SimResponse{status, {}, std::move(html), "text/html; charset=utf-8"};
}

}  // namespace

void ChannelSim::addPayEndpoints() {
  using P = ChannelPayState;
  // Turns a const member of the pay state into an endpoint answer. The pay state is fetched from
  // the ChannelState passed to each call, so no reference to it is stored.
  auto simple = [](Value (P::*answer)(const Value&) const) -> Answer {
    return [answer](ChannelState& s, const Value& p) { return (s.pay().*answer)(p); };
  };
  // As above, for members that also need the path and the context. The path is captured as a
  // std::string, so the view handed to the member stays valid for the whole call.
  auto onPath = [](Value (P::*answer)(const Value&, std::string_view, const ChannelPayContext&),
                   std::string path) -> Answer {
    return [answer, path](ChannelState& s, const Value& p) { return (s.pay().*answer)(p, path, context(s)); };
  };

  addEndpoint("PayBillion/getPayWayios", {Transport::Coded, Envelope::Code, "msg", simple(&P::payWayList)});
  for (const char* path : {"OrvipayappBillion/apppay", "OrvipayappotherBillion/apppay"})
    addEndpoint(path, {Transport::Coded, Envelope::Z, "b", onPath(&P::orvipayOrder, path)});
  // One method serves both paths and is told by its path argument which of them was called.
  for (const char* path : {"Wxh5Billion/h5pay", "Wxh5otherBillion/h5pay"})
    addEndpoint(path, {Transport::Coded, Envelope::Code, "msg", onPath(&P::weChatOrder, path)});
  addEndpoint("H5pay/pay", {Transport::Coded, Envelope::Z, "b",
                            [](ChannelState& s, const Value& p) { return s.pay().h5Order(p, context(s)); }});
  // What a wallet payment charged is on the player's spending ledger of that currency,
  // newest first, with the goods it bought.
  for (const auto& [path, ledger] : spendingLedgers())
    addEndpoint(path, {Transport::Coded, Envelope::Z, "c", [path, ledger](ChannelState& s, const Value& p) {
                         Value reply = s.pay().walletPay(p, path, context(s));
                         // A payment that failed returns its reply untouched and leaves no ledger
                         // entry.
                         if (reply["z"].intValue() != 1) return reply;
                         // Relies on walletPay having appended the paid order last. It must be
                         // read before anything else adds an order.
                         const ChannelPayOrder& paid = s.pay().orders.back();
                         auto& entries = s.ledgers().entries[ledger];
                         // Goes in at the front because the ledger is kept newest first. The money
                         // is the order's real amount, and the remark puts a fixed word before the
                         // product name.
                         entries.insert(entries.begin(), ChannelLedgerEntry{.userName = paid.userName,
                                                                           .source = 1,
                                                                           .time = ChannelState::timeText(s.now()),
                                                                           .remark = "购买" + paid.productName,
                                                                           .money = paid.realMoney});
                         return reply;
                       }});
  for (const char* path : {"Orvipay/orvipay", "Wxh5ptb/wxpay"})
    addEndpoint(path, {Transport::Coded, Envelope::Z, "b", onPath(&P::topUp, path)});
  addEndpoint("Pay/getUserSuccess", {Transport::Coded, Envelope::Z, "b", simple(&P::payResult)});
  addEndpoint("Ttbpay/getTTB", {Transport::Coded, Envelope::Z, "c", simple(&P::ptbBalance)});
  addEndpoint("Ttbpay/getDJQ", {Transport::Coded, Envelope::Z, "c", simple(&P::voucherBalance)});
  addEndpoint("pay/payRecords", {Transport::Coded, Envelope::Code, "msg", simple(&P::payRecords)});
  addEndpoint("d", {Transport::Coded, Envelope::Code, "msg",
                    [](ChannelState& s, const Value&) { return s.pay().gameDetailReply(context(s)); }});

  route("GET", ChannelPayState::kPayPagePath, [this](const SimRequest& request) {
    ChannelCall call;
    call.path = ChannelPayState::kPayPagePath;
    for (const auto& [key, value] : request.query) call.params.set(key, value);
    const std::string number = request.queryValue("order");
    SimResponse out;
    {
      // Held from the lookup through loadPayPage, so the order cannot change between the two. The
      // block ends before the call is logged.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!state_.pay().order(number)) {
        // A visit with an unknown number is recorded too, so page loads can be checked even when
        // the answer is 404.
        state_.pay().payPageLoads.push_back(number);
        out = payPage("订单不存在", number, 404);
      } else {
        // loadPayPage is called once per visit and its result picks the title. Paid and waiting
        // orders both answer 200, so the status code alone does not tell them apart.
        out = payPage(state_.pay().loadPayPage(number) ? "支付成功" : "等待支付", number, 200);
      }
    }
    call.status = out.status;
    log(std::move(call));
    return out;
  });
}

}  // namespace sim
