/*
 * Words errors for people: errno values become POSIX-domain errors through strerror, and errors
 * print as one line.
 */
#include "platform/foundation/Result.h"

#include <cstring>
#include <ostream>

namespace platform {

Error posixError(int err, const std::string& what) {
  return Error{ErrorDomain::kPOSIX, err, what + ": " + std::strerror(err)};
}

std::ostream& operator<<(std::ostream& out, const Error& error) {
  return out << error.domain << ' ' << error.code << ": " << error.description;
}

}  // namespace platform
