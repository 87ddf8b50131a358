// WCSuJieView: the mine page's form that unbinds the account's phone: an SMS code of
// type "7" that the server sends to the bound phone of the account (the request names
// the account, not the number), and a commit that unbinds it. An empty code is refused
// before anything is sent. An unbind the server confirms calls backBlock and closes the
// form; a refusal or failure toasts and keeps the code. From the SDK nib of its class
// name. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "channel/center/mine/WCSuPhoneForm.h"

namespace channel {

class WCSuJieView : public WCSuPhoneForm {
 public:
  static constexpr const char* kNibName = "WCSuJieView";

  // Null (logged) when the nib cannot be loaded.
  static std::shared_ptr<WCSuJieView> loadFromNib();

  WCSuJieView();

  std::function<void()> backBlock;

  void doGetCode(const std::shared_ptr<platform::CountDownButton>& sender);
  void doCommit() override;
  void sendCode(const std::shared_ptr<platform::CountDownButton>& sender) override { doGetCode(sender); }
};

}  // namespace channel
