// WCSuRzView: the plainer real-name form other screens load (WCRzFormBase has what
// the forms share), never closable. Main thread only.
#pragma once

#include <memory>

#include "channel/login/realname/WCRzFormBase.h"

namespace channel {

class WCSuRzView : public WCRzFormBase {
 public:
  static constexpr const char* kNibName = "WCSuRzView";

  static std::shared_ptr<WCSuRzView> loadFromNib();

  // Stores the login; this form has no close button, whatever the login says.
  void setLoginData(std::shared_ptr<LoginResult> data);
};

}  // namespace channel
