/*
 * Answers cashier requests and records them. serve() decodes, asks replyFor() for a queued script
 * or a responder's reply, fills in a default answer where none was given, renders, and stores the
 * finished call. One mutex guards the keys, scripts, responders, settings and records; it is held
 * for short copies and updates, not while decoding, generating keys, running a responder or
 * rendering. settings() and h5CashierURL() take it themselves, so they must not be called with it
 * held.
 */
#include "sim/cashier/CashierService.h"

#include "platform/security/crypto.h"
#include "sim/cashier/CashierCommand.h"

namespace sim {

namespace {

constexpr const char* kIdAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTidSize = 32;
constexpr std::size_t kClientKeySize = 10;

}  // namespace

CashierService::CashierService(UrlOf urlOf, CashierKeyPair keys) : urlOf_(std::move(urlOf)), keys_(std::move(keys)) {}

SimResponse CashierService::serve(const SimRequest& request, CashierEndpoint endpoint) {
  // Decoding works on a copy, so a key change by another thread cannot disturb a request already
  // under way.
  std::string privateKey;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    privateKey = keys_.privateKeyPem;
  }
  CashierCall call = CashierCall::decode(request, endpoint, privateKey);
  if (call.refusal) {
    call.reply = CashierReply::refusal(call);
  } else {
    CashierReply reply = replyFor(call);
    if (reply.newPublicKey) {
      auto fresh = CashierKeyPair::generate();
      if (fresh) {
        // The public half is copied out before the pair is moved into keys_; requests arriving
        // after that are decoded with the new private key.
        call.publicKeySent = fresh->publicKeyBase64;
        std::lock_guard<std::mutex> lock(mutex_);
        keys_ = std::move(*fresh);
        ++rotations_;
      }
    } else {
      // A fault reply without an answer gets the default too, so render() has real content to
      // spoil.
      call.answer = reply.answer.isNone() ? defaultAnswer(call) : reply.answer;
    }
    // When generation failed, the old keys stay in force and the client gets a 500 instead of an
    // empty key.
    call.reply = reply.newPublicKey && call.publicKeySent.empty()
                     ? SimResponse::text("key generation failed", 500)
                     : reply.render(call, call.answer, call.publicKeySent);
  }
  SimResponse out = call.reply;
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded after answering, so a responder does not find its own call in calls(), and concurrent
  // calls are listed in the order they finished.
  calls_.push_back(std::move(call));
  return out;
}

CashierReply CashierService::replyFor(const CashierCall& call) {
  Responder responder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = scripts_.find(call.kind); it != scripts_.end() && !it->second.empty()) {
      Queued& first = it->second.front();
      CashierReply reply = first.reply;
      // With times 2 the first use leaves 1, and the second reaches 0 and removes the entry; a
      // negative count is not lowered and serves until cleared. The reply is copied first because
      // the entry may go away.
      if (first.times > 0 && --first.times == 0) it->second.pop_front();
      return reply;
    }
    if (auto it = responders_.find(call.kind); it != responders_.end()) responder = it->second;
  }
  // Runs unlocked, so a responder may call back into the service; without one the reply is empty,
  // which means the default answer.
  return responder ? responder(call) : CashierReply{};
}

platform::Value CashierService::defaultAnswer(const CashierCall& call) const {
  switch (call.kind) {
    case CashierKind::Main:
      return CashierReply::commands({CashierCommand::openweb(h5CashierURL(), "收银台")}).answer;
    case CashierKind::Tid: {
      std::string tid = platform::Crypto::randomText(kTidSize, kIdAlphabet);
      std::string clientKey = call.param("new_client_key").stringValue();
      // A key the client proposed is kept; the update command and the two fields below then carry
      // the same values.
      if (clientKey.empty()) clientKey = platform::Crypto::randomText(kClientKeySize, kIdAlphabet);
      platform::Value answer = CashierReply::commands({CashierCommand::update(tid, clientKey)}).answer;
      answer.set("tid", tid);
      answer.set("client_key", clientKey);
      return answer;
    }
    case CashierKind::Info:
      return CashierReply::settings(settings()).answer;
    case CashierKind::Log:
      return CashierReply::logResult(true).answer;
    case CashierKind::Unknown:
      break;
  }
  return platform::Value::dictionary();
}

void CashierService::script(CashierKind kind, CashierReply reply, int times) {
  // A queued zero would not count down and so would repeat like a negative count.
  if (times == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[kind].push_back(Queued{std::move(reply), times});
}

void CashierService::clearScripts(CashierKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.erase(kind);
}

void CashierService::clearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

void CashierService::setResponder(CashierKind kind, Responder responder) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (responder)
    responders_[kind] = std::move(responder);
  else
    responders_.erase(kind);
}

void CashierService::setSettings(platform::Value settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_ = std::move(settings);
}

// The server's address is known only once it listens, so the defaults are made late.
platform::Value CashierService::settings() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!settings_.isNone()) return settings_;
  }
  // Setting a none value brings these defaults back. "$OrderId$" is passed on literally, not
  // filled in here.
  return platform::Value{
      {"tbreturl", urlOf_(kReturnPagePath) + "?bizOrderId=$OrderId$&"},
      {"configQueryInterval", 10},
      {"launchAppSwitch", platform::Value::array({platform::Value{{"scheme", "orvipaymatrixbwf0cml3"}},
                                                  platform::Value{{"scheme", "orvminipayauth"}}})},
  };
}

void CashierService::setH5CashierURL(std::string url) {
  std::lock_guard<std::mutex> lock(mutex_);
  h5CashierURL_ = std::move(url);
}

std::string CashierService::h5CashierURL() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty URL counts as not set, so setting "" restores the built-in page.
    if (!h5CashierURL_.empty()) return h5CashierURL_;
  }
  return urlOf_(kH5CashierPath);
}

std::string CashierService::publicKey() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_.publicKeyBase64;
}

CashierKeyPair CashierService::keys() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_;
}

void CashierService::setKeys(CashierKeyPair keys) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the pair without raising the rotation count, which only key replies do.
  keys_ = std::move(keys);
}

int CashierService::keyRotations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rotations_;
}

std::vector<CashierCall> CashierService::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<CashierCall> CashierService::calls(CashierKind kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<CashierCall> out;
  for (const auto& call : calls_)
    if (call.kind == kind) out.push_back(call);
  return out;
}

void CashierService::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

}  // namespace sim
