// The sub-account page's list reply and the bind form's number mask, as the channel SDK
// reads them, on arbitrary JSON (or, when the bytes are not JSON, on the text itself):
// at the top level and under "c" as the list reply carries it. No crash; no more models
// than the list has elements, none from anything but a list; and a mask of any text
// keeps "****" between what it keeps of the number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/center/mine/WCSuBangView.h"
#include "channel/center/mine/WCSuSubNameModel.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/PagedReplyChecks.h"

using channel::WCSuBangView;
using channel::WCSuSubNameModel;
using platform::Value;

namespace {

using fuzzcheck::elements;

void readMineList(const Value& list) {
  auto models = WCSuSubNameModel::mj_objectArrayWithKeyValuesArray(list);
  if (models.size() > elements(list)) std::abort();
  for (const auto& model : models) {
    if (model.isShow) std::abort();  // rows start collapsed
    (void)model.isLast();
  }
  (void)WCSuSubNameModel::mj_objectWithKeyValues(list).isLast();
}

}  // namespace

CORV_FUZZ_TARGET(mine_replies) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Value reply = Value::fromJSON(text).valueOr(Value(text));
  readMineList(reply);
  readMineList(reply["c"]);
  readMineList(Value::array({reply}));
  if (WCSuBangView::maskedPhone(text).find("****") == std::string::npos) std::abort();
  return 0;
}
