// CORV_ASSERT_MAIN_THREAD(): stands at the entry points of the classes that may only
// be used on the main thread. Called on any other thread it names the function and
// ends the process. The check is on in debug builds and in the sanitized builds
// (CORV_CHECK_MAIN_THREAD, since those define NDEBUG) and compiles to nothing
// otherwise. With no process running there is no main thread to hold to, and it
// passes.
#pragma once

#include <thread>

namespace platform {

#if !defined(NDEBUG) || defined(CORV_CHECK_MAIN_THREAD)
inline constexpr bool kMainThreadChecks = true;
#else
inline constexpr bool kMainThreadChecks = false;
#endif

namespace detail {
// The main threads of the running processes. Looking costs a few relaxed loads and
// takes no lock, so it adds no ordering a thread checker could mistake for a guard.
void registerMainThread(std::thread::id id);
void unregisterMainThread(std::thread::id id);
bool onAMainThread() noexcept;
[[noreturn]] void offMainThread(const char* file, int line, const char* function) noexcept;
}  // namespace detail

}  // namespace platform

#if !defined(NDEBUG) || defined(CORV_CHECK_MAIN_THREAD)
#define CORV_ASSERT_MAIN_THREAD()                                                      \
  do {                                                                                 \
    if (!::platform::detail::onAMainThread())                                          \
      ::platform::detail::offMainThread(__FILE__, __LINE__, __func__);                 \
  } while (false)
#else
#define CORV_ASSERT_MAIN_THREAD() \
  do {                            \
  } while (false)
#endif
