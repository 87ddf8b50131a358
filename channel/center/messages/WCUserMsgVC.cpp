/*
 * Fills a paged table from a list request and keeps each row's read state in step with the server.
 * viewDidLoad installs the page request on the refresh base and pulls the first page;
 * pageFromReply turns each reply into the base's result, and modelAt rebuilds a model from the raw
 * dictionary in dataSource whenever a row needs one. A tap pushes the web page, then sends an
 * unread message through readNewsWithModel; an accepted reply ends in markedRead, which edits the
 * dictionary and reloads that one row.
 */
#include "channel/center/messages/WCUserMsgVC.h"

#include <optional>

#include "channel/core/VorlixLog.h"
#include "channel/center/WCSuWebVC.h"
#include "channel/center/messages/WCUserMsgCell.h"
#include "channel/core/ShareVale.h"
#include "channel/core/model/WCReplyEnvelope.h"
#include "channel/core/net/CXRSdpNetTool.h"
#include "channel/core/net/WCHTTPDictionary.h"
#include "channel/core/ui/WCBaseVC.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace channel {

using platform::Rect;
using platform::Value;

namespace {

}  // namespace

// Reads nothing but the reply, so it needs no live screen. The paging values go in as key names
// together with the whole reply, and the base looks them up itself.
WCRefreshViewController::PageReply WCUserMsgVC::pageFromReply(const Value& reply) {
  if (!WCReplyEnvelope::formSucceeded(reply)) return PageReply::refused(reply["b"].stringValue());
  return PageReply::listed(reply["c"], reply, "nowpage", "allnum");
}

void WCUserMsgVC::viewDidLoad() {
  WCRefreshViewController::viewDidLoad();
  _initUI();
}

void WCUserMsgVC::_initUI() {
  CORV_ASSERT_MAIN_THREAD();
  navTitleL->setText(kTitle);
  navTitleL->sizeToFit();

  auto table = tableView();
  const double top = WCBaseVC::navigationAreaHeight();
  const Rect bounds = view()->bounds();
  table->setFrame(Rect{0, top, bounds.size.width, std::max(0.0, bounds.size.height - top)});
  table->registerNib(WCUserMsgCell::kReuseIdentifier, WCUserMsgCell::kReuseIdentifier);
  table->rowHeight = kRowHeight;
  table->setAccessibilityIdentifier("WCUserMsgVC.tableView");

  // The request captures nothing of the screen, so the base can store it without a reference
  // cycle. Account and channel are read at each call, so a later page goes out with the values of
  // that moment. Both handlers end in done, which gives the base an answer for a failed request
  // too.
  setPageRequest([](std::int32_t pagecode, PageCompletion done) {
    ShareVale& share = ShareVale::sharedInstance();
    Value parameters = Value::dictionary();
    setObjectForOPField(parameters, share.userName(), "username");
    setObjectForOPField(parameters, share.chanelid(), "channel");
    parameters.set("pagecode", pagecode);
    CXRSdpNetTool::sharedTool().PostWithURLString(
        kListPath, parameters, [done](const Value& reply) { done(pageFromReply(reply)); },
        [done](const platform::HttpError&) { done(PageReply::failed()); });
  });
  // Comes last: the refresh asks for a page through the request set just above.
  tableViewDidTriggerHeaderRefresh();
}

std::shared_ptr<platform::TableViewCell> WCUserMsgVC::cellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WCUserMsgCell>(
      table.dequeueReusableCellWithIdentifier(WCUserMsgCell::kReuseIdentifier, indexPath));
  // The cast gives null for a cell of another class, and a plain cell is returned then instead of
  // calling setModel on null.
  if (!cell) return table.dequeueReusableCellWithIdentifier("UITableViewCell", indexPath);
  cell->setModel(modelAt(static_cast<std::size_t>(indexPath.row)));
  return cell;
}

void WCUserMsgVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  CORV_ASSERT_MAIN_THREAD();
  // modelAt uses at(), which throws past the end, so a row the list no longer has stops here. With
  // 3 messages, rows 0 to 2 pass.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return;
  const WCUserMsgModel model = modelAt(static_cast<std::size_t>(indexPath.row));
  auto* nav = navigationController();
  if (!nav) {
    vorlixLog("WCUserMsgVC", "no navigation controller to open the message on");
    return;
  }
  nav->pushViewController(WCSuWebVC::page(model.title, model.url, true), true);
  // Reached only after the page was pushed: without a navigation controller the message stays
  // unread.
  if (!model.isRead()) readNewsWithModel(model, indexPath);
}

void WCUserMsgVC::readNewsWithModel(const WCUserMsgModel& model, const platform::IndexPath& indexPath) {
  Value parameters = Value::dictionary();
  parameters.set("id", model.msgId.stringValue());
  setObjectForOPField(parameters, ShareVale::sharedInstance().userName(), "username");
  // The weak pointer is of the base class, hence the cast back in the reply handler. The id and
  // index path are captured by value because the list may change before the answer comes.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  const Value msgId = model.msgId;
  CXRSdpNetTool::sharedTool().PostWithURLString(
      kReadPath, parameters,
      [weak, msgId, indexPath](const Value& reply) {
        if (!WCReplyEnvelope::formSucceeded(reply)) return;
        if (auto self = std::static_pointer_cast<WCUserMsgVC>(weak.lock())) self->markedRead(msgId, indexPath);
      },
      [](const platform::HttpError&) {});
}

void WCUserMsgVC::markedRead(const Value& msgId, const platform::IndexPath& indexPath) {
  // The list may have been loaded afresh meanwhile: the row is found again by its id.
  std::optional<std::size_t> row;
  const auto at = static_cast<std::size_t>(indexPath.row);
  auto sameId = [&](std::size_t i) { return dataSource[i]["id"].stringValue() == msgId.stringValue(); };
  // The tapped row is tried first, then the list is searched up to the first match. If a refresh
  // put one new message on top, the one tapped at row 2 no longer matches there and is found at
  // row 3.
  if (indexPath.row >= 0 && at < dataSource.size() && sameId(at)) row = at;
  for (std::size_t i = 0; !row && i < dataSource.size(); ++i)
    if (sameId(i)) row = i;
  if (row) {
    // The dictionary must change before the reload, since the cell's model is built from it again.
    dataSource[*row].set("status", "1");
    // The table may not have taken in the current dataSource yet; a row it does not count is not
    // reloaded.
    if (auto table = tableView();
        table->numberOfSections() > 0 && static_cast<int>(*row) < table->numberOfRowsInSection(0))
      table->reloadRowsAtIndexPaths({platform::IndexPath{0, static_cast<int>(*row)}},
                                    platform::TableViewRowAnimation::None);
  }
  // Runs even when the message has left the list, because the server has marked it read all the
  // same.
  if (refreshBlock) refreshBlock();
}

}  // namespace channel
