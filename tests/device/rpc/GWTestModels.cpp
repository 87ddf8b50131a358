/*
 * Describes the test models to the JSON mapping by pairing key names with member pointers, and
 * registers them. Each `gwClass()` builds its description on the first call and returns the same
 * object from then on. Registration runs during static initialisation and relies on that: a
 * description is built when asked for, whatever the order of the globals. The registrations are
 * chained, so a refused one stops those after it.
 */
#include "GWTestModels.h"

#include "device/rpc/GWModelRegistry.h"

using namespace device;

const GWClass& TCText::gwClass() {
  static const GWClass cls(GWClass::model<TCText>({
      GWProperty::field("title", &TCText::title),
      GWProperty::field("note", &TCText::note),
  }));
  return cls;
}

// Covers each width and signedness with a field of its own, so every numeric conversion of the
// mapping can be tried separately.
const GWClass& TCScalars::gwClass() {
  static const GWClass cls(GWClass::model<TCScalars>({
      GWProperty::field("flag", &TCScalars::flag),
      GWProperty::field("tiny", &TCScalars::tiny),
      GWProperty::field("byte", &TCScalars::byte),
      GWProperty::field("small", &TCScalars::small),
      GWProperty::field("wide", &TCScalars::wide),
      GWProperty::field("count", &TCScalars::count),
      GWProperty::field("ucount", &TCScalars::ucount),
      GWProperty::field("big", &TCScalars::big),
      GWProperty::field("ubig", &TCScalars::ubig),
      GWProperty::field("ratio", &TCScalars::ratio),
      GWProperty::field("amount", &TCScalars::amount),
  }));
  return cls;
}

const GWClass& TCChild::gwClass() {
  static const GWClass cls(GWClass::model<TCChild>({
      GWProperty::field("name", &TCChild::name),
      GWProperty::field("count", &TCChild::count),
  }));
  return cls;
}

const GWClass& TCBase::gwClass() {
  static const GWClass cls(GWClass::model<TCBase>({
      GWProperty::field("success", &TCBase::success),
      GWProperty::field("resultCode", &TCBase::resultCode),
  }));
  return cls;
}

// The fields of TCBase are not repeated here; they come through the superclass named in the class
// declaration. The second list says what the containers hold, under the property's name followed
// by "ElementClass". It takes the functions themselves, not the descriptions they return.
const GWClass& TCResult::gwClass() {
  static const GWClass cls(GWClass::model<TCResult>(
      {
          GWProperty::field("sdid", &TCResult::sdid),
          GWProperty::field("when", &TCResult::when),
          GWProperty::field("level", &TCResult::level),
          GWProperty::field("enabled", &TCResult::enabled),
          GWProperty::field("child", &TCResult::child),
          GWProperty::field("children", &TCResult::children),
          GWProperty::field("tags", &TCResult::tags),
          GWProperty::field("dataMap", &TCResult::dataMap),
          GWProperty::field("extra", &TCResult::extra),
          GWProperty::field("any", &TCResult::any),
      },
      {
          {"childrenElementClass", &TCChild::gwClass},
          {"tagsElementClass", &GWClass::textClass},
          {"dataMapElementClass", &GWClass::textClass},
      }));
  return cls;
}

// Registered the way a model's own source registers it; TCChild and TCBase come along.
[[maybe_unused]] const bool kGWTestModelsRegistered = GWModelRegistry::shared().registerClass(TCResult::gwClass()) &&
                                                      GWModelRegistry::shared().registerClass(TCText::gwClass()) &&
                                                      GWModelRegistry::shared().registerClass(TCScalars::gwClass());

// Boxes are created empty and then given their value. A box holding 0 thus stays distinct from a
// null pointer, which is how `TCResult::level` starts out.
std::shared_ptr<GWInteger> makeInteger(int v) {
  auto box = std::make_shared<GWInteger>();
  box->initWithInt(v);
  return box;
}

std::shared_ptr<GWBoolean> makeBoolean(bool v) {
  auto box = std::make_shared<GWBoolean>();
  box->initWithBool(v);
  return box;
}
