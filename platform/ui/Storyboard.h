// Storyboard: scenes as code. Each scene is a factory registered under a storyboard
// name and an identifier; instantiating it makes a new controller, which knows its
// identifier. An unknown storyboard or scene gives nullptr and a log line naming it.
// Registrations belong to the current Process; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ViewController;

class Storyboard {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;

  // `initial` marks the scene instantiateInitialViewController makes.
  static void registerScene(const std::string& storyboard, const std::string& identifier, Factory factory,
                            bool initial = false);
  static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

  const std::string& name() const { return name_; }
  std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;
  std::shared_ptr<ViewController> instantiateInitialViewController() const;

  explicit Storyboard(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

}  // namespace platform
