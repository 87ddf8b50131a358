// GWNumber and its boxes GWBoolean, GWByte, GWCharacter, GWDouble, GWFloat, GWInteger, GWLong,
// GWShort: numbers whose wire type matters. A box writes as its plain number inside a list or as
// a model property, and its class decides how a JSON value is read into it. The subclasses add
// only their factory (nothing unless the value is a number or a text), so they share this header.
// Boxes are plain data: not safe to mutate concurrently.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "device/rpc/GWModel.h"
#include "device/rpc/GWValue.h"
#include "platform/foundation/Value.h"

namespace device {

class GWNumber : public GWModelOf<GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWNumber";
  static const GWClass& gwClass();

  // Each stores a platform number of that C type, on a freshly made box.
  GWNumber& initWithChar(char value);
  GWNumber& initWithUnsignedChar(unsigned char value);
  GWNumber& initWithShort(short value);
  GWNumber& initWithUnsignedShort(unsigned short value);
  GWNumber& initWithInt(int value);
  GWNumber& initWithUnsignedInt(unsigned value);
  GWNumber& initWithLong(long value);
  GWNumber& initWithUnsignedLong(unsigned long value);
  GWNumber& initWithLongLong(long long value);
  GWNumber& initWithUnsignedLongLong(unsigned long long value);
  GWNumber& initWithFloat(float value);
  GWNumber& initWithDouble(double value);
  GWNumber& initWithBool(bool value);
  GWNumber& initWithInteger(long value);
  GWNumber& initWithUnsignedInteger(unsigned long value);
  // Unarchiving: keeps "value" only when it is a number.
  GWNumber& initWithCoder(const platform::Value& coder);
  // Archiving: the number under "value", when there is one.
  void encodeWithCoder(platform::Value& coder) const;

  // None when the box holds nothing. Setting keeps numbers only.
  const platform::Value& number() const { return number_; }
  void setNumber(platform::Value number);

  char charValue() const;
  unsigned char unsignedCharValue() const;
  short shortValue() const;
  unsigned short unsignedShortValue() const;
  int intValue() const;
  unsigned unsignedIntValue() const;
  long longValue() const;
  unsigned long unsignedLongValue() const;
  long long longLongValue() const;
  unsigned long long unsignedLongLongValue() const;
  float floatValue() const;
  double doubleValue() const;
  bool boolValue() const;
  long integerValue() const;
  unsigned long unsignedIntegerValue() const;
  std::string stringValue() const { return description(); }

  // -1, 0 or 1 as this box's number is smaller, equal or larger.
  int compare(const GWNumber& other) const;
  bool isEqualToNumber(const GWNumber& other) const { return compare(other) == 0; }
  // Compares the stored number with `other` as given: equal to a plain number of the same
  // value, never to another box.
  bool isEqual(const GWValue& other) const;
  // The stored number's description ("(null)" when there is none).
  std::string description() const { return number_.description(); }

 private:
  platform::Value number_;
};

class GWBoolean : public GWModelOf<GWBoolean, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWBoolean";
  static const GWClass& gwClass();
  static std::shared_ptr<GWBoolean> booleanWithObject(const platform::Value& object);
};

class GWByte : public GWModelOf<GWByte, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWByte";
  static const GWClass& gwClass();
  static std::shared_ptr<GWByte> byteWithObject(const platform::Value& object);
};

class GWCharacter : public GWModelOf<GWCharacter, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWCharacter";
  static const GWClass& gwClass();
  static std::shared_ptr<GWCharacter> characterWithObject(const platform::Value& object);
};

class GWDouble : public GWModelOf<GWDouble, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWDouble";
  static const GWClass& gwClass();
  static std::shared_ptr<GWDouble> doubleWithObject(const platform::Value& object);
};

class GWFloat : public GWModelOf<GWFloat, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWFloat";
  static const GWClass& gwClass();
  static std::shared_ptr<GWFloat> floatWithObject(const platform::Value& object);
};

class GWInteger : public GWModelOf<GWInteger, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWInteger";
  static const GWClass& gwClass();
  static std::shared_ptr<GWInteger> integerWithObject(const platform::Value& object);
};

class GWLong : public GWModelOf<GWLong, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWLong";
  static const GWClass& gwClass();
  static std::shared_ptr<GWLong> longWithObject(const platform::Value& object);
};

class GWShort : public GWModelOf<GWShort, GWNumber> {
 public:
  static constexpr std::string_view kClassName = "GWShort";
  static const GWClass& gwClass();
  static std::shared_ptr<GWShort> shortWithObject(const platform::Value& object);
};

}  // namespace device
