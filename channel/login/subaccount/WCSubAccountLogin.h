// WCSubAccountLogin: the sub-account the player picked, as the login hands it to the
// game: the sub-account's login time, user name and sign, the main login's real-name
// status, and the sub-account's model (its id among it). Plain value.
#pragma once

#include <string>
#include <utility>

#include "channel/login/subaccount/WCSubViewModel.h"

namespace channel {

struct WCSubAccountLogin {
  std::string loginTime;
  std::string userName;
  std::string sign;
  std::string rzStatus;
  WCSubViewModel model;

  static WCSubAccountLogin of(const WCSubViewModel& model, std::string rzStatus) {
    return WCSubAccountLogin{model.login_time, model.username, model.sign, std::move(rzStatus), model};
  }
};

}  // namespace channel
