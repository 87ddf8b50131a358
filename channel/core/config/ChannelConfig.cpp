/*
 * Answers configuration lookups from the main bundle without caching the values. wcValue and the
 * last step of channelId go through wcPlist, which reads the file anew and reports trouble to a
 * per-process record, so repeated lookups do not flood the log. configText then settles what
 * counts as text.
 */
#include "channel/core/config/ChannelConfig.h"

#include <filesystem>
#include <mutex>

#include "channel/core/VorlixLog.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Strings.h"

namespace channel {

namespace {

// Delivery files are written by hand: a number where text was meant reads as its digits.
std::optional<std::string> configText(const platform::Value& value) {
  // Types other than text and numbers, such as a boolean or a list, count as absent.
  if (value.isString()) return *value.string();
  if (value.type() == platform::Value::Type::Int || value.type() == platform::Value::Type::Double)
    return value.stringValue();
  return std::nullopt;
}

// The file is read on every lookup: what is wrong with it is said once per process,
// and again only when it changes.
struct WCPlistProblem {
  std::mutex mutex;
  std::string said;
};

// Comparing and storing happen under one lock, so two threads meeting the same problem log it
// once. Empty text means the file was fine and resets the record: missing, missing, fine, missing
// logs twice.
void reportWCPlistProblem(const std::string& problem) {
  auto& last = platform::Process::current().singleton<WCPlistProblem>();
  std::lock_guard<std::mutex> lock(last.mutex);
  if (problem == last.said) return;
  last.said = problem;
  if (!problem.empty()) vorlixLog(problem + "; the channel goes on without its app key, game id and app id");
}

}  // namespace

platform::Value ChannelConfig::wcPlist() {
  platform::Bundle& bundle = platform::Bundle::mainBundle();
  // The extension is passed empty because kPlistName already carries it.
  std::optional<std::filesystem::path> path = bundle.pathForResource(kPlistName, "");
  if (!path) {
    reportWCPlistProblem(std::string(kPlistName) + " is missing from the bundle " + bundle.bundlePath().string());
    return {};
  }
  platform::Result<platform::Value> plist = platform::PropertyList::readFile(*path);
  if (!plist) {
    reportWCPlistProblem(path->string() + " cannot be read: " + plist.error().description);
    return {};
  }
  if (!plist->isDictionary()) {
    reportWCPlistProblem(path->string() + " does not hold a dictionary");
    return {};
  }
  reportWCPlistProblem("");
  return std::move(*plist);
}

// The dictionary is a temporary that ends with this expression, so configText returns its own copy
// of the text.
std::optional<std::string> ChannelConfig::wcValue(std::string_view key) { return configText(wcPlist()[key]); }

// Tries the sources in order and falls through when one is absent or empty. Only the agent has
// blanks and newlines removed, so "ab 12\n" becomes "ab12"; the first two are returned as they
// stand.
std::optional<std::string> ChannelConfig::channelId() {
  platform::Bundle& bundle = platform::Bundle::mainBundle();
  std::filesystem::path folder = bundle.bundlePath() / kChannelFolder;
  bool isDirectory = false;
  auto& files = platform::FileManager::defaultManager();
  // The path must be a folder: a plain file of that name is passed over. Only the first entry
  // listed is used.
  if (files.fileExistsAtPath(folder, &isDirectory) && isDirectory) {
    platform::Result<std::vector<std::string>> entries = files.subpathsOfDirectoryAtPath(folder);
    if (entries && !entries->empty() && !entries->front().empty()) return entries->front();
  }
  if (std::optional<std::string> info = configText(bundle.objectForInfoDictionaryKey(kInfoChannelKey));
      info && !info->empty())
    return info;
  std::optional<std::string> agent = wcValue(kAgent);
  if (!agent) return std::nullopt;
  return platform::replacingAll(platform::replacingAll(*agent, " ", ""), "\n", "");
}

}  // namespace channel
