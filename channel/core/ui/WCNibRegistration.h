// The SDK's nibs, whose layouts are drawn in code: each is registered for every
// process at its start, from namespace scope of the file that owns it, and made anew
// for every load:
//   [[maybe_unused]] const bool kNib = registerNibOfClass<WCPayCell>(WCPayCell::kReuseIdentifier);
// A class with a static make() is made by it; a nib of several views, or of a view
// wired up after it is made, gives its own factory (registerNibMadeBy).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/ui/Nib.h"
#include "platform/ui/View.h"

namespace channel {

inline bool registerNibMadeBy(const std::string& name, platform::Nib::Factory factory) {
  return platform::Process::addStartupHook(
      "channel.nib." + name,
      [name, factory = std::move(factory)](platform::Process&) { platform::Nib::registerNib(name, factory); });
}

template <class V>
bool registerNibOfClass(const std::string& name) {
  return registerNibMadeBy(name, [](platform::Responder*) {
    if constexpr (requires { V::make(); })
      return std::vector<std::shared_ptr<platform::View>>{V::make()};
    else
      return std::vector<std::shared_ptr<platform::View>>{std::make_shared<V>()};
  });
}

}  // namespace channel
