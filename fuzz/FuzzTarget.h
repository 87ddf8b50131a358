// CORV_FUZZ_TARGET(name) { ... }: the entry of one fuzz target, which reads `data` and
// `size`. A fuzzing build makes a program per target, whose entry is libFuzzer's
// LLVMFuzzerTestOneInput; every other build makes one replay program holding every
// target, each registered under its name (replay_main.cpp), so the targets share one
// compile and one link there.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef CORV_FUZZ_REPLAY

namespace fuzzreplay {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);
// Makes `entry` the target `name` of the replay program; true, for a static's initializer.
bool registerTarget(const char* name, Entry entry);

}  // namespace fuzzreplay

#define CORV_FUZZ_TARGET(name)                                                  \
  static int corvFuzzTarget_##name(const std::uint8_t* data, std::size_t size); \
  [[maybe_unused]] static const bool corvFuzzRegistered_##name =                \
      fuzzreplay::registerTarget(#name, corvFuzzTarget_##name);                 \
  static int corvFuzzTarget_##name(const std::uint8_t* data, std::size_t size)

#else

#define CORV_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)

#endif
