// PPQueuingScrollView: a sideways pager that keeps at most three pages (left, centre,
// right) and asks its delegate for the neighbours as the user swipes; pages that slide
// out are kept in idle sets by reuse identifier for the delegate to take again. The
// content is always three widths wide: when the offset reaches a side page, the pages
// shift one place and the offset moves back by one width, so an endless run of pages
// needs no more views. Insets far past the content let a side with a neighbour scroll
// on, and insets of minus one width stop a side that has none. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "channel/center/comment/PPReusablePage.h"
#include "platform/ui/ScrollView.h"

namespace channel {

class PPQueuingScrollView;

class PPQueuingScrollViewDelegate {
 public:
  virtual ~PPQueuingScrollViewDelegate() = default;
  virtual std::shared_ptr<platform::View> queuingScrollViewViewBeforeView(PPQueuingScrollView& pager,
                                                                          platform::View& view) = 0;
  virtual std::shared_ptr<platform::View> queuingScrollViewViewAfterView(PPQueuingScrollView& pager,
                                                                         platform::View& view) = 0;
  virtual void queuingScrollViewChangedFocusView(PPQueuingScrollView&, platform::View* /*focus*/,
                                                 platform::View* /*previous*/) {}
};

class PPQueuingScrollView : public platform::ScrollView {
 public:
  enum Location { kNotSetUp = -1, kSingle = 0, kFirst = 1, kMiddle = 2, kLast = 3 };

  PPQueuingScrollView();

  void setQueuingDelegate(std::weak_ptr<PPQueuingScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  double pagePadding() const { return pagePadding_; }
  void setPagePadding(double padding) { pagePadding_ = padding; }

  // Starts over at `view`: the current pages are recycled.
  void displayView(std::shared_ptr<platform::View> view);
  // An idle page of that identifier, prepared for reuse; nullptr when none waits.
  std::shared_ptr<platform::View> reusableViewWithIdentifer(const std::string& identifier);
  void scrollToNextPageAnimated(bool animated);
  void scrollToPreviousPageAnimated(bool animated);

  std::shared_ptr<platform::View> leftView() const { return leftView_; }
  std::shared_ptr<platform::View> centerView() const { return centerView_; }
  std::shared_ptr<platform::View> rightView() const { return rightView_; }
  std::shared_ptr<platform::View> focusView() const { return focusView_; }
  std::vector<std::shared_ptr<platform::View>> allViews() const;
  int location() const { return location_; }
  platform::Rect contentBounds() const;

  void setBounds(platform::Rect bounds) override;
  void layoutSubviews() override;

 private:
  void updateForBounds();
  void updateInsets(bool initial, double shift);
  void updateFocus();
  void applyFrames();
  void recycle(std::shared_ptr<platform::View>& view);

  std::weak_ptr<PPQueuingScrollViewDelegate> delegate_;
  double pagePadding_ = 15;
  std::map<std::string, std::vector<std::shared_ptr<platform::View>>> reusableViewSets_;
  std::shared_ptr<platform::View> leftView_, centerView_, rightView_, focusView_;
  int location_ = kNotSetUp;
  bool updating_ = false;
  // The width the pages were placed for; a new one places them again around the focus.
  double laidOutWidth_ = 0;
};

}  // namespace channel
