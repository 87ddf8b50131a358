/*
 * Packs a life-cycle event's arguments into one array and reads them back by position. plugValue
 * answers none for an index past the end or an element of another type, so a plug-in can read
 * without checking the size first.
 */
#include "aggregation/core/TesselSDKPlugNodes.h"

namespace aggregation {

namespace {

bool isMissing(const PlugArg& arg) {
  return std::visit(
      [](const auto& element) {
        using T = std::decay_t<decltype(element)>;
        if constexpr (std::is_same_v<T, platform::Value>)
          return element.isNone();
        else if constexpr (std::is_same_v<T, TesselSDKInitConfigure>)
          return false;
        else
          return element == nullptr;
      },
      arg);
}

}  // namespace

PlugArgs plugArgs(const platform::Value& channelCfg, std::initializer_list<PlugArg> payload) {
  PlugArgs args;
  if (channelCfg.isNone()) return args;
  args.push_back(channelCfg);
  for (const PlugArg& element : payload) {
    // Stopping instead of skipping keeps later elements at their expected index: {a, none, b}
    // gives [channelCfg, a].
    if (isMissing(element)) break;
    args.push_back(element);
  }
  return args;
}

const platform::Value& plugValue(const PlugArgs& args, std::size_t index) {
  // Static because the function returns a reference to it.
  static const platform::Value kNone;
  if (index >= args.size()) return kNone;
  const auto* value = std::get_if<platform::Value>(&args[index]);
  return value ? *value : kNone;
}

}  // namespace aggregation
