#include "platform/device/PasteboardStore.h"

#include "platform/device/Pasteboard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

constexpr std::string_view kPasteboardStoreTag = "Pasteboard";

Value newEntry() { return Value{{"persistent", false}, {"changeCount", 0}, {"items", Value::array()}}; }

// The document's table of pasteboards, made when missing or damaged.
Value& table(Value& document) {
  Value* pasteboards = document.find("pasteboards");
  if (!pasteboards || !pasteboards->isDictionary())
    pasteboards = document.set("pasteboards", Value::dictionary()).find("pasteboards");
  return *pasteboards;
}

}  // namespace

PasteboardStore::PasteboardStore(Process& process)
    : file_(process.deviceRoot() / "pasteboards" / "pasteboards.json", std::string(kPasteboardStoreTag)) {
  process.addShutdownHook([this] { removeUnkeptPasteboards(); });
}

PasteboardStore& PasteboardStore::current() { return Process::current().singleton<PasteboardStore>(); }

std::shared_ptr<Pasteboard> PasteboardStore::general() {
  return std::make_shared<Pasteboard>(shared_from_this(), std::string(kGeneralName));
}

std::shared_ptr<Pasteboard> PasteboardStore::named(std::string_view name, bool create) {
  if (name.empty()) return nullptr;
  if (name == kGeneralName) return general();
  bool exists = false;
  file_.update([&](Value& document) {
    Value& pasteboards = table(document);
    exists = pasteboards[name].isDictionary();
    if (exists || !create) return false;
    pasteboards.set(name, newEntry());
    return true;
  });
  if (!exists && !create) return nullptr;
  if (!exists) {
    std::lock_guard<std::mutex> lock(mutex_);
    created_.emplace(name);
  }
  return std::make_shared<Pasteboard>(shared_from_this(), std::string(name));
}

void PasteboardStore::remove(std::string_view name) {
  if (name == kGeneralName) return;
  file_.update([&](Value& document) {
    Value& pasteboards = table(document);
    if (!pasteboards.contains(name)) return false;
    pasteboards.erase(name);
    return true;
  });
}

Value PasteboardStore::entry(std::string_view name) const {
  Value document = file_.read();
  const Value& found = document["pasteboards"][name];
  return found.isDictionary() ? found : Value();
}

void PasteboardStore::change(std::string_view name, bool contentChange, const std::function<void(Value&)>& fn) {
  bool created = false;
  file_.update([&](Value& document) {
    Value& pasteboards = table(document);
    Value* found = pasteboards.find(name);
    if (!found || !found->isDictionary()) {
      found = pasteboards.set(name, newEntry()).find(name);
      created = true;
    }
    fn(*found);
    if (contentChange) found->set("changeCount", (*found)["changeCount"].integerValue() + 1);
    return true;
  });
  if (created && name != kGeneralName) {
    std::lock_guard<std::mutex> lock(mutex_);
    created_.emplace(name);
  }
}

void PasteboardStore::removeUnkeptPasteboards() {
  std::set<std::string, std::less<>> created;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    created.swap(created_);
  }
  if (created.empty()) return;
  file_.update([&](Value& document) {
    Value& pasteboards = table(document);
    bool changed = false;
    for (const auto& name : created) {
      const Value& found = pasteboards[name];
      if (found.isDictionary() && !found["persistent"].boolValue()) {
        pasteboards.erase(name);
        changed = true;
      }
    }
    return changed;
  });
}

}  // namespace platform
