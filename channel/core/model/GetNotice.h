// GetNotice: the server notice, a code reply whose "data" object holds the notice.
// Plain value.
#pragma once

#include "channel/core/model/WCBaseResponse.h"

namespace channel {

class GetNotice : public WCBaseResponse {
 public:
  std::string content;   // "data" → "content": the notice text
  // "data" → "status" in its "%@" form: a number 1 reads "1", a missing value "(null)".
  std::string status;
  std::string noticeId;  // "data" → "id"

  // "code" → code, "msg" → mesage; the data keys stay empty when "data" is not an object
  // (status then reads "(null)" as well).
  static GetNotice responseWithDic(const platform::Value& dic);
};

}  // namespace channel
