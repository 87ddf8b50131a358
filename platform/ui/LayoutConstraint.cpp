/*
 * Links a constraint to the view that holds it and works out the size it asks for. setActive()
 * finds the holder and passes the constraint to it with addConstraint() or takes it back with
 * removeConstraint(); the holder pointer is set through attach(), which is private but open to
 * View as a friend. Both items are held weakly, so a constraint does not keep its views alive and
 * has to cope with one that has gone.
 */
#include "platform/ui/LayoutConstraint.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

bool isSizeAttribute(LayoutAttribute a) { return a == LayoutAttribute::Width || a == LayoutAttribute::Height; }

// Anything other than Width gives the height, so the caller checks isSizeAttribute() first.
double sizeOf(const View& view, LayoutAttribute a) {
  return a == LayoutAttribute::Width ? view.bounds().width() : view.bounds().height();
}

// The nearest view that contains both (either may be null).
View* commonHolder(View* a, View* b) {
  if (!a) return b;
  if (!b) return a;
  // Climbing from a makes the first match the nearest one. For two siblings, a itself does not
  // contain b, and the next step returns their superview.
  for (View* v = a; v; v = v->superview())
    if (b->isDescendantOfView(v)) return v;
  return nullptr;
}

}  // namespace

// Without a toItem the second attribute becomes NotAnAttribute whatever was passed, so a real one
// means that a second item was given; setActive() relies on this.
LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                   LayoutRelation relation, const std::shared_ptr<View>& toItem,
                                   LayoutAttribute toAttribute, double multiplier, double constant)
    : first_(item),
      second_(toItem),
      firstAttribute_(attribute),
      secondAttribute_(toItem ? toAttribute : LayoutAttribute::NotAnAttribute),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& item,
                                                                       LayoutAttribute attribute,
                                                                       LayoutRelation relation,
                                                                       const std::shared_ptr<View>& toItem,
                                                                       LayoutAttribute toAttribute, double multiplier,
                                                                       double constant) {
  return std::make_shared<LayoutConstraint>(item, attribute, relation, toItem, toAttribute, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& item,
                                                                       LayoutAttribute attribute, double constant) {
  return constraintWithItem(item, attribute, LayoutRelation::Equal, nullptr, LayoutAttribute::NotAnAttribute, 1,
                            constant);
}

void LayoutConstraint::setConstant(double constant) {
  CORV_ASSERT_MAIN_THREAD();
  constant_ = constant;
  if (holder_) holder_->setNeedsLayout();
}

bool LayoutConstraint::setActive(bool active) {
  CORV_ASSERT_MAIN_THREAD();
  if (!active) {
    // The holder's reference may be the last one, so no member is touched after this call.
    if (holder_) holder_->removeConstraint(this);
    return false;
  }
  if (holder_) return true;
  auto first = first_.lock();
  auto second = second_.lock();
  // A null second item can mean never given or since destroyed, and the attribute tells which.
  // Without this test commonHolder() would take a destroyed item for an absent one and return the
  // first item as holder.
  bool secondGone = secondAttribute_ != LayoutAttribute::NotAnAttribute && !second;
  View* holder = first && !secondGone ? commonHolder(first.get(), second.get()) : nullptr;
  if (!holder) {
    log("ui", "refused to activate a layout constraint" +
                  (identifier.empty() ? std::string() : " \"" + identifier + "\"") +
                  ": its views are gone or share no superview");
    return false;
  }
  // shared_from_this() needs the constraint to be owned by a shared_ptr, as those from
  // constraintWithItem() are.
  holder->addConstraint(shared_from_this());
  return true;
}

bool LayoutConstraint::setsSize() const {
  if (!isSizeAttribute(firstAttribute_)) return false;
  return secondAttribute_ == LayoutAttribute::NotAnAttribute || isSizeAttribute(secondAttribute_);
}

double LayoutConstraint::requestedSize() const {
  // Half of a 200-point width plus 10 gives 0.5 * 200 + 10 = 110. With no second item, or one that
  // has gone, the base stays 0 and the constant alone counts; a negative result becomes 0. The
  // relation plays no part.
  double base = 0;
  if (isSizeAttribute(secondAttribute_)) {
    if (auto second = second_.lock()) base = sizeOf(*second, secondAttribute_) * multiplier_;
  }
  return std::max(0.0, base + constant_);
}

}  // namespace platform
