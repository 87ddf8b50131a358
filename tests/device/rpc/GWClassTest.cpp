/*
 * Checks the class descriptions that JSON decoding relies on: property tables with type encodings,
 * superclass links, the element classes of containers, and the registry that finds a class by its
 * name. Each model class hands out one GWClass object through gwClass(), so the tests compare
 * classes by address. The decoder picks its conversion by these names and encodings, so a change
 * in a table here also changes what JSON can fill.
 */
#include "device/rpc/GWClass.h"

#include <gtest/gtest.h>

#include "GWTestModels.h"
#include "device/rpc/GWJsonException.h"
#include "device/rpc/GWJsonHelper.h"
#include "device/rpc/GWModelRegistry.h"

using namespace device;

namespace {

// Gives a list of pairs and not a map, so that comparing two tables also compares the order of
// declaration.
std::vector<std::pair<std::string, std::string>> table(const GWClass& cls) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& p : cls.properties()) out.emplace_back(p.name(), GWJsonHelper::typeStringForProperty(p));
  return out;
}

TEST(GWClass, PropertyTablesKeepDeclarationOrderAndTypeEncodings) {
  using Table = std::vector<std::pair<std::string, std::string>>;
  // Integer codes show the sign by their case: c, s, i and q are signed, and the capitals are
  // their unsigned forms.
  EXPECT_EQ(table(TCScalars::gwClass()), (Table{{"flag", "B"},
                                                {"tiny", "c"},
                                                {"byte", "C"},
                                                {"small", "s"},
                                                {"wide", "S"},
                                                {"count", "i"},
                                                {"ucount", "I"},
                                                {"big", "q"},
                                                {"ubig", "Q"},
                                                {"ratio", "f"},
                                                {"amount", "d"}}));
  // An object type is written as @ with the class name in quotes, and a bare @ takes an object of
  // any class. Inherited properties such as resultCode are not listed, so a caller that needs them
  // has to follow superclass().
  EXPECT_EQ(table(TCResult::gwClass()), (Table{{"sdid", R"(@"NSString")"},
                                               {"when", R"(@"NSDate")"},
                                               {"level", R"(@"GWInteger")"},
                                               {"enabled", R"(@"GWBoolean")"},
                                               {"child", R"(@"TCChild")"},
                                               {"children", R"(@"NSArray")"},
                                               {"tags", R"(@"NSArray")"},
                                               {"dataMap", R"(@"NSDictionary")"},
                                               {"extra", R"(@"NSDictionary")"},
                                               {"any", "@"}}));
  EXPECT_EQ(TCResult::gwClass().superclass(), &TCBase::gwClass());
  EXPECT_EQ(TCBase::gwClass().superclass(), nullptr);
  EXPECT_EQ(GWInteger::gwClass().superclass(), &GWNumber::gwClass());
}

TEST(GWClass, TypeStringsStopAt63Characters) {
  GWProperty p(
      "p", std::string(70, 'x'), [](const GWModel&) { return GWValue(); }, [](GWModel&, const GWValue&) {});
  EXPECT_EQ(GWJsonHelper::typeStringForProperty(p), std::string(63, 'x'));
}

TEST(GWClass, ElementClassesComeFromClassMethods) {
  TCResult result;
  // The class comes from a class method named after the property with "ElementClass" added, so
  // "children" leads to childrenElementClass. TCResult has no such method for "extra", which gives
  // null.
  EXPECT_EQ(GWJsonHelper::elementClassForContainer("children", result), &TCChild::gwClass());
  EXPECT_EQ(GWJsonHelper::elementClassForContainer("dataMap", result), &GWClass::textClass());
  EXPECT_EQ(GWJsonHelper::elementClassForContainer("extra", result), nullptr);
  EXPECT_EQ(TCResult::gwClass().elementClassMethod("childrenElementClass"), &TCChild::gwClass);
}

TEST(GWClass, PropertiesRefuseObjectsOfOtherClassesAndValuesOfOtherKinds) {
  // Index 1 is "count", a scalar, and index 0 is "name", a text, so reordering TCChild's
  // properties would break this test.
  const auto& count = TCChild::gwClass().properties()[1];
  TCText text;
  try {
    count.set(text, GWValue(1));
    ADD_FAILURE() << "set on another class";
  } catch (const GWJsonException& e) {
    EXPECT_EQ(e.name(), "NSUnknownKeyException");
  }
  TCChild child;
  // A scalar has no way to hold null, and a property does not convert: reading the text "1" as a
  // number is left to the decoder.
  EXPECT_THROW(count.set(child, GWValue::null()), GWJsonException);
  EXPECT_THROW(count.set(child, GWValue("1")), GWJsonException);
  EXPECT_THROW(TCChild::gwClass().properties()[0].set(child, GWValue(1)), GWJsonException);
}

TEST(GWModelRegistry, FindsBuiltInsAndEverythingARegisteredClassReaches) {
  auto& registry = GWModelRegistry::shared();
  for (const char* name : {"NSString", "NSArray", "NSDictionary", "NSDate", "NSNumber", "GWBoolean", "GWByte",
                           "GWCharacter", "GWDouble", "GWFloat", "GWInteger", "GWLong", "GWShort", "GWNumber"}) {
    ASSERT_NE(registry.classNamed(name), nullptr) << name;
    EXPECT_EQ(registry.classNamed(name)->name(), name);
  }
  // TCResult was registered alone; its superclass and the classes it names came with it.
  EXPECT_EQ(registry.classNamed("TCResult"), &TCResult::gwClass());
  EXPECT_EQ(registry.classNamed("TCBase"), &TCBase::gwClass());
  EXPECT_EQ(registry.classNamed("TCChild"), &TCChild::gwClass());
  EXPECT_EQ(registry.classNamed("NoSuchClass"), nullptr);
  EXPECT_EQ(registry.classNamed("NSObject"), nullptr);

  GWClass::Definition definition;
  definition.name = "TCChild";
  // Static because the registry hands out plain pointers to classes, so a class offered to it has
  // to outlive its users.
  static const GWClass impostor(std::move(definition));
  // A name that is taken by another object is refused, and the class registered first stays.
  EXPECT_FALSE(registry.registerClass(impostor));
  EXPECT_EQ(registry.classNamed("TCChild"), &TCChild::gwClass());
}

}  // namespace
