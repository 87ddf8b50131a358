/*
 * Keeps a table from nib name to factory for the current process; a load runs the factory afresh
 * and then wakes each view tree it returned.
 */
#include "platform/ui/Nib.h"

#include <map>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

struct Nibs {
  std::map<std::string, Nib::Factory> factories;
};

Nibs& nibs() { return Process::current().singleton<Nibs>(); }

// Wakes a parent before its children. The list is a copy taken after awakeFromNib, so a child that
// changes its parent's subviews while waking does not disturb the loop.
void awake(View& view) {
  view.awakeFromNib();
  auto subs = view.subviews();
  for (auto& sub : subs) awake(*sub);
}

}  // namespace

// Registering a name again replaces its factory.
void Nib::registerNib(const std::string& name, Factory factory) { nibs().factories[name] = std::move(factory); }

bool Nib::exists(const std::string& name) { return nibs().factories.count(name) != 0; }

std::vector<std::shared_ptr<View>> Nib::loadNibNamed(const std::string& name, Responder* owner) {
  CORV_ASSERT_MAIN_THREAD();
  auto& factories = nibs().factories;
  auto it = factories.find(name);
  if (it == factories.end()) {
    log("ui", "Could not load NIB in bundle with name '" + name + "'");
    return {};
  }
  auto objects = it->second(owner);
  // Null entries are skipped here but stay in the result.
  for (auto& object : objects)
    if (object) awake(*object);
  return objects;
}

void Nib::logNoObjectOfType(const std::string& name) { log("ui", "nib '" + name + "' holds no view of the kind asked for"); }

}  // namespace platform
