/*
 * Holds one platform number per box and converts it on demand. The initialisers and setNumber fill
 * the box, the accessors convert the stored number to a C type without altering it, and comparison
 * works on the stored numbers directly. Each subclass contributes a class object whose JSON
 * factory forwards to its own "WithObject" function, which rejects unreadable values, narrows the
 * rest to its type and stores the result through the matching initialiser.
 */
#include "device/rpc/GWNumber.h"

#include <cstdint>

#include "device/rpc/GWClass.h"
#include "device/rpc/GWFieldTraits.h"

namespace device {

namespace {

using platform::Value;

// The gate of every box factory: null, dates, data and other non-numeric, non-text values give no
// box at all.
bool readable(const Value& v) { return v.isNumber() || v.isString(); }

// The "integer value" of a reply field: a number narrows the way the platform number's int
// accessor does (truncating), a text reads the way the text's int accessor does (saturating).
int intOf(const Value& v) { return v.isString() ? v.intValue() : static_cast<int>(v.integerValue()); }

// Gives -1, 0 or 1. Two numbers that are both not doubles are compared as 64-bit integers, which
// keeps large values exact: 9007199254740993 and 9007199254740992 differ here, though as doubles
// they would be equal. One double on either side moves both to double, so 1 and 1.0 are equal.
int compareNumbers(const Value& a, const Value& b) {
  if (a.type() != Value::Type::Double && b.type() != Value::Type::Double) {
    std::int64_t x = a.integerValue(), y = b.integerValue();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  double x = a.doubleValue(), y = b.doubleValue();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Builds the class definition shared by the eight boxes. The property list is empty because
// "number" is declared once, on GWNumber; only the JSON factory differs from box to box.
template <class Box>
GWClass::Definition boxClass(GWClass::JsonFactory jsonFactory) {
  GWClass::Definition d = GWClass::model<Box>({});
  d.jsonFactory = jsonFactory;
  return d;
}

}  // namespace

// Built on the first call and kept for the life of the program, so its address can serve as the
// identity of the class. The value class is passed as a function, not called here, so it is only
// resolved when someone asks for it.
const GWClass& GWNumber::gwClass() {
  static const GWClass cls(GWClass::model<GWNumber>({GWProperty(
      "number", "@\"NSNumber\"",
      [](const GWModel& object) { return GWValue(gwfield::owner<const GWNumber>(object, "number").number()); },
      [](GWModel& object, const GWValue& value) {
        // A missing or null value empties the box, a plain number is stored as it is, and anything
        // else, a text included, is reported as a type mismatch instead of being converted.
        auto& box = gwfield::owner<GWNumber>(object, "number");
        if (value.isMissing() || value.isNull())
          box.setNumber({});
        else if (value.plain() && value.plain()->isNumber())
          box.setNumber(*value.plain());
        else
          gwfield::typeMismatch("number", value);
      },
      &GWClass::numberClass)}));
  return cls;
}

// Any value that is not a number empties the box, so number_ is either a number or none; the code
// below relies on that.
void GWNumber::setNumber(Value number) { number_ = number.isNumber() ? std::move(number) : Value(); }

// The initialisers overwrite number_ directly, because a C number needs no filtering, and return
// the same box so that calls can be chained.
GWNumber& GWNumber::initWithChar(char value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithUnsignedChar(unsigned char value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithShort(short value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithUnsignedShort(unsigned short value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithInt(int value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithUnsignedInt(unsigned value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithLong(long value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithUnsignedLong(unsigned long value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithLongLong(long long value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithUnsignedLongLong(unsigned long long value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithFloat(float value) {
  // Built by GWValue::floatNumber, where the other initialisers use Value's own constructors.
  number_ = GWValue::floatNumber(value);
  return *this;
}
GWNumber& GWNumber::initWithDouble(double value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithBool(bool value) {
  number_ = Value(value);
  return *this;
}
GWNumber& GWNumber::initWithInteger(long value) { return initWithLong(value); }
GWNumber& GWNumber::initWithUnsignedInteger(unsigned long value) { return initWithUnsignedLong(value); }

GWNumber& GWNumber::initWithCoder(const Value& coder) {
  // Goes through setNumber, so an archived "value" of another type leaves the box empty and
  // replaces whatever it held.
  setNumber(coder["value"]);
  return *this;
}

void GWNumber::encodeWithCoder(Value& coder) const {
  // An empty box writes no key at all rather than a null.
  if (number_.isNumber()) coder.set("value", number_);
}

// Each accessor converts afresh from number_, so reading a box as a narrow type loses nothing for
// a later, wider read.
char GWNumber::charValue() const { return gwfield::scalarFrom<char>(number_); }
unsigned char GWNumber::unsignedCharValue() const { return gwfield::scalarFrom<unsigned char>(number_); }
short GWNumber::shortValue() const { return gwfield::scalarFrom<short>(number_); }
unsigned short GWNumber::unsignedShortValue() const { return gwfield::scalarFrom<unsigned short>(number_); }
int GWNumber::intValue() const { return gwfield::scalarFrom<int>(number_); }
unsigned GWNumber::unsignedIntValue() const { return gwfield::scalarFrom<unsigned>(number_); }
long GWNumber::longValue() const { return gwfield::scalarFrom<long>(number_); }
unsigned long GWNumber::unsignedLongValue() const { return gwfield::scalarFrom<unsigned long>(number_); }
long long GWNumber::longLongValue() const { return gwfield::scalarFrom<long long>(number_); }
unsigned long long GWNumber::unsignedLongLongValue() const {
  return gwfield::scalarFrom<unsigned long long>(number_);
}
float GWNumber::floatValue() const { return gwfield::scalarFrom<float>(number_); }
double GWNumber::doubleValue() const { return gwfield::scalarFrom<double>(number_); }
bool GWNumber::boolValue() const { return gwfield::scalarFrom<bool>(number_); }
long GWNumber::integerValue() const { return longValue(); }
unsigned long GWNumber::unsignedIntegerValue() const { return unsignedLongValue(); }

int GWNumber::compare(const GWNumber& other) const { return compareNumbers(number_, other.number_); }

bool GWNumber::isEqual(const GWValue& other) const {
  const Value* plain = other.plain();
  // An empty box equals nothing, and a value that is itself a box has no plain part, so it fails
  // here. An integer 1 does equal a plain 1.0.
  return number_.isNumber() && plain && plain->isNumber() && compareNumbers(number_, *plain) == 0;
}

// The lambda only widens the pointer type: the factory must return a GWModel pointer, while
// booleanWithObject returns its own box type. The other boxes follow the same pattern.
const GWClass& GWBoolean::gwClass() {
  static const GWClass cls(
      boxClass<GWBoolean>([](const Value& v) -> std::shared_ptr<GWModel> { return booleanWithObject(v); }));
  return cls;
}

std::shared_ptr<GWBoolean> GWBoolean::booleanWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWBoolean>();
  box->initWithBool(object.boolValue());
  return box;
}

const GWClass& GWByte::gwClass() {
  static const GWClass cls(
      boxClass<GWByte>([](const Value& v) -> std::shared_ptr<GWModel> { return byteWithObject(v); }));
  return cls;
}

std::shared_ptr<GWByte> GWByte::byteWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWByte>();
  // Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
  box->initWithUnsignedChar(static_cast<unsigned char>(intOf(object) & 255));
  return box;
}

const GWClass& GWCharacter::gwClass() {
  static const GWClass cls(
      boxClass<GWCharacter>([](const Value& v) -> std::shared_ptr<GWModel> { return characterWithObject(v); }));
  return cls;
}

std::shared_ptr<GWCharacter> GWCharacter::characterWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWCharacter>();
  // Keeps the low sixteen bits, so 65537 becomes 1 and -1 becomes 65535. The result is stored as a
  // number, not as a letter.
  box->initWithUnsignedShort(static_cast<unsigned short>(intOf(object) & 0xFFFF));
  return box;
}

const GWClass& GWDouble::gwClass() {
  static const GWClass cls(
      boxClass<GWDouble>([](const Value& v) -> std::shared_ptr<GWModel> { return doubleWithObject(v); }));
  return cls;
}

std::shared_ptr<GWDouble> GWDouble::doubleWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWDouble>();
  // Takes the value at full double precision, without passing through intOf.
  box->initWithDouble(object.doubleValue());
  return box;
}

const GWClass& GWFloat::gwClass() {
  static const GWClass cls(
      boxClass<GWFloat>([](const Value& v) -> std::shared_ptr<GWModel> { return floatWithObject(v); }));
  return cls;
}

std::shared_ptr<GWFloat> GWFloat::floatWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWFloat>();
  // Narrowed to float before it is stored, so the box holds the float's value and not the double
  // it came from.
  box->initWithFloat(gwfield::scalarFrom<float>(object));
  return box;
}

const GWClass& GWInteger::gwClass() {
  static const GWClass cls(
      boxClass<GWInteger>([](const Value& v) -> std::shared_ptr<GWModel> { return integerWithObject(v); }));
  return cls;
}

std::shared_ptr<GWInteger> GWInteger::integerWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWInteger>();
  // The source type matters beyond the int range: the number 4294967297 truncates to 1, while the
  // text "4294967297" saturates to 2147483647.
  box->initWithInt(intOf(object));
  return box;
}

const GWClass& GWLong::gwClass() {
  static const GWClass cls(
      boxClass<GWLong>([](const Value& v) -> std::shared_ptr<GWModel> { return longWithObject(v); }));
  return cls;
}

std::shared_ptr<GWLong> GWLong::longWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWLong>();
  // Bypasses intOf to keep 64 bits: the number 4294967296 stays whole here, where intOf would
  // reduce it to 0.
  box->initWithLongLong(object.integerValue());
  return box;
}

const GWClass& GWShort::gwClass() {
  static const GWClass cls(
      boxClass<GWShort>([](const Value& v) -> std::shared_ptr<GWModel> { return shortWithObject(v); }));
  return cls;
}

std::shared_ptr<GWShort> GWShort::shortWithObject(const Value& object) {
  if (!readable(object)) return nullptr;
  auto box = std::make_shared<GWShort>();
  // Narrows twice, first to int and then to short, so 40000 becomes -25536.
  box->initWithShort(static_cast<short>(intOf(object)));
  return box;
}

}  // namespace device
