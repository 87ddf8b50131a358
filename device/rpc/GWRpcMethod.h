// GWRpcMethod: the description of one remote method: the gateway's operation name, the type
// its result is decoded into (`@"ClassName"`, a bare class name, or "B" for a boolean) and the
// element class of a list or dictionary result. Plain data.
#pragma once

#include <string>

namespace device {

class GWClass;

struct GWRpcMethod {
  std::string operationType;             // e.g. "orvipay.security.wkeyDFP.staticData.report"
  const GWClass* resultClass = nullptr;  // carried for callers; decoding follows returnType
  std::string returnType;                // "" decodes no result at all
  const GWClass* elementClass = nullptr;
};

}  // namespace device
