// NavigationBar: the bar on top of a navigation controller. It shows the top
// controller's navigation item: the left item (or a back button titled after the
// previous item when there is one and the item does not hide it), the title view (or
// a title label), and the right item; it follows the item's changes. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/BarAppearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class Label;
class NavigationItem;

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;

  NavigationBar();
  ~NavigationBar() override;

  // Shows `item`; `previous` gives the back button, which runs `back` when tapped.
  void showItem(NavigationItem* item, NavigationItem* previous, std::function<void()> back);
  NavigationItem* topItem() const { return item_; }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

  Color barTintColor = Color::white();
  Color titleColor = Color::black();
  std::shared_ptr<Image> shadowImage;
  std::shared_ptr<Image> backgroundImage;
  bool translucent = true;

  // The title's colour and font; what is unset comes from titleColor and the bar's font.
  const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(TitleTextAttributes attributes);

  void layoutSubviews() override;

 private:
  void rebuild();
  void forget();

  NavigationItem* item_ = nullptr;
  NavigationItem* previous_ = nullptr;
  std::function<void()> back_;
  TitleTextAttributes titleAttributes_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<View> left_, title_, right_;
};

}  // namespace platform
