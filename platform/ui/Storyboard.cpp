/*
 * Keeps scene factories in a map from storyboard name to identifier, held as a singleton of the
 * current Process. registerScene fills it; a Storyboard object holds just its name, so an
 * instantiate call searches the map afresh and finds scenes registered after the object was made.
 * The initial scene is made through the same call as one asked for by identifier.
 */
#include "platform/ui/Storyboard.h"

#include <map>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

struct Scenes {
  struct Board {
    std::map<std::string, Storyboard::Factory> scenes;
    std::string initial;
  };
  std::map<std::string, Board> boards;
};

Scenes& scenes() { return Process::current().singleton<Scenes>(); }

}  // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, Factory factory,
                               bool initial) {
  CORV_ASSERT_MAIN_THREAD();
  // The first scene registered under a name creates its board; from then on storyboardWithName
  // finds that name.
  auto& board = scenes().boards[storyboard];
  board.scenes[identifier] = std::move(factory);
  // A later scene marked initial takes the place of an earlier one.
  if (initial) board.initial = identifier;
}

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
  if (!scenes().boards.count(name)) {
    log("ui", "Could not find a storyboard named '" + name + "'");
    return nullptr;
  }
  return std::make_shared<Storyboard>(name);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
  auto& boards = scenes().boards;
  auto board = boards.find(name_);
  if (board == boards.end() || !board->second.scenes.count(identifier)) {
    log("ui", "Storyboard (" + name_ + ") doesn't contain a view controller with identifier '" + identifier + "'");
    return nullptr;
  }
  auto controller = board->second.scenes.at(identifier)();
  // A factory may give nullptr, which is passed on without a log line.
  if (controller) controller->storyboardIdentifier = identifier;
  return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
  auto& boards = scenes().boards;
  auto board = boards.find(name_);
  if (board == boards.end() || board->second.initial.empty()) {
    log("ui", "Storyboard (" + name_ + ") has no initial view controller");
    return nullptr;
  }
  return instantiateViewControllerWithIdentifier(board->second.initial);
}

}  // namespace platform
