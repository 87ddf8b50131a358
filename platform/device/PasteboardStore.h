// PasteboardStore: the device's pasteboards as one process reaches them. Every
// pasteboard of a device lives in "pasteboards/pasteboards.json" under the device
// root, re-read on each access, so processes on one device root share them and they
// outlive a relaunch. A named pasteboard that is not marked persistent is removed
// when the process that created it ends. Pasteboard is the handle callers use; this
// is the storage behind it. One per Process; thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/device/SharedFile.h"
#include "platform/foundation/Value.h"

namespace platform {

class Pasteboard;
class Process;

class PasteboardStore : public std::enable_shared_from_this<PasteboardStore> {
 public:
  static constexpr std::string_view kGeneralName = "com.corv.pasteboard.general";

  explicit PasteboardStore(Process& process);
  PasteboardStore(const PasteboardStore&) = delete;
  PasteboardStore& operator=(const PasteboardStore&) = delete;

  static PasteboardStore& current();

  std::shared_ptr<Pasteboard> general();
  // The named pasteboard; when it does not exist, a new empty one if `create`, else null.
  std::shared_ptr<Pasteboard> named(std::string_view name, bool create);
  // The general pasteboard cannot be removed.
  void remove(std::string_view name);

  // The stored pasteboard {"persistent", "changeCount", "items"}; none when missing.
  Value entry(std::string_view name) const;
  // Changes a pasteboard, creating it when it has gone meanwhile (a write is never
  // lost); a content change counts up its change count.
  void change(std::string_view name, bool contentChange, const std::function<void(Value& entry)>& fn);

 private:
  void removeUnkeptPasteboards();

  SharedFile file_;
  std::mutex mutex_;
  std::set<std::string, std::less<>> created_;  // by this process
};

}  // namespace platform
