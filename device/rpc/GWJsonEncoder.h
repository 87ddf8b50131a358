// GWJsonEncoder: writes objects (texts, numbers, lists, dictionaries, dates, model objects and
// GWNumber boxes) as JSON text, a model object as a JSON object of its readable properties with
// inherited ones first. Numbers appear as their descriptions (booleans as 1 and 0), non-finite
// numbers as null; dates as their milliseconds since 1970, the form the decoder reads back.
// Every call appends to JSONRepresentation, so one encoder serves one document.
// Not thread-safe: use one encoder per document.
#pragma once

#include <string>
#include <string_view>

#include "device/rpc/GWValue.h"

namespace device {

class GWClass;
class GWModel;

class GWJsonEncoder {
 public:
  static GWJsonEncoder encoder() { return GWJsonEncoder(); }
  GWJsonEncoder() { json_.reserve(128); }

  // Appends the JSON text of an object and returns the whole text so far. A missing object or a
  // date appends nothing.
  const std::string& encodeObject(const GWValue& object);
  void encodeArray(const GWValue::List& array);
  void encodeDictionary(const GWValue::Map& dictionary);
  // The properties `ofClass` and its superclasses declare, read from `object`, superclasses'
  // first. With `recusive` set they are written without braces: the inherited part of an
  // object already opened.
  void encodeObject(const GWModel& object, const GWClass& ofClass, bool recusive);

  // A text as a JSON string followed by ",": quote mark and backslash escaped, control
  // characters as \b \t \n \f \r or \u00XX, everything else (solidus, non-ASCII) as it is.
  static std::string jsonValueFrom(std::string_view text);
  // "isEnabled" -> "enabled": a leading "is" before an upper-case letter dropped and the letter
  // lowered; every other name unchanged. The encoding steps do not apply it.
  static std::string normalizePropertyName(std::string_view name);

  const std::string& JSONRepresentation() const { return json_; }

 private:
  enum class Slot { List, DictionaryValue, Property };
  void appendValue(const GWValue& value, Slot slot);
  void appendKey(std::string_view key);
  void close(char bracket);

  std::string json_;
};

}  // namespace device
