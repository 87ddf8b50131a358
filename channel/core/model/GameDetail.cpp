#include "channel/core/model/GameDetail.h"

namespace channel {

GameDetail GameDetail::responseWithDic(const platform::Value& dic) {
  GameDetail r;
  const platform::Value& data = dic["data"];
  if (!data.isDictionary()) return r;
  r.iconURL = textOf(data, "z");
  r.desc = textOf(data, "b");
  r.downLoadURL = textOf(data, "e");
  r.gameName = textOf(data, "f");
  return r;
}

}  // namespace channel
