// Reading what a paged list of the channel SDK shows, for the tests of its pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "channel/core/ui/WCRefreshViewController.h"
#include "platform/ui/TableView.h"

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

}  // namespace wctest
