/*
 * Gathers the SDK's shared identifiers into one parameter dictionary, posts it through
 * NetWorkManager and narrows the two outcomes to the caller's callbacks.
 */
#include "channel/core/doGetSdkInfo.h"

#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/NetWorkManager.h"
#include "channel/core/net/WCApi.h"
#include "channel/core/net/WCHTTPDictionary.h"

namespace channel {

void doGetSdkInfo(std::function<void(const platform::Value& data)> success,
                  std::function<void(const std::string& message)> failed) {
  ShareVale& share = ShareVale::sharedInstance();
  platform::Value parameters = platform::Value::dictionary();
  setObjectForOPField(parameters, share.appID(), "z");
  parameters.set("x", "ios");
  parameters.set("v", WCApi::kSdkVersion);
  setObjectForOPField(parameters, share.gameID(), "g");
  setObjectForOPField(parameters, share.chanelid(), "f");
  NetWorkManager::sharedInstance().PostCouponURL(
      WCApi::Path::kSdkInfo, parameters,
      [success = std::move(success)](const platform::Value& reply) {
        // Only the code is checked, not the shape of "data": success can receive a none value or
        // something other than an object, so the receiver must test it.
        if (WCReplyEnvelope::codeSucceeded(reply) && success) success(WCReplyEnvelope::codeData(reply));
      },
      [failed = std::move(failed)](const platform::HttpError&) {
        // The error's details are dropped here, so the caller sees the same text whatever the
        // transport failure was.
        if (failed) failed("服务器错误");
      });
}

}  // namespace channel
