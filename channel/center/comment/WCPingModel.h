// WCPingModel: one comment of the comment list, and one reply of the replies page,
// filled from a reply dictionary whose keys are the property names, except `Id`, which
// the server sends as "id". Texts take numbers in their text form; numbers take
// numeric texts; anything else leaves "" or 0. Shared by reference: the replies page
// shows the list row's own object, so a like made there shows in the list too. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace channel {

class WCPingModel {
 public:
  std::string full_name;
  std::string content;
  std::string createtime;
  std::string plpic;
  std::string avatar;
  std::int64_t number_reply = 0;
  std::int64_t good = 0;
  std::int64_t isgood = 0;
  std::int64_t level = 0;
  std::int64_t goldcoin = 0;
  std::int64_t Id = 0;
  std::string vippic;
  platform::Value paypic = platform::Value::dictionary();  // {"pic": URL}, or empty
  double headHValue = 0;                                   // the cached header height; 0 until computed

  // The comment's height as the header of its replies page: the content's height at
  // the screen's width less 32 in the 13 pt system font, plus 147.5, computed once.
  double headH();
  bool hasPayPic() const { return paypic.isDictionary() && paypic.size() > 0; }
  std::string payPicURL() const { return paypic["pic"].stringValue(); }

  static std::shared_ptr<WCPingModel> mj_objectWithKeyValues(const platform::Value& dic);
  // Takes the values of `dic` into this object (the same comment read again).
  void setKeyValues(const platform::Value& dic);
};

}  // namespace channel
