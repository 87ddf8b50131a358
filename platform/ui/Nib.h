// Nib: interface files as code. A nib is a factory registered by name that builds
// its top-level views; the system's interface files are the implementer's to draw,
// so each screen registers a factory that makes its layout. loadNibNamed calls
// awakeFromNib on every view the factory made. Registrations belong to the current
// Process; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Responder;
class View;

class Nib {
 public:
  // The file's owner (a controller or view loading it) may be null.
  using Factory = std::function<std::vector<std::shared_ptr<View>>(Responder* owner)>;

  static void registerNib(const std::string& name, Factory factory);
  static bool exists(const std::string& name);
  // The nib's top-level views; empty (and logged) when no nib has that name.
  static std::vector<std::shared_ptr<View>> loadNibNamed(const std::string& name, Responder* owner = nullptr);
  // The first top-level view of type T (a list's cell nib); null, and logged, when none is.
  template <class T>
  static std::shared_ptr<T> loadFirstOfType(const std::string& name) {
    for (auto& object : loadNibNamed(name))
      if (auto typed = std::dynamic_pointer_cast<T>(object)) return typed;
    logNoObjectOfType(name);
    return nullptr;
  }

 private:
  static void logNoObjectOfType(const std::string& name);
};

}  // namespace platform
