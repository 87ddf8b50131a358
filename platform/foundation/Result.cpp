#include "platform/foundation/Result.h"

#include <ostream>

namespace platform {

std::ostream& operator<<(std::ostream& out, const Error& error) {
  return out << error.domain << ' ' << error.code << ": " << error.description;
}

}  // namespace platform
