// WCUserMsgVC: the message center ("消息中心"): the account's messages, page by page,
// with a dot on each unread one. A tap opens the message's page in the in-center web
// page and, when it was unread, asks the server to mark it read; only the server's
// confirmation clears the dot and tells the opener (refreshBlock), so a failed mark is
// simply sent again on the next tap. Paging follows the list base: a refused, failed or
// incomplete page adds nothing and the next pull asks for it again. Replies hold the
// screen weakly. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "channel/center/messages/WCUserMsgModel.h"
#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCUserMsgVC : public WCRefreshViewController {
 public:
  static constexpr const char* kTitle = "消息中心";
  static constexpr const char* kListPath = "Mynews/listnews";  // plain
  static constexpr const char* kReadPath = "Mynews/news";      // plain
  static constexpr double kRowHeight = 82;

  // A page of the list reply: refused unless "a" is 1 (with "b" as its message); the
  // dictionaries of "c", the current page "nowpage" and the page count "allnum", where
  // those are numbers or digit texts (a page without them, or whose "c" is not an
  // array, adds nothing).
  static PageReply pageFromReply(const platform::Value& reply);

  // Run after the server has confirmed a message read.
  std::function<void()> refreshBlock;
  void setRefreshBlock(std::function<void()> block) { refreshBlock = std::move(block); }

  void viewDidLoad() override;
  void _initUI();

  WCUserMsgModel modelAt(std::size_t row) const { return WCUserMsgModel::mj_objectWithKeyValues(dataSource.at(row)); }
  // Sends the mark-read request for the row's message.
  void readNewsWithModel(const WCUserMsgModel& model, const platform::IndexPath& indexPath);

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  // The server confirmed the message read: its row loses the dot.
  void markedRead(const platform::Value& msgId, const platform::IndexPath& indexPath);
};

}  // namespace channel
