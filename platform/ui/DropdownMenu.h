// DropdownMenu: a title with an arrow that turns over while a list of options hangs
// below it, as a filter or sort choice. Tapping the title opens or closes the list;
// tapping an option shows its title as the menu's title, reports its index to the
// delegate and closes the list; tapping anywhere beside the open list (a clear view
// identified as "dropdownMenuCover") closes it. The list lies over the whole window,
// so no clipping bar cuts it off. The options are asked of the data source each time
// the list opens. Opening and closing animate over the process clock (animateTime)
// and the delegate hears will/did show and will/did hide; a menu that is hidden or
// leaves its window closes at once. Data source and delegate are held weakly. Main
// thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

class DropdownMenu;

class DropdownMenuDataSource {
 public:
  virtual ~DropdownMenuDataSource() = default;
  virtual int numberOfOptionsInDropdownMenu(DropdownMenu&) = 0;
  virtual std::string titleForOptionAtIndex(DropdownMenu&, int index) = 0;
  // Zero or less: the menu's own height.
  virtual double heightForOptionAtIndex(DropdownMenu&, int /*index*/) { return 0; }
};

class DropdownMenuDelegate {
 public:
  virtual ~DropdownMenuDelegate() = default;
  virtual void didSelectOptionAtIndex(DropdownMenu&, int /*index*/, const std::string& /*optionTitle*/) {}
  virtual void dropdownMenuWillShow(DropdownMenu&) {}
  virtual void dropdownMenuDidShow(DropdownMenu&) {}
  virtual void dropdownMenuWillHide(DropdownMenu&) {}
  virtual void dropdownMenuDidHide(DropdownMenu&) {}
};

class DropdownMenu : public Control {
 public:
  DropdownMenu();
  explicit DropdownMenu(Rect frame);
  ~DropdownMenu() override;

  void setDataSource(std::weak_ptr<DropdownMenuDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<DropdownMenuDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<DropdownMenuDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<DropdownMenuDelegate> delegate() const { return delegate_.lock(); }

  const std::string& title() const { return titleLabel_->text(); }
  void setTitle(std::string title);
  // The title's label, for its font, colour and alignment.
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  // Moves the title in from the menu's edges (and from the arrow on the right).
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);

  // The arrow: pointing one way while closed, turned half round while open.
  std::shared_ptr<ImageView> rotateIconView() const { return arrow_; }
  void setRotateIcon(std::shared_ptr<Image> image);
  Size rotateIconSize() const { return arrowSize_; }
  void setRotateIconSize(Size size);
  double rotateIconMarginRight() const { return arrowMargin_; }
  void setRotateIconMarginRight(double margin);

  // The options' look, applied when the list opens.
  Font optionFont = Font::systemFontOfSize(15);
  Color optionTextColor = Color::black();
  Color optionBgColor = Color::white();
  Color optionLineColor = Color::white(0.94, 1);
  double optionLineHeight = 0.5;
  // Seconds the arrow takes to turn and the list to unfold or fold.
  double animateTime = 0.25;

  // Opens the list (nothing when open already or not in a window).
  void showDropDown();
  // Closes the list, animated.
  void hideDropDown();
  // Asks the data source again for the options of an open list.
  void reloadOptionsData();
  // Open or opening.
  bool isShown() const { return state_ == State::Open; }
  // The option rows of the open list (buttons titled with the options), top first.
  const std::vector<std::shared_ptr<Button>>& optionButtons() const { return options_; }

  void setHidden(bool hidden) override;
  void didMoveToWindow() override;
  void layoutSubviews() override;
  std::string displayedText() const override { return title(); }
  void describeState(std::vector<std::string>& words) const override;

 private:
  enum class State { Closed, Open, Closing };
  void setUp();
  void buildOptions();
  void select(int index);
  // Takes the list away without animation (the menu went from the screen).
  void closeAtOnce(bool tellDelegate);
  void removeList();

  std::weak_ptr<DropdownMenuDataSource> dataSource_;
  std::weak_ptr<DropdownMenuDelegate> delegate_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> arrow_;
  EdgeInsets titleInsets_;
  Size arrowSize_{15, 15};
  double arrowMargin_ = 7.5;

  State state_ = State::Closed;
  // Bumped by every open and close, so that the end of a superseded animation does nothing.
  unsigned generation_ = 0;
  // Over the whole window while the list is out: takes the taps beside the list.
  std::shared_ptr<Control> cover_;
  std::shared_ptr<View> list_;
  std::vector<std::shared_ptr<Button>> options_;
};

}  // namespace platform
