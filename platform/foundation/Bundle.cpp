#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

const Value kNoInfoValue;

std::string fileName(std::string_view name, std::string_view type) {
  std::string file(name);
  if (!type.empty()) {
    file += '.';
    file += type;
  }
  return file;
}

}  // namespace

Bundle::Bundle(Path path) : path_(std::move(path)) {}

Bundle::Bundle(Process& process) : path_(process.options().bundleDir) {}

Bundle& Bundle::mainBundle() { return Process::current().singleton<Bundle>(); }

std::shared_ptr<Bundle> Bundle::bundleWithPath(const Path& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return nullptr;
  return std::make_shared<Bundle>(path);
}

const Value& Bundle::infoDictionary() const {
  std::call_once(infoOnce_, [this] {
    if (path_.empty()) return;
    Path file = path_ / "Info.plist";
    auto v = PropertyList::readFile(file);
    if (!v) {
      if (!isMissingFile(v.error())) log("Bundle", "Info.plist unreadable: " + v.error().description);
      return;
    }
    if (v->isDictionary())
      info_ = std::move(*v);
    else
      log("Bundle", file.string() + " does not hold a dictionary");
  });
  return info_;
}

const Value& Bundle::objectForInfoDictionaryKey(std::string_view key) const {
  const Value& info = infoDictionary();
  return info.isDictionary() ? info[key] : kNoInfoValue;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  const Value& id = objectForInfoDictionaryKey("CFBundleIdentifier");
  if (!id.isString()) return std::nullopt;
  return *id.string();
}

std::optional<Bundle::Path> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                    std::string_view inDirectory) const {
  if (name.empty() || path_.empty()) return std::nullopt;
  Path candidate = path_ / Path(inDirectory) / fileName(name, type);
  std::error_code ec;
  // A link that leads nowhere is still there: its reader must say it cannot be read,
  // not take the resource for absent.
  if (!fs::exists(fs::symlink_status(candidate, ec))) return std::nullopt;
  return candidate;
}

std::vector<Bundle::Path> Bundle::pathsForResourcesOfType(std::string_view type, std::string_view inDirectory) const {
  std::vector<Path> found;
  if (path_.empty()) return found;
  std::error_code ec;
  std::string suffix = type.empty() ? "" : "." + std::string(type);
  for (fs::directory_iterator it(path_ / Path(inDirectory), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (suffix.empty() || (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::shared_ptr<Bundle> Bundle::resourceBundle(std::string_view name) const {
  auto path = pathForResource(name, "bundle");
  return path ? bundleWithPath(*path) : nullptr;
}

}  // namespace platform
