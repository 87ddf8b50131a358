/*
 * Turns role values of mixed kinds into text and lists them for the log. Some setters settle the
 * text on the way in, through textOrEmpty; defaults are applied only on reading, through textOr.
 * The log text is built from the getters, so it shows those defaults too.
 */
#include "aggregation/core/TesselSDKGameRoleInfo.h"

#include <cstdio>

#include "platform/foundation/Unicode.h"

namespace aggregation {

void TesselSDKGameRoleInfo::setCreatTime(const platform::Value& value) {
  if (value.isNoneOrNull()) {
    creatTime_ = std::string();
    return;
  }
  // Games send seconds or milliseconds; the reports want whole seconds. Ten digits of
  // seconds last until the year 2286, so anything longer is taken as milliseconds.
  std::string text = value.description();
  double seconds = platform::Value(text).doubleValue();
  // "1700000000999" has 13 characters, so it becomes 1700000000.999, which "%.0f" rounds to
  // "1700000001".
  if (platform::lengthInUTF16(text) > 10) seconds /= 1000.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", seconds);
  creatTime_ = std::string(buf);
}

// "0" appears only before the first set: a none or null stored an empty text, which comes back
// empty.
std::string TesselSDKGameRoleInfo::creatTime() const { return textOr(creatTime_, "0"); }

platform::Value TesselSDKGameRoleInfo::textOrEmpty(const platform::Value& value) {
  return value.isNoneOrNull() ? std::string() : value.description();
}

std::string TesselSDKGameRoleInfo::textOr(const platform::Value& value, const char* fallback) {
  return value.isNoneOrNull() ? std::string(fallback) : value.description();
}

std::string TesselSDKGameRoleInfo::description() const {
  std::string out = "角色信息:";
  auto line = [&out](const char* label, const std::string& text) {
    out += '\n';
    out += label;
    out += text;
  };
  // A field never set prints as "(null)" here, whereas the balance below prints "0".
  line("服务器ID:", serverId().description());
  line("服务器名称:", serverName().description());
  line("角色名:", gameRoleName().description());
  line("角色ID:", gameRoleID().description());
  line("虚拟货品余额:", gameUserBalance());
  line("VIP等级:", vipLevel());
  line("玩家等级:", gameUserLevel());
  line("公会名称:", partyName().description());
  line("公会id:", partyId().description());
  line("公会角色id:", partyRoleId().description());
  line("公会角色名:", partyRoleName().description());
  line("职业名称:", profession().description());
  line("职业id:", professionId().description());
  line("角色性别:", roleGender());
  line("角色战力值:", fightPower());
  line("角色创建时间:", creatTime());
  return out;
}

}  // namespace aggregation
