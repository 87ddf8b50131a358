// PropertyList: property lists (bundle configuration, user defaults, archives) read
// and written as XML or binary through libplist, mapped to and from Value.
//
// Reading detects the format. Malformed input gives nullopt and a message, never a
// crash. Writing refuses what a property list cannot carry (null, missing values,
// strings that are not UTF-8 or hold NUL, XML-illegal control characters in XML,
// dates outside 1932-2069), so nothing is silently altered on the way to disk.
// Dates keep whole seconds in XML and fractions in binary. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

enum class PropertyListFormat { XML, Binary };

class PropertyList {
 public:
  static std::optional<Value> read(const std::uint8_t* data, std::size_t size, std::string* error = nullptr,
                                   PropertyListFormat* format = nullptr);
  static std::optional<Value> read(const Bytes& data, std::string* error = nullptr,
                                   PropertyListFormat* format = nullptr) {
    return read(data.data(), data.size(), error, format);
  }
  static std::optional<Value> read(std::string_view data, std::string* error = nullptr,
                                   PropertyListFormat* format = nullptr) {
    return read(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), error, format);
  }
  // A missing or unreadable file is an error like malformed content.
  static std::optional<Value> readFile(const std::filesystem::path& path, std::string* error = nullptr);

  static std::optional<Bytes> write(const Value& value, PropertyListFormat format, std::string* error = nullptr);

  // Whether write() would accept the value; the message names the offending place.
  static bool isRepresentable(const Value& value, PropertyListFormat format, std::string* error = nullptr);
};

}  // namespace platform
