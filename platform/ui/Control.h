// Control: a view that turns touches into control events and sends them to its
// targets: touch down when a finger lands, drag inside / outside as it moves, touch
// up inside or outside when it lifts (inside means pointInside at the lifting point),
// touch cancel when a gesture takes the touch. A disabled control takes no touches.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// Bit masks as the system's.
namespace ControlEvent {
constexpr unsigned TouchDown = 1u << 0;
constexpr unsigned TouchDownRepeat = 1u << 1;
constexpr unsigned TouchDragInside = 1u << 2;
constexpr unsigned TouchDragOutside = 1u << 3;
constexpr unsigned TouchDragEnter = 1u << 4;
constexpr unsigned TouchDragExit = 1u << 5;
constexpr unsigned TouchUpInside = 1u << 6;
constexpr unsigned TouchUpOutside = 1u << 7;
constexpr unsigned TouchCancel = 1u << 8;
constexpr unsigned ValueChanged = 1u << 12;
constexpr unsigned PrimaryActionTriggered = 1u << 13;
constexpr unsigned EditingDidBegin = 1u << 16;
constexpr unsigned EditingChanged = 1u << 17;
constexpr unsigned EditingDidEnd = 1u << 18;
constexpr unsigned EditingDidEndOnExit = 1u << 19;
constexpr unsigned AllTouchEvents = 0x00000FFFu;
constexpr unsigned AllEditingEvents = 0x000F0000u;
constexpr unsigned AllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

namespace ControlState {
constexpr unsigned Normal = 0;
constexpr unsigned Highlighted = 1u << 0;
constexpr unsigned Disabled = 1u << 1;
constexpr unsigned Selected = 1u << 2;
}  // namespace ControlState

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  using TargetId = std::uint64_t;

  using View::View;

  // Targets run in the order they were added.
  TargetId addTarget(Action action, unsigned events);
  void removeTarget(TargetId id);
  void removeAllTargets() { targets_.clear(); }
  bool hasTargetsForEvents(unsigned events) const;
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isTracking() const { return tracking_; }
  unsigned state() const;

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;
  void describeState(std::vector<std::string>& words) const override;

 private:
  struct Target {
    TargetId id;
    unsigned events;
    Action action;
  };
  std::vector<Target> targets_;
  TargetId nextTarget_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool wasInside_ = false;
};

}  // namespace platform
