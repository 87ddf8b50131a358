// LayoutConstraint: a layout value a screen keeps and changes at run time: a constant
// (a row's height, a leading inset), whether it is active, a multiplier and an
// identifier. There is no solver: a width or height tied to a constant (or to another
// view's width or height) sets its view's size when the view holding the constraint
// is laid out; every other constraint is a value the screen reads and tests check.
//
// An active constraint is held by a view (its own item when it names one item, else
// the nearest view that contains both); that view owns it, so a screen may keep a
// weak reference, as an outlet does, and deactivating drops the holder's reference.
// A change of the constant marks the holder as needing layout. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace platform {

class View;

enum class LayoutAttribute { NotAnAttribute, Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };
enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  // item.attribute (relation) toItem.toAttribute × multiplier + constant; `toItem`
  // null with NotAnAttribute for a constant alone. Made inactive.
  static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& item,
                                                              LayoutAttribute attribute, LayoutRelation relation,
                                                              const std::shared_ptr<View>& toItem,
                                                              LayoutAttribute toAttribute, double multiplier,
                                                              double constant);
  // item.attribute == constant (a fixed height or width, a fixed inset).
  static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& item,
                                                              LayoutAttribute attribute, double constant);

  LayoutConstraint(const std::shared_ptr<View>& item, LayoutAttribute attribute, LayoutRelation relation,
                   const std::shared_ptr<View>& toItem, LayoutAttribute toAttribute, double multiplier,
                   double constant);
  LayoutConstraint(const LayoutConstraint&) = delete;
  LayoutConstraint& operator=(const LayoutConstraint&) = delete;

  std::shared_ptr<View> firstItem() const { return first_.lock(); }
  std::shared_ptr<View> secondItem() const { return second_.lock(); }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  LayoutRelation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }

  double constant() const { return constant_; }
  void setConstant(double constant);

  bool isActive() const { return holder_ != nullptr; }
  // Activating finds the holding view; it is refused (and logged) when the items share
  // no view, or one of them is gone. Returns whether the constraint is active after.
  bool setActive(bool active);
  // The view holding the constraint while it is active.
  View* holder() const { return holder_; }

  std::string identifier;

  // Whether the constraint fixes its first item's width or height, and the size it
  // asks for now (the second item's size counts when there is one).
  bool setsSize() const;
  double requestedSize() const;

 private:
  friend class View;
  void attach(View* holder) { holder_ = holder; }

  std::weak_ptr<View> first_, second_;
  LayoutAttribute firstAttribute_, secondAttribute_;
  LayoutRelation relation_;
  double multiplier_;
  double constant_;
  View* holder_ = nullptr;
};

}  // namespace platform
