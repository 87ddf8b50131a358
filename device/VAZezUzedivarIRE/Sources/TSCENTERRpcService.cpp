/*
 * Builds a gateway method from an operation name and a result class, then runs it on the default
 * client while the caller waits.
 */
#include "device/VAZezUzedivarIRE/Sources/TSCENTERRpcService.h"

#include "device/rpc/GWClass.h"
#include "device/rpc/GWRpcMethod.h"

namespace device {

GWRpcWaitResult TSCENTERRpcService::call(std::string operationType, const GWClass& resultClass, GWValue request,
                                         platform::Duration waitLimit) {
  GWRpcMethod method;
  method.operationType = std::move(operationType);
  // An Objective-C style object type: a class named TSCENTERBaseResult gives
  // @"TSCENTERBaseResult", and the decoder finds the class by that name.
  method.returnType = "@\"" + resultClass.name() + "\"";
  // Keeps the parameter list at one element, with an explicit null in place of a missing request.
  if (request.isMissing()) request = GWValue::null();
  return GWRpcClient::defaultClient().executeMethodWaiting(method, GWValue::List{std::move(request)}, waitLimit);
}

}  // namespace device
