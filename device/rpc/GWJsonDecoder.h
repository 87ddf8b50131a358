// GWJsonDecoder: reads JSON values into objects of a given class: texts, and dictionaries without
// an element class, as they are; lists and dictionaries with their elements decoded into an
// element class; dates from milliseconds since 1970; GWNumber boxes through their factories; and
// model objects filled property by property (inherited properties first) from a JSON object.
// A text property takes only a JSON string: any other value leaves it unset.
// Failures raise GWJsonException. Holds no state; thread-safe.
#pragma once

#include <string_view>

#include "device/rpc/GWValue.h"
#include "platform/foundation/Value.h"

namespace device {

class GWClass;
class GWModel;
class GWProperty;

class GWJsonDecoder {
 public:
  static GWJsonDecoder decoder() { return GWJsonDecoder(); }

  // The RPC layer's entry. `className` is "B" (a GWBoolean), an object type encoding such as
  // `@"TSCENTERDeviceDataReportResult"`, or a bare class name; a class the registry does not know
  // gives missing.
  GWValue decodeWithClassName(std::string_view className, const GWClass* elementClass,
                              const platform::Value& fromJSONObject) const;
  // Missing when the class or the value is missing.
  GWValue decodeWithClass(const GWClass* cls, const GWClass* elementClass, const platform::Value& fromJSONObject) const;
  // Parses the text, then decodes; text that is not JSON raises. (Named apart from decodeWithClass
  // because a text also converts to a platform::Value.)
  GWValue decodeWithClassFromJSONString(const GWClass* cls, const GWClass* elementClass,
                                        std::string_view fromJSONString) const;

  // Missing unless the value is a list; elements that decode to nothing are dropped.
  GWValue decodeArrayWithElementClass(const GWClass* elementClass, const platform::Value& fromJSONObject) const;
  // Raises unless the value is a dictionary, or when a value decodes to nothing.
  GWValue decodeDictionaryWithElementClass(const GWClass* elementClass, const platform::Value& fromJSONObject) const;
  GWValue decodeObjectOfClass(const GWClass& cls, const platform::Value& fromJSONObject) const;
  void setupObject(GWModel& object, const GWClass& ofClass, const platform::Value& lookupDictionary) const;
  void setProperty(const GWProperty& property, GWModel& ofObject, const platform::Value& lookupDictionary) const;

  // Single-property setters for callers outside the RPC path. Each raises "Property type not
  // matched." for a value of another kind.
  // A number as it is, a text as its integer value.
  void setNumberValue(const platform::Value& value, const GWProperty& toProperty, GWModel& ofObject) const;
  void setStringValue(const platform::Value& value, const GWProperty& toProperty, GWModel& ofObject) const;
  // A number of seconds since 1970.
  void setDateValue(const platform::Value& value, const GWProperty& toProperty, GWModel& ofObject) const;
};

}  // namespace device
