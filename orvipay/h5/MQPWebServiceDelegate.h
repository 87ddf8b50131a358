// MQPWebServiceDelegate: what the H5 cashier tells its owner: that it closed (with
// the result dictionary, or none when the player left without one) and that a page
// asked for a native action. Calls come on the main thread; the defaults do nothing.
#pragma once

#include "platform/foundation/Value.h"

namespace orvipay {

class MQPWebService;

class MQPWebServiceDelegate {
 public:
  virtual ~MQPWebServiceDelegate() = default;
  // `params` is none when the cashier ended without a result.
  virtual void webServiceCloseWithParams(MQPWebService&, const platform::Value& /*params*/) {}
  virtual void webServiceOnJSAction(MQPWebService&, const platform::Value& /*action*/) {}
};

}  // namespace orvipay
