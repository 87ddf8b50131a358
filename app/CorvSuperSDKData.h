// CorvSuperSDKData: the publisher layer's configuration, read from "CorvSuperSDK.plist"
// when the channel bridge is made, plus what each login sets (the channel type and the
// publisher's user id). Every text is none while its key is missing, so that it reads
// "(null)" where it is formatted. One per process, made on first use; main thread only.
#pragma once

#include <memory>
#include <string>

#include "app/CorvSuperSDKUser.h"
#include "platform/foundation/Value.h"

namespace app {

class CorvSuperSDKData {
 public:
  static CorvSuperSDKData& shareCorvSuperSDKData();

  std::shared_ptr<CorvSuperSDKUser> sdkUser;  // never set
  platform::Value appid;
  platform::Value gameid;  // never set
  platform::Value sdkgameid;
  platform::Value sdkappid;
  // The publisher user id, the "uid" of the last game page URL.
  platform::Value sdkguid;
  platform::Value sdkappkey;
  // The aggregation SDK's channel type as decimal text, set at every login.
  platform::Value sdkchannel;
  platform::Value channel;
  platform::Value subchid;
  platform::Value loginUrl;
  platform::Value orderUrl;
  // Why "CorvSuperSDK.plist" gives no publisher login endpoint (missing, unreadable, not
  // a dictionary, no "loginUrl"); empty when it does.
  std::string configurationProblem;
};

}  // namespace app
