// OrderRecords: the player's pay records. The outer object holds the list; each
// element of the list is one record with its own fields. Plain value.
#pragma once

#include <vector>

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class OrderRecords : public WCBaseResponse {
 public:
  std::vector<OrderRecords> dataArray;  // the records, in the reply's order (outer object only)
  std::string orderID;         // "z"
  std::string amount;          // "b"
  std::string Paytype;         // "paytype"
  std::string creatSinceTime;  // "create_time"
  std::string creatTime;       // "d"

  // One record per dictionary in dic["data"], in order; elements that are not
  // dictionaries are skipped, and a "data" that is not an array gives no records.
  static OrderRecords responseWithDic(const platform::Value& dic);
  // One record from one element of "data".
  static OrderRecords recordWithDic(const platform::Value& element);
};

}  // namespace channel
