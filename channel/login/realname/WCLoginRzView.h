// WCLoginRzView: the real-name form on the login window's card (WCRzFormBase has
// what the forms share), with a close button unless the real-name check is mandatory,
// a rules button and a reward button. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "channel/login/realname/WCRzFormBase.h"

namespace platform {
class LayoutConstraint;
}  // namespace platform

namespace channel {

class WCLoginRzView : public WCRzFormBase {
 public:
  static constexpr const char* kNibName = "WCLoginRzView";
  static constexpr double kCommitAloneInset = 15;
  static constexpr double kCommitBesideCloseInset = 157.5;

  // From the SDK nib; null (logged) when it cannot be loaded.
  static std::shared_ptr<WCLoginRzView> loadFromNib();

  std::function<void()> goToDetail;
  std::weak_ptr<platform::LayoutConstraint> rzBtnLeft;

  // Stores the login; a mandatory check hides the close button and puts the commit
  // button alone.
  void setLoginData(std::shared_ptr<LoginResult> data);
  void showDetail();
  // Opens the box-app page the login reply named, outside the app.
  void doReceive();
};

}  // namespace channel
