// Decimal text from outside (amounts typed by the player or sent by the server): no
// crash, what reads writes back as text that reads as the same value, and arithmetic on
// two read values under every rounding gives a value whose text reads back, or an error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/DecimalNumber.h"

using namespace platform;

namespace {

void checkRoundTrip(const DecimalNumber& v) {
  if (v.isNaN()) return;
  auto again = DecimalNumber::parse(v.description());
  if (!again || !(*again == v)) std::abort();
}

}  // namespace

CORV_FUZZ_TARGET(decimal) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Two operands, split at the first line break.
  std::size_t cut = text.find('\n');
  std::string_view first = text.substr(0, cut);
  std::string_view second = cut == std::string_view::npos ? std::string_view("0.95") : text.substr(cut + 1);

  auto a = DecimalNumber::parse(first);
  if (a.ok() != !DecimalNumber::fromString(first).isNaN()) std::abort();
  if (!a) return 0;
  checkRoundTrip(*a);
  if (!(a->adding(DecimalNumber::zero()) == *a) || !(a->multiplying(DecimalNumber::one()) == *a)) std::abort();
  if (!a->subtracting(*a)->isZero()) std::abort();
  DecimalNumber b = DecimalNumber::fromString(second);
  for (RoundingMode mode : {RoundingMode::Plain, RoundingMode::Down, RoundingMode::Up, RoundingMode::Bankers}) {
    for (std::optional<int> scale : {std::optional<int>(), std::optional<int>(2), std::optional<int>(-1)}) {
      DecimalBehavior behavior{mode, scale};
      for (auto r : {a->adding(b, behavior), a->subtracting(b, behavior), a->multiplying(b, behavior),
                     a->dividing(b, behavior)}) {
        if (r) checkRoundTrip(*r);
      }
    }
    DecimalNumber down = a->rounded(2, mode);
    checkRoundTrip(down);
    (void)a->stringWithPlaces(2, mode);
  }
  (void)a->doubleValue();
  return 0;
}
