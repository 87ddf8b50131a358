// ClassRegistry: the classes of one kind that a program can find by name, as the
// language runtime finds a class from its name (a plug-in list names its classes, a
// JSON reply names its models). `Class` is what the program knows of one class: most
// often a factory of instances of a shared base, or a class description. Classes are
// constants of the program, not state of one app, so registries are program-wide:
// sources register their classes from namespace-scope initialisers. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Result.h"

namespace platform {

namespace ErrorDomain {
inline constexpr const char* kClass = "platform.class";
}  // namespace ErrorDomain

// Under ErrorDomain::kClass, code BadArgument: "no class named \"<name>\"".
Error classNotFound(std::string_view name);

template <class Class>
class ClassRegistry {
 public:
  // The program's registry of this kind of class.
  static ClassRegistry& shared() {
    static ClassRegistry registry;
    return registry;
  }

  // True when the name now denotes this class; a name keeps its first class, so a second
  // registration under it gives false and changes nothing.
  bool registerClass(std::string name, Class cls) {
    std::unique_lock lock(mutex_);
    return classes_.emplace(std::move(name), std::move(cls)).second;
  }

  // The class of that name; an unknown name is an error saying so.
  Result<Class> classNamed(std::string_view name) const {
    std::shared_lock lock(mutex_);
    auto it = classes_.find(name);
    if (it == classes_.end()) return classNotFound(name);
    return it->second;
  }

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, Class, std::less<>> classes_;
};

}  // namespace platform
