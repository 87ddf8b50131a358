// PropertyList: property lists (bundle configuration, user defaults, archives) read
// and written as XML or binary through libplist, mapped to and from Value.
//
// Reading detects the format. Malformed input gives an error in the format domain,
// never a crash. Writing refuses what a property list cannot carry (null, missing values,
// strings that are not UTF-8 or hold NUL, XML-illegal control characters in XML,
// dates outside 1932-2069), so nothing is silently altered on the way to disk.
// Dates keep whole seconds in XML and fractions in binary. Stateless; thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace platform {

enum class PropertyListFormat { XML, Binary };

class PropertyList {
 public:
  // `format`, when given, receives the format that was read.
  static Result<Value> read(const std::uint8_t* data, std::size_t size, PropertyListFormat* format = nullptr);
  static Result<Value> read(const Bytes& data, PropertyListFormat* format = nullptr) {
    return read(data.data(), data.size(), format);
  }
  static Result<Value> read(std::string_view data, PropertyListFormat* format = nullptr) {
    return read(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), format);
  }
  // A missing or unreadable file is an error (POSIX domain) like malformed content.
  static Result<Value> readFile(const std::filesystem::path& path);

  static Result<Bytes> write(const Value& value, PropertyListFormat format);

  // Whether write() would accept the value; the error names the offending place.
  static Result<void> isRepresentable(const Value& value, PropertyListFormat format);
};

}  // namespace platform
