// Pasteboard: the general pasteboard and named pasteboards that apps on one device
// share. Each holds a list of items; an item maps type identifiers (such as
// "public.utf8-plain-text", or an app's private type name) to data. A handle reads
// and writes through the process's PasteboardStore, so what another process on the
// device wrote is seen at once. Handles are cheap; thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class PasteboardStore;

using PasteboardItem = std::map<std::string, Bytes, std::less<>>;

class Pasteboard {
 public:
  static constexpr std::string_view kUTF8PlainTextType = "public.utf8-plain-text";

  // Through PasteboardStore (or the class operations below).
  Pasteboard(std::shared_ptr<PasteboardStore> store, std::string name);

  // The current process's pasteboards.
  static std::shared_ptr<Pasteboard> generalPasteboard();
  // The named pasteboard; null when it does not exist and `create` is false.
  static std::shared_ptr<Pasteboard> pasteboardWithName(std::string_view name, bool create);
  static void removePasteboardWithName(std::string_view name);

  const std::string& name() const { return name_; }
  // Named pasteboards start out not persistent; the general one always is.
  bool isPersistent() const;
  void setPersistent(bool persistent);
  // Counts up with every change of the contents.
  std::int64_t changeCount() const;

  std::size_t numberOfItems() const;
  std::vector<PasteboardItem> items() const;
  void setItems(const std::vector<PasteboardItem>& items);
  void addItems(const std::vector<PasteboardItem>& items);
  // The types of the first item.
  std::vector<std::string> pasteboardTypes() const;
  bool containsPasteboardTypes(const std::vector<std::string>& types) const;
  // The data of the first item that has the type.
  std::optional<Bytes> dataForPasteboardType(std::string_view type) const;
  // Replaces the contents with one item holding the data under the type.
  void setData(const Bytes& data, std::string_view pasteboardType);

  // Text: the first item's text; one text per item; writing replaces the contents.
  std::optional<std::string> string() const;
  void setString(std::string_view text);
  std::vector<std::string> strings() const;
  void setStrings(const std::vector<std::string>& texts);

 private:
  std::shared_ptr<PasteboardStore> store_;
  std::string name_;
};

}  // namespace platform
