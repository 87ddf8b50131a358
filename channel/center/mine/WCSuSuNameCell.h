// WCSuSuNameCell: one sub-account of the sub-account page, from the SDK nib
// "WCSuSuNameCell": its name, a "上次登录" mark on the one used last, and a button that
// expands the row to show the role, level and server, its arrow turned a quarter while
// the row is expanded. The expanded state lives in the page's model, so it survives the
// cell's reuse; the cell tells the page through doRefreshBlock so the row's height
// follows. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "channel/center/mine/WCSuSubNameModel.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace channel {

class WCSuSuNameCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WCSuSuNameCell";
  static constexpr const char* kLastUsedText = "上次登录";
  static constexpr double kCollapsedBottom = 10;
  static constexpr double kExpandedBottom = 40;

  WCSuSuNameCell();

  std::shared_ptr<platform::View> titlesView;
  std::shared_ptr<platform::Label> nameL;
  std::shared_ptr<platform::Label> lastL;
  std::shared_ptr<platform::View> bgView;
  std::shared_ptr<platform::Button> btn;
  std::shared_ptr<platform::Label> roleL;
  std::shared_ptr<platform::Label> levelL;
  std::shared_ptr<platform::Label> serverL;
  std::weak_ptr<platform::LayoutConstraint> btnBottom;

  // The page's model of this row; the cell writes the expanded state back into it.
  std::shared_ptr<WCSuSubNameModel> model;
  platform::IndexPath indexPath;
  std::function<void(const platform::IndexPath&)> doRefreshBlock;

  void setModel(std::shared_ptr<WCSuSubNameModel> rowModel);
  void doBtnClick();
  void setBtnIsShow(bool show);
  void awakeFromNib() override;
};

}  // namespace channel
