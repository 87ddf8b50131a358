// UIDriver: plays the UI as a player would, for tests and the demo. It sees what is on
// screen: views that are not hidden or transparent, inside the visible part of their
// clipping ancestors, in visible windows, front-most first. It finds them by text (a
// label's text, a button's title, a field's text or placeholder, an accessibility
// label), by accessibility identifier or by class, and taps, types, drags and scrolls
// through the windows' touch delivery, so hit testing (the front-most window that
// takes a touch gets it), gesture recognizers, controls and the first responder
// behave as with a finger. Anything a player could not do (a
// hidden, disabled, covered or off-screen element, typing with no keyboard up) throws
// UIDriverError saying why. After each action the main queue is drained, as a frame
// passes on the phone. Main thread only.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class ScrollView;
class View;
class Window;

class UIDriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Query {
  enum class Kind { Text, Identifier, ClassName };
  Kind kind = Kind::Text;
  std::string value;

  static Query text(std::string t) { return {Kind::Text, std::move(t)}; }
  static Query identifier(std::string id) { return {Kind::Identifier, std::move(id)}; }
  static Query className(std::string name) { return {Kind::ClassName, std::move(name)}; }
  bool matches(const View& view) const;
  std::string describe() const;
};

class UIDriver {
 public:
  UIDriver() = default;                            // every window of the application
  explicit UIDriver(std::shared_ptr<Window> window);  // one window only

  // The front-most match; throws when nothing on screen matches.
  std::shared_ptr<View> find(const Query& query) const;
  std::shared_ptr<View> find(const std::string& text) const { return find(Query::text(text)); }
  std::shared_ptr<View> findById(const std::string& identifier) const { return find(Query::identifier(identifier)); }
  std::shared_ptr<View> findByClass(const std::string& name) const { return find(Query::className(name)); }
  template <class T>
  std::shared_ptr<T> find(const Query& query) const;
  std::vector<std::shared_ptr<View>> findAll(const Query& query) const;
  bool exists(const Query& query) const { return !findAll(query).empty(); }
  bool exists(const std::string& text) const { return exists(Query::text(text)); }

  void tap(const std::shared_ptr<View>& view);
  void tap(const std::string& text) { tap(find(text)); }
  // Types into the text input that has the keyboard, one character at a time ("\n" is
  // the return key, which fails while the input disables it).
  void typeText(const std::string& text);
  // Composes with an input method: `marked` stands marked in the input until
  // confirmed with a candidate (the whole candidate at once) or with the return key.
  void compose(const std::string& marked);
  void confirmComposition(const std::string& candidate);
  void typeInto(const std::shared_ptr<View>& input, const std::string& text);
  void pressReturn() { typeText("\n"); }
  void deleteBackward(int times = 1);
  // A finger put on the view's centre, moved by (dx, dy) in `steps` moves, lifted.
  void drag(const std::shared_ptr<View>& view, double dx, double dy, int steps = 10);
  // Moves the content by (dx, dy) (the offset grows by that much while the finger
  // moves the other way).
  void scroll(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy);
  // Drags the content up to its end and a little past it, as a player pulls up at
  // the bottom of a list (a load-more footer sees the end).
  void scrollToEnd(const std::shared_ptr<ScrollView>& scrollView);
  // Waits until no animation or transition is in flight (moving the virtual clock on,
  // or pumping with the real one), at most limitSeconds.
  void settle(double limitSeconds = 10);
  // Every visible window, front-most first.
  std::string describe() const;

 private:
  std::vector<std::shared_ptr<Window>> windows() const;
  // Where a finger would touch the view, in its window's coordinates; throws when a
  // player could not reach it.
  Point reachablePoint(const View& view, bool mustBeHit) const;
  void sendTouches(Window& window, Point from, double dx, double dy, int steps);

  std::weak_ptr<Window> only_;
  bool limited_ = false;
};

template <class T>
std::shared_ptr<T> UIDriver::find(const Query& query) const {
  for (auto& v : findAll(query))
    if (auto t = std::dynamic_pointer_cast<T>(v)) return t;
  throw UIDriverError("no " + query.describe() + " of the asked class is on screen");
}

}  // namespace platform
