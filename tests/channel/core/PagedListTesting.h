// Reading what a paged list of the channel SDK shows, for the tests of its pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace wctest {

// The list's rows as the text under `key` of each, in order.
inline std::vector<std::string> rowTexts(const channel::WCRefreshViewController& page, const char* key) {
  std::vector<std::string> out;
  for (const auto& row : page.dataSource) out.push_back(row[key].stringValue());
  return out;
}

// The cell the list makes for `row` of its only section, as the page's own cell class.
template <class Cell>
std::shared_ptr<Cell> cellAt(channel::WCRefreshViewController& page, int row) {
  return std::dynamic_pointer_cast<Cell>(page.tableView()->cellForRowAtIndexPath({0, row}));
}

// Mounts `page` as the strategy container shows its lists: a child of `host`, below
// the segment and above the tab bar.
inline void mountBelowSegment(platform::ViewController& host, const std::shared_ptr<platform::ViewController>& page) {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  host.addChildViewController(page);
  page->view()->setFrame({0, 130, screen.width(), screen.height() - 130 - 83});
  host.view()->addSubview(page->view());
  page->didMoveToParentViewController(&host);
}

}  // namespace wctest
