/*
 * Demangles a type's runtime name, keeping the mangled one if that fails, and cuts the leading
 * namespaces.
 */
#include "platform/ui/ClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string classNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Searching back from the first '<' leaves template arguments whole: a::Box<b::C> gives
  // Box<b::C>.
  std::size_t open = name.find('<');
  std::size_t sep = name.rfind("::", open);
  return sep == std::string::npos ? name : name.substr(sep + 2);
}

}  // namespace platform
