// Checks of text forms that several suites assert on.
#pragma once

#include <string>

namespace corvtest {

// 8-4-4-4-12 upper-case hex, as the phone writes UUIDs.
bool isUpperUUIDText(const std::string& id);

}  // namespace corvtest
