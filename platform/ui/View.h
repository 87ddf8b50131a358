// View: a node of the retained UI tree. Nothing is drawn; a view keeps the state that
// code sets (frame, bounds, transform, hidden, alpha, colours, layer properties, tag,
// accessibility) and takes part in hit testing, touches, first responder and layout.
//
// Views live in std::shared_ptrs: a view owns its subviews, and its link to its
// superview is non-owning (cleared when the superview goes), so a view may build its
// subviews in its own constructor. Hooks (willMoveToSuperview, didMoveToWindow,
// layoutSubviews, ...) are called in the system's order. Layout is deferred: a view
// that needs layout is laid out on the next turn of the main queue, or at once by
// layoutIfNeeded. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/CornerMask.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace platform {

class GestureRecognizer;
class LayoutConstraint;
class ViewController;
class Window;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

// The layer properties code sets on a view.
struct Layer {
  double cornerRadius = 0;
  // The corners the corner radius rounds (RectCorner bits).
  unsigned maskedCorners = RectCorner::kAllCorners;
  // A shape mask in the view's bounds coordinates: only what lies inside shows.
  std::optional<RoundedRect> mask;
  bool masksToBounds = false;
  double borderWidth = 0;
  Color borderColor = Color::black();
  Color shadowColor = Color::black();
  double shadowOpacity = 0;
  double shadowRadius = 3;
  Size shadowOffset{0, -3};
  Point anchorPoint{0.5, 0.5};
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(Rect frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The dynamic class name without namespaces ("Button", "CXRHelperBtn").
  std::string className() const;
  // A private part of another view (see markAsPart).
  bool isPart() const { return part_; }

  // Geometry. The frame is derived from center, bounds size and transform.
  Rect frame() const;
  virtual void setFrame(Rect frame);
  Rect bounds() const { return bounds_; }
  virtual void setBounds(Rect bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(Transform t);

  // Appearance.
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  Color backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(Color color);
  Color tintColor() const { return tintColor_; }
  void setTintColor(Color color) { tintColor_ = color; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  // Masks the view to its current bounds with the chosen corners (RectCorner bits)
  // rounded; the mask keeps that rectangle when the view is resized later.
  void maskCorners(unsigned corners, double radius);
  // Whether content at the point (bounds coordinates) shows: inside the mask, and
  // inside the rounded bounds when the view clips. Hit testing ignores both.
  bool showsContentAt(Point point) const;
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

  // The tree.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  Window* window() const;
  // Adding a view that already has a superview moves it. Adding a view to itself or
  // to one of its descendants is refused (and logged).
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void removeFromSuperview();
  bool isDescendantOfView(const View* view) const;  // true for the view itself
  // This view or the first descendant with the tag, depth first.
  std::shared_ptr<View> viewWithTag(int tag);
  // The controller whose view this is, if any.
  ViewController* viewController() const { return controller_; }

  virtual void willMoveToSuperview(View* newSuperview);
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow);
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview);
  virtual void willRemoveSubview(View* subview);
  // Called on every view a nib made, once the nib's objects are connected.
  virtual void awakeFromNib() {}

  // Layout.
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // The window's safe-area insets where they overlap this view.
  EdgeInsets safeAreaInsets() const;

  // The active layout constraints this view holds (see LayoutConstraint). Adding one
  // activates it here (taking it from another holder); removing deactivates it.
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
  void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
  void removeConstraint(const LayoutConstraint* constraint);
  // The constraint with the identifier held by this view or a descendant, depth first.
  std::shared_ptr<LayoutConstraint> constraintWithIdentifier(std::string_view identifier) const;

  // Hit testing and coordinates (points in this view's own coordinates). The result
  // of hitTest is valid while the event is delivered.
  virtual View* hitTest(Point point);
  virtual bool pointInside(Point point) const;
  // `other` nullptr: the window (or the root of this view's tree when not in one).
  Point convertPointToView(Point point, const View* other) const;
  Point convertPointFromView(Point point, const View* other) const;
  Rect convertRectToView(Rect rect, const View* other) const;
  Rect convertRectFromView(Rect rect, const View* other) const;

  // Gesture recognizers see the touches of this view and its subviews first.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // Responder.
  Responder* nextResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;
  // Asks the first responder inside this view to resign; `force` makes it resign
  // even when it would refuse. True when none is left inside.
  bool endEditing(bool force);
  // Gives up the first responder without asking anyone (the view left the window,
  // or editing was ended by force).
  virtual void forceResignFirstResponder();
  // Text inputs bring up the keyboard; an input view replaces the system keyboard.
  virtual bool showsKeyboard() const { return false; }
  virtual std::shared_ptr<View> inputView() const { return nullptr; }
  // Shows the keyboard again for this first responder (after its input view changed).
  void reloadInputViews();

  // What a player reads on this view (a label's text, a button's title); describe()
  // and the driver use it.
  virtual std::string displayedText() const { return {}; }
  // Words describe() adds after the frame ("disabled", "selected", ...).
  virtual void describeState(std::vector<std::string>& words) const;
  // The tree from this view as indented text: class, "#identifier", quoted text,
  // frame and state, one view per line. The subviews of a hidden view are left out.
  std::string describe() const;

  // Animations (see Animator): values set in `animations` are final at once.
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
  static void animateWithDuration(double duration, double delay, unsigned options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
  static void animateWithDuration(double duration, double delay, double springDamping, double springVelocity,
                                  unsigned options, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});

 protected:
  // The first-responder switch alone, for text inputs that tell their delegates
  // before the keyboard follows (Keyboard::update).
  bool takeFirstResponder();
  void giveUpFirstResponder();
  // Marks a subview that is a private part of this view (a button's title label):
  // describe() and the driver read the owner instead.
  static void markAsPart(View& part) { part.part_ = true; }
  // Asks one subview for the view under a point given in its superview's coordinates.
  static View* hitTestSubview(View& subview, Point point);

 private:
  friend class ViewController;
  friend class Window;

  void insertAt(std::shared_ptr<View> view, std::size_t index);
  void notifyWillMoveToWindow(Window* newWindow);
  void notifyDidMoveToWindow(Window* oldWindow);
  void layoutTree();
  void applySizeConstraints();
  Transform toSuperview() const;
  Point toRoot(Point p, const View** root) const;
  Point fromRoot(Point p, const View** root) const;
  void describeInto(std::string& out, int depth) const;

  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  ViewController* controller_ = nullptr;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;

  Point center_;
  Rect bounds_;
  Transform transform_;
  bool hidden_ = false;
  double alpha_ = 1;
  Color backgroundColor_ = Color::clear();
  Color tintColor_ = Color::rgba(0, 122.0 / 255, 1);
  Layer layer_;
  bool opaque_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
  bool needsLayout_ = true;
  // The subviews that need layout or hold one that does; a layout pass follows only
  // these, so a list of thousands of rows costs little when one row changes. A view is
  // listed in its superview at most once (queuedInSuperview_) and leaves the list when
  // it leaves the superview.
  std::vector<View*> dirtySubviews_;
  bool queuedInSuperview_ = false;
  void queueLayoutAbove();
  void leaveSuperviewQueue();
  bool part_ = false;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
};

}  // namespace platform
