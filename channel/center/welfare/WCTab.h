// WCTab: a stand-alone segmented tab strip: one button per title, side by side in equal
// widths, with dividers between them and a border round the whole, the selected item
// in its own title and background colours. A tap selects the item and tells the
// delegate; setTabStateIndex selects without telling. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

namespace channel {

class WCTab;

class WCTabDelegate {
 public:
  virtual ~WCTabDelegate() = default;
  virtual void tab(WCTab& tab, int didSelectedItemNumber) = 0;
};

class WCTab : public platform::View {
 public:
  static constexpr int kFirstItemTag = 1000;

  // The only way to make one: the border (and the dividers) are part of the strip.
  WCTab(platform::Rect frame, double lineWidth, platform::Color lineColor);

  double lineWidth = 0;
  platform::Color lineColor;
  platform::Color normalItemColor;
  platform::Color selectItemColor;
  platform::Color normalTitleColor;
  platform::Color selectTitleColor;
  std::weak_ptr<WCTabDelegate> delegate;

  // Replaces the items with one per title; `selectItemNumber` starts selected.
  void setItemsWithTitle(const std::vector<std::string>& titles, platform::Color normalItemColor,
                         platform::Color selectItemColor, platform::Color normalTitleColor,
                         platform::Color selectTitleColor, double titleTextSize, int selectItemNumber);
  void clickedButton(platform::Button& button);
  void setTabStateIndex(int index);

  // The item of that index; null when there is none.
  std::shared_ptr<platform::Button> itemAt(int index);
  const std::vector<std::shared_ptr<platform::View>>& dividers() const { return dividers_; }

 private:
  void colourItems(int selected);

  std::vector<std::shared_ptr<platform::View>> dividers_;
};

}  // namespace channel
