/*
 * Hands out the process's single configuration object from the platform's singleton store.
 */
#include "app/CorvSuperSDKData.h"

#include "platform/foundation/Process.h"

namespace app {

CorvSuperSDKData& CorvSuperSDKData::shareCorvSuperSDKData() {
  return platform::Process::current().singleton<CorvSuperSDKData>();
}

}  // namespace app
