// WCQuickLoginView: hands the login over to the channel's box app: opens
// "pexaBox://quickLogin&<game id>" when the box app is installed (it answers through
// the app's URL handler), else the box app's download page with the channel id. Main
// thread only.
#pragma once

#include <string>

#include "channel/login/panels/WCLoginPanel.h"

namespace channel {

class WCQuickLoginView : public WCLoginPanel {
 public:
  static std::shared_ptr<WCQuickLoginView> make();
  WCQuickLoginView();

  void doBtnClick();
  // The box app's hand-over URL and its download page.
  static std::string handOverURL();
  static std::string downloadPageURL();

 private:
  void build();
};

}  // namespace channel
