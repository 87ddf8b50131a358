#include "platform/foundation/ClassRegistry.h"

namespace platform {

Error classNotFound(std::string_view name) {
  return makeError(ErrorDomain::kClass, ErrorCode::BadArgument, "no class named \"" + std::string(name) + "\"");
}

}  // namespace platform
