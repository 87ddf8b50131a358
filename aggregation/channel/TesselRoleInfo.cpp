/*
 * Normalises four role fields through textOr, so once set they hold a text.
 */
#include "aggregation/channel/TesselRoleInfo.h"

namespace aggregation {

namespace {

// With "0" as the fallback, null gives "0" and the number 5 gives "5"; an empty text stays empty.
std::string textOr(const platform::Value& value, const char* missing) {
  return value.isNoneOrNull() ? std::string(missing) : value.description();
}

}  // namespace

void TesselRoleInfo::setPartyName(const platform::Value& value) { partyName_ = textOr(value, ""); }

void TesselRoleInfo::setRoleCreatTime(const platform::Value& value) { roleCreatTime_ = textOr(value, "0"); }

void TesselRoleInfo::setFightPower(const platform::Value& value) { fightPower_ = textOr(value, "0"); }

void TesselRoleInfo::setProfession(const platform::Value& value) { profession_ = textOr(value, ""); }

}  // namespace aggregation
