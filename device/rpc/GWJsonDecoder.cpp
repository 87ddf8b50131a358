/*
 * Turns parsed JSON into typed values by recursion. decodeWithClass picks a route by the class's
 * kind; for a model, decodeObjectOfClass creates the instance, setupObject walks its class chain
 * and setProperty converts each entry, calling back into the decode methods for nested objects and
 * containers. A missing result means nothing could be decoded, and each caller decides whether to
 * drop it, store it or raise.
 */
#include "device/rpc/GWJsonDecoder.h"

#include <cstdint>
#include <optional>
#include <string>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWJsonException.h"
#include "device/rpc/GWJsonHelper.h"
#include "device/rpc/GWModel.h"
#include "device/rpc/GWModelRegistry.h"
#include "device/rpc/GWNumber.h"
#include "device/rpc/GWProperty.h"
#include "platform/foundation/Log.h"

namespace device {

namespace {

using platform::Value;

constexpr const char* kGWJsonDecoderTag = "GWRpc";

// The class name inside an object type encoding (`@"Name"`), if the text is one.
std::optional<std::string_view> objectTypeName(std::string_view type) {
  // The length test keeps a two-character `@"` from using one quote as both opening and closing.
  // In `@"NSDate"`, 9 characters long, dropping the three delimiters leaves the 6 of the name.
  if (type.size() >= 3 && type[0] == '@' && type[1] == '"' && type.back() == '"') {
    return type.substr(2, type.size() - 3);
  }
  return std::nullopt;
}

// A text for a scalar property, read as that scalar's C type would read it.
std::optional<Value> numberFromText(char type, const std::string& text) {
  // Narrow types wrap as a C cast would: 200 becomes -56 for 'c', 300 becomes 44 for 'C' and -1
  // becomes 65535 for 'S'. 'I' parses through the wider integer reader so that 4294967295
  // survives. 'B' and '@' have no case, so a text leaves such a property untouched.
  Value t(text);
  switch (type) {
    case 'c': return Value(static_cast<int>(static_cast<signed char>(t.intValue())));
    case 'C': return Value(t.intValue() & 255);
    case 's': return Value(static_cast<int>(static_cast<short>(t.intValue())));
    case 'S': return Value(t.intValue() & 0xFFFF);
    case 'i':
    case 'l': return Value(t.intValue());
    case 'I':
    case 'L': return Value(static_cast<std::uint32_t>(platform::parseLeadingInteger(text)));
    case 'q':
    case 'Q': return Value(platform::parseLeadingInteger(text));
    case 'd':
    case 'f': return Value(platform::parseLeadingDouble(text));
    default: return std::nullopt;
  }
}

[[noreturn]] void typeNotMatched() { throw GWJsonException("NSGenericException", "Property type not matched."); }

}  // namespace

GWValue GWJsonDecoder::decodeWithClassName(std::string_view className, const GWClass* elementClass,
                                           const Value& fromJSONObject) const {
  // "B" is tested first because it is a scalar encoding, not a name to look up in the registry.
  const GWClass* cls = className == "B" ? &GWBoolean::gwClass()
                                        : GWModelRegistry::shared().classNamed(
                                              objectTypeName(className).value_or(className));
  return decodeWithClass(cls, elementClass, fromJSONObject);
}

// Only an absent value stops here; JSON null goes on to the chosen route. Without an element class
// a dictionary passes through undecoded, whereas a list comes out empty, since each of its
// elements decodes to missing.
GWValue GWJsonDecoder::decodeWithClass(const GWClass* cls, const GWClass* elementClass,
                                       const Value& fromJSONObject) const {
  if (!cls || fromJSONObject.isNone()) return {};
  switch (cls->kind()) {
    case GWClass::Kind::Dictionary:
      if (!elementClass) return GWValue(fromJSONObject);
      return decodeDictionaryWithElementClass(elementClass, fromJSONObject);
    case GWClass::Kind::List: return decodeArrayWithElementClass(elementClass, fromJSONObject);
    case GWClass::Kind::Text: return GWValue(fromJSONObject);
    case GWClass::Kind::Date:
      // Milliseconds become seconds: 1500 gives 1.5.
      if (fromJSONObject.isNumber()) return GWValue(platform::Date{fromJSONObject.doubleValue() / 1000});
      if (fromJSONObject.isDate()) return GWValue(fromJSONObject);
      return {};
    default: break;
  }
  // Must come before decodeObjectOfClass, which would try to fill the instance's properties from a
  // dictionary instead of handing the bare value to the factory.
  if (GWClass::JsonFactory factory = cls->jsonFactory()) return GWValue(factory(fromJSONObject));
  return decodeObjectOfClass(*cls, fromJSONObject);
}

GWValue GWJsonDecoder::decodeWithClassFromJSONString(const GWClass* cls, const GWClass* elementClass,
                                                     std::string_view fromJSONString) const {
  // Empty text counts as no value and gives missing, so it does not reach the parser or raise.
  if (!cls || fromJSONString.empty()) return {};
  platform::Result<Value> parsed = Value::fromJSON(fromJSONString);
  if (!parsed) {
    platform::log(kGWJsonDecoderTag, "-JSONValue failed. Error is: " + parsed.error().description);
    throw GWJsonException("NSGenericException", "The specified string is not a valid JSON string");
  }
  platform::log(kGWJsonDecoderTag, "dict:" + parsed->description());
  return decodeWithClass(cls, elementClass, *parsed);
}

GWValue GWJsonDecoder::decodeArrayWithElementClass(const GWClass* elementClass, const Value& fromJSONObject) const {
  if (!fromJSONObject.isArray()) return {};
  GWValue::List out;
  for (const auto& item : fromJSONObject.asArray()) {
    // Elements get no element class of their own, so a list nested in a list decodes to an empty
    // list, while a nested plain dictionary is kept as it is.
    GWValue element = decodeWithClass(elementClass, nullptr, item);
    if (!element.isMissing()) out.push_back(std::move(element));
  }
  return out;
}

GWValue GWJsonDecoder::decodeDictionaryWithElementClass(const GWClass* elementClass,
                                                        const Value& fromJSONObject) const {
  if (!fromJSONObject.isDictionary()) {
    throw GWJsonException("NSClassCastExpcetion", "The parameter 'object' MUST be a subclass of NSDictionary.");
  }
  GWValue::Map out;
  for (const auto& [key, item] : fromJSONObject.asDictionary()) {
    // One undecodable entry aborts the whole dictionary, unlike a list. With the date class,
    // {"a":5,"b":"x"} raises because of "b", while the list [5,"x"] yields one date.
    GWValue element = decodeWithClass(elementClass, nullptr, item);
    if (element.isMissing()) {
      throw GWJsonException("NSInvalidArgumentException",
                            "*** setObject:forKey: object cannot be nil (key: " + key + ")");
    }
    out.emplace(key, std::move(element));
  }
  return out;
}

GWValue GWJsonDecoder::decodeObjectOfClass(const GWClass& cls, const Value& fromJSONObject) const {
  if (fromJSONObject.isNone()) throw GWJsonException("NSInvalidArgumentException", "The parameter json is nil.");
  // The number class has no instance to create, so a number is returned as it stands and any other
  // value ends in the "cannot be initialized" exception below.
  if (cls.kind() == GWClass::Kind::Number && fromJSONObject.isNumber()) return GWValue(fromJSONObject);
  std::shared_ptr<GWModel> object = cls.create();
  if (!object) {
    throw GWJsonException("NSMallocException", "The class \"" + cls.name() + "\" cannot be initialized.");
  }
  setupObject(*object, cls, fromJSONObject);
  return object;
}

// Every level reads the same dictionary. Superclasses go first, so a property redeclared in a
// subclass is written last.
void GWJsonDecoder::setupObject(GWModel& object, const GWClass& ofClass, const Value& lookupDictionary) const {
  if (const GWClass* superclass = ofClass.superclass()) setupObject(object, *superclass, lookupDictionary);
  for (const auto& property : ofClass.properties()) setProperty(property, object, lookupDictionary);
}

void GWJsonDecoder::setProperty(const GWProperty& property, GWModel& ofObject, const Value& lookupDictionary) const {
  // Null in place of the whole object is offered to every property, whereas null under a single
  // key, below, keeps that property's current value.
  if (lookupDictionary.isNull()) {
    property.set(ofObject, GWValue::null());  // a scalar property cannot take it and raises
    return;
  }
  if (!lookupDictionary.isDictionary()) return;
  const Value& x = lookupDictionary[property.name()];
  std::string type = GWJsonHelper::typeStringForProperty(property);
  if (type.empty() || x.isNoneOrNull()) return;

  // Longer encodings name an object type; a single character is a scalar or the untyped "@".
  if (type.size() > 1) {
    if (type == "@\"NSArray\"" || type == "@\"NSDictionary\"") {
      const GWClass* elementClass = GWJsonHelper::elementClassForContainer(property.name(), ofObject);
      // Without a known element class the container property keeps its current value.
      if (!elementClass) return;
      // A value of the wrong shape differs by type: for a list property set receives missing, for
      // a dictionary property the decoder raises.
      property.set(ofObject, type == "@\"NSArray\"" ? decodeArrayWithElementClass(elementClass, x)
                                                    : decodeDictionaryWithElementClass(elementClass, x));
      return;
    }
    std::optional<std::string_view> name = objectTypeName(type);
    if (!name) return;
    // A class carried by the property itself is preferred, so it need not be found by name in the
    // registry.
    const GWClass* cls =
        property.valueClass() ? &property.valueClass()() : GWModelRegistry::shared().classNamed(*name);
    if (!cls) return;
    // A text property holds texts only; a number or an object there would surprise every reader.
    if (cls->kind() == GWClass::Kind::Text && !x.isString()) return;
    // A date property given a text receives missing here, because the date route accepts numbers
    // and dates.
    property.set(ofObject, decodeWithClass(cls, nullptr, x));
    return;
  }

  // The number is passed on whole; narrowing to the member's C type is left to the property's
  // setter.
  if (x.isNumber()) {
    property.set(ofObject, GWValue(x));
  } else if (x.isString()) {
    if (std::optional<Value> number = numberFromText(type[0], *x.string())) property.set(ofObject, GWValue(*number));
  }
}

// Unlike setProperty, this does not consult the property's encoding: a text is read as an integer
// even for a floating-point property.
void GWJsonDecoder::setNumberValue(const Value& value, const GWProperty& toProperty, GWModel& ofObject) const {
  if (value.isNumber())
    toProperty.set(ofObject, GWValue(value));
  else if (value.isString())
    toProperty.set(ofObject, GWValue(value.integerValue()));
  else
    typeNotMatched();
}

void GWJsonDecoder::setStringValue(const Value& value, const GWProperty& toProperty, GWModel& ofObject) const {
  if (!value.isString()) typeNotMatched();
  toProperty.set(ofObject, GWValue(value));
}

void GWJsonDecoder::setDateValue(const Value& value, const GWProperty& toProperty, GWModel& ofObject) const {
  if (!value.isNumber()) typeNotMatched();
  // No division here: 1500 means 1500 seconds, while decodeWithClass would read it as 1.5.
  toProperty.set(ofObject, GWValue(platform::Date{value.doubleValue()}));
}

}  // namespace device
