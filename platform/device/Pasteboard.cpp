#include "platform/device/Pasteboard.h"

#include "platform/device/PasteboardStore.h"
#include "platform/foundation/Base64.h"

namespace platform {

namespace {

// Text types an item's text may stand under, the preferred first.
constexpr std::string_view kTextTypes[] = {Pasteboard::kUTF8PlainTextType, "public.plain-text", "public.text"};

// Items are stored as {type: Base64 of the data}. A damaged entry (not an object,
// data that does not decode) is skipped rather than failing the whole pasteboard.
std::vector<PasteboardItem> decodeItems(const Value& entry) {
  std::vector<PasteboardItem> items;
  for (const auto& stored : entry["items"].asArray()) {
    if (!stored.isDictionary()) continue;
    PasteboardItem item;
    for (const auto& [type, data] : stored.asDictionary()) {
      if (!data.isString()) continue;
      if (auto bytes = base64Decode(*data.string())) item.emplace(type, std::move(*bytes));
    }
    items.push_back(std::move(item));
  }
  return items;
}

Value encodeItem(const PasteboardItem& item) {
  Value stored = Value::dictionary();
  for (const auto& [type, data] : item) stored.set(type, base64Encode(data));
  return stored;
}

Value encodeItems(const std::vector<PasteboardItem>& items) {
  Value stored = Value::array();
  for (const auto& item : items) stored.push(encodeItem(item));
  return stored;
}

std::optional<std::string> textOf(const PasteboardItem& item) {
  for (auto type : kTextTypes) {
    auto it = item.find(type);
    if (it != item.end()) return toString(it->second);
  }
  return std::nullopt;
}

PasteboardItem textItem(std::string_view text) { return {{std::string(Pasteboard::kUTF8PlainTextType), toBytes(text)}}; }

}  // namespace

Pasteboard::Pasteboard(std::shared_ptr<PasteboardStore> store, std::string name)
    : store_(std::move(store)), name_(std::move(name)) {}

std::shared_ptr<Pasteboard> Pasteboard::generalPasteboard() { return PasteboardStore::current().general(); }

std::shared_ptr<Pasteboard> Pasteboard::pasteboardWithName(std::string_view name, bool create) {
  return PasteboardStore::current().named(name, create);
}

void Pasteboard::removePasteboardWithName(std::string_view name) { PasteboardStore::current().remove(name); }

bool Pasteboard::isPersistent() const {
  return name_ == PasteboardStore::kGeneralName || store_->entry(name_)["persistent"].boolValue();
}

void Pasteboard::setPersistent(bool persistent) {
  if (name_ == PasteboardStore::kGeneralName) return;
  store_->change(name_, false, [&](Value& entry) { entry.set("persistent", persistent); });
}

std::int64_t Pasteboard::changeCount() const { return store_->entry(name_)["changeCount"].integerValue(); }

std::size_t Pasteboard::numberOfItems() const { return items().size(); }

std::vector<PasteboardItem> Pasteboard::items() const { return decodeItems(store_->entry(name_)); }

void Pasteboard::setItems(const std::vector<PasteboardItem>& items) {
  store_->change(name_, true, [&](Value& entry) { entry.set("items", encodeItems(items)); });
}

void Pasteboard::addItems(const std::vector<PasteboardItem>& items) {
  store_->change(name_, true, [&](Value& entry) {
    Value stored = entry["items"].isArray() ? entry["items"] : Value::array();
    for (const auto& item : items) stored.push(encodeItem(item));
    entry.set("items", std::move(stored));
  });
}

std::vector<std::string> Pasteboard::pasteboardTypes() const {
  std::vector<std::string> types;
  auto all = items();
  if (!all.empty())
    for (const auto& [type, data] : all.front()) types.push_back(type);
  return types;
}

bool Pasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
  for (const auto& item : items())
    for (const auto& type : types)
      if (item.count(type)) return true;
  return false;
}

std::optional<Bytes> Pasteboard::dataForPasteboardType(std::string_view type) const {
  for (const auto& item : items()) {
    auto it = item.find(type);
    if (it != item.end()) return it->second;
  }
  return std::nullopt;
}

void Pasteboard::setData(const Bytes& data, std::string_view pasteboardType) {
  setItems({PasteboardItem{{std::string(pasteboardType), data}}});
}

std::optional<std::string> Pasteboard::string() const {
  auto all = items();
  if (all.empty()) return std::nullopt;
  return textOf(all.front());
}

void Pasteboard::setString(std::string_view text) { setItems({textItem(text)}); }

std::vector<std::string> Pasteboard::strings() const {
  std::vector<std::string> texts;
  for (const auto& item : items())
    if (auto text = textOf(item)) texts.push_back(std::move(*text));
  return texts;
}

void Pasteboard::setStrings(const std::vector<std::string>& texts) {
  std::vector<PasteboardItem> all;
  for (const auto& text : texts) all.push_back(textItem(text));
  setItems(all);
}

}  // namespace platform
