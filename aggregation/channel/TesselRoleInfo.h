// TesselRoleInfo: the player's role as the aggregation core hands it to the channel
// adapter, for a role report or a payment. The core fills it from the game's role
// record; four fields normalise what they are given, because the game may leave them
// out or send numbers: the fight power and the creation time become "0", the party and
// the profession "", and anything else becomes its "%@" text. The other fields keep
// what they are given, a missing value included. A plain value; not thread-safe.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselRoleInfo {
 public:
  std::optional<std::string> serverId;
  std::optional<std::string> serverName;
  std::optional<std::string> gameRoleName;
  std::optional<std::string> gameRoleID;
  std::optional<std::string> gameUserBalance;
  std::optional<std::string> vipLevel;
  std::optional<std::string> gameUserLevel;

  const std::optional<std::string>& partyName() const { return partyName_; }
  const std::optional<std::string>& roleCreatTime() const { return roleCreatTime_; }
  const std::optional<std::string>& fightPower() const { return fightPower_; }
  const std::optional<std::string>& profession() const { return profession_; }

  // None or null stores "" (party, profession) or "0" (creation time, fight power).
  void setPartyName(const platform::Value& value);
  void setRoleCreatTime(const platform::Value& value);
  void setFightPower(const platform::Value& value);
  void setProfession(const platform::Value& value);

  bool operator==(const TesselRoleInfo&) const = default;

 private:
  std::optional<std::string> partyName_;
  std::optional<std::string> roleCreatTime_;
  std::optional<std::string> fightPower_;
  std::optional<std::string> profession_;
};

}  // namespace aggregation
