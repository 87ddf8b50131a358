// The readable name of a C++ class without its namespaces ("Button" for
// platform::Button), which describe(), the driver and log lines use. Thread-safe.
#pragma once

#include <string>
#include <typeinfo>

namespace platform {

std::string classNameOf(const std::type_info& type);

}  // namespace platform
