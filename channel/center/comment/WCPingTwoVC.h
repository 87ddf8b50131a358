// WCPingTwoVC: the replies to one comment ("评论"): the comment itself as the table's
// header with its like, the replies page by page, and the input bar to post a reply
// (WCPingSender: the text stays until the server confirms the post). The creator sets
// `headModel` (the list row's own object) before pushing the page. Paging follows the
// list base. Replies hold the page weakly. Main thread only.
#pragma once

#include <memory>

#include "channel/center/comment/WCInputView.h"
#include "channel/center/comment/WCPingModel.h"
#include "channel/center/comment/WCPingSender.h"
#include "channel/center/comment/WCPingTwoHead.h"
#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCPingTwoVC : public WCRefreshViewController, public WCInputViewDelegate {
 public:
  static constexpr const char* kTitle = "评论";
  static constexpr const char* kListPath = "Sdkcomments/listscomments";  // plain
  // The bar's lift above a bottom safe area.
  static constexpr double kBottomLift = 34;

  std::shared_ptr<WCPingModel> headModel;
  // Made on first use: from its nib, or in code when the nib is missing.
  std::shared_ptr<WCPingTwoHead> headView();
  // Made on first use, the page as its delegate.
  std::shared_ptr<WCInputView> inputView();

  void viewDidLoad() override;
  void _initUI();
  void viewDidAppear(bool animated) override;

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

  void inputViewDidClickSendButton(WCInputView& inputView) override;

 private:
  std::shared_ptr<WCPingTwoHead> headView_;
  std::shared_ptr<WCInputView> inputView_;
  WCPingSender sender_;
};

}  // namespace channel
