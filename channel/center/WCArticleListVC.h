// WCArticleListVC: what the user center's two article lists (activities, strategies)
// share: the page request of their path, the placeholder a first page without rows
// shows (removed by a first page with rows; next pages leave it), and a tap that opens
// the article in the in-center web page, pushed. Paging follows the list base. The
// lists give their path, their placeholder text and their cells. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "channel/core/ui/WCRefreshViewController.h"

namespace channel {

class WCArticleListVC : public WCRefreshViewController {
 public:
  static constexpr const char* kEmptyImage = "wc_tab_noPic.png";

  // The placeholder, made on first use.
  std::shared_ptr<platform::View> tempView();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;

 protected:
  WCArticleListVC(std::string name, std::string listPath, std::string emptyText);
  // The list's own table set-up: its cells, row heights and pull-down header.
  virtual void configureTable(platform::TableView& table) = 0;
  void firstPageDidReplaceRows() override;
  // The row for a cell of the table, or null for a row the list does not hold.
  const platform::Value* row(const platform::IndexPath& indexPath) const;

 private:
  std::string name_;
  std::string listPath_;
  std::string emptyText_;
  std::shared_ptr<platform::View> tempView_;
};

}  // namespace channel
