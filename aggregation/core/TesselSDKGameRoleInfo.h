// TesselSDKGameRoleInfo: the game's role as it reports it to the aggregation SDK. The
// setters take whatever value the game has (a number, a text, null or nothing) and the
// getters hand out text, so that server reports and the channel adapter never see a
// number or a null. Plain value; not thread-safe.
//
// Two kinds of field:
// - text fields (server, role and guild names and ids, profession, creation time) keep
//   the text their setter made; their getter gives it back as a string value, or none
//   when the field was never set;
// - loose fields (balance, VIP level, level, fight power, gender) keep the value as
//   given; their getter gives its text, or the default ("0", "男" for the gender) when
//   the field was never set or holds null.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace aggregation {

class TesselSDKGameRoleInfo {
 public:
  // Each stores the "%@" text of the value ("(null)" for none, "<null>" for null).
  void setServerId(const platform::Value& value) { serverId_ = value.description(); }
  void setServerName(const platform::Value& value) { serverName_ = value.description(); }
  void setGameRoleName(const platform::Value& value) { gameRoleName_ = value.description(); }
  void setGameRoleID(const platform::Value& value) { gameRoleID_ = value.description(); }
  void setPartyName(const platform::Value& value) { partyName_ = value.description(); }
  void setPartyId(const platform::Value& value) { partyId_ = value.description(); }
  const platform::Value& serverId() const { return serverId_; }
  const platform::Value& serverName() const { return serverName_; }
  const platform::Value& gameRoleName() const { return gameRoleName_; }
  const platform::Value& gameRoleID() const { return gameRoleID_; }
  const platform::Value& partyName() const { return partyName_; }
  const platform::Value& partyId() const { return partyId_; }

  // Each stores an empty text for none or null, else the value's text.
  void setProfessionId(const platform::Value& value) { professionId_ = textOrEmpty(value); }
  void setProfession(const platform::Value& value) { profession_ = textOrEmpty(value); }
  void setPartyRoleId(const platform::Value& value) { partyRoleId_ = textOrEmpty(value); }
  void setPartyRoleName(const platform::Value& value) { partyRoleName_ = textOrEmpty(value); }
  const platform::Value& professionId() const { return professionId_; }
  const platform::Value& profession() const { return profession_; }
  const platform::Value& partyRoleId() const { return partyRoleId_; }
  const platform::Value& partyRoleName() const { return partyRoleName_; }

  // Whole seconds: none or null stores an empty text; a text longer than 10 characters
  // is milliseconds. The getter gives "0" until something was set.
  void setCreatTime(const platform::Value& value);
  std::string creatTime() const;

  void setGameUserBalance(platform::Value value) { gameUserBalance_ = std::move(value); }
  void setVipLevel(platform::Value value) { vipLevel_ = std::move(value); }
  void setGameUserLevel(platform::Value value) { gameUserLevel_ = std::move(value); }
  void setFightPower(platform::Value value) { fightPower_ = std::move(value); }
  void setRoleGender(platform::Value value) { roleGender_ = std::move(value); }
  std::string gameUserBalance() const { return textOr(gameUserBalance_, "0"); }
  std::string vipLevel() const { return textOr(vipLevel_, "0"); }
  std::string gameUserLevel() const { return textOr(gameUserLevel_, "0"); }
  std::string fightPower() const { return textOr(fightPower_, "0"); }
  std::string roleGender() const { return textOr(roleGender_, "男"); }

  // The record for the SDK's log, one labelled line per field.
  std::string description() const;

 private:
  static platform::Value textOrEmpty(const platform::Value& value);
  static std::string textOr(const platform::Value& value, const char* fallback);

  platform::Value serverId_;
  platform::Value serverName_;
  platform::Value gameRoleName_;
  platform::Value gameRoleID_;
  platform::Value creatTime_;
  platform::Value gameUserBalance_;
  platform::Value vipLevel_;
  platform::Value gameUserLevel_;
  platform::Value partyName_;
  platform::Value partyId_;
  platform::Value fightPower_;
  platform::Value professionId_;
  platform::Value profession_;
  platform::Value roleGender_;
  platform::Value partyRoleId_;
  platform::Value partyRoleName_;
};

}  // namespace aggregation
