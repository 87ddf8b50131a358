// The SDK's nibs whose layout is drawn in code: each names one view class, made anew
// for every load. Registered for every process at its start, from namespace scope:
//   [[maybe_unused]] const bool kNib = registerNibOfClass<WCPayCell>(WCPayCell::kReuseIdentifier);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Process.h"
#include "platform/ui/Nib.h"
#include "platform/ui/View.h"

namespace channel {

template <class V>
bool registerNibOfClass(const std::string& name) {
  return platform::Process::addStartupHook("channel.nib." + name, [name](platform::Process&) {
    platform::Nib::registerNib(
        name, [](platform::Responder*) { return std::vector<std::shared_ptr<platform::View>>{std::make_shared<V>()}; });
  });
}

}  // namespace channel
