// ScrollView: a view whose bounds origin (the content offset) moves over a larger
// content area. A finger drag scrolls it through its own pan gesture recognizer:
// will begin dragging, did scroll with each move (past the edges only when it
// bounces), will end / did end dragging; when the finger lifts with speed, or away
// from a page or the content's edges, it decelerates for kDecelerationDuration on the
// process clock to where it comes to rest (the nearest page when paging), then tells
// did end decelerating. Touches that reach the scroll view itself stop there, as on
// the phone (they do not go on to its controller). Besides its one weak delegate, any
// number of observers (refresh controls, screens) follow the offset, the content size
// and the drag. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class GestureRecognizer;
class PanGestureRecognizer;
class RefreshFooter;
class RefreshHeader;
class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point* /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// A party that follows a scroll view beside its delegate. Observers are held weakly
// and called in the order they were added; one removed (or gone) during a call is not
// called afterwards.
class ScrollViewObserver {
 public:
  virtual ~ScrollViewObserver() = default;
  virtual void scrollViewDidChangeContentOffset(ScrollView&) {}
  virtual void scrollViewDidChangeContentSize(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // The finger lifted; called before the scroll view picks where it comes to rest, so
  // an observer that changes the content inset here moves that place.
  virtual void scrollViewDidEndDragging(ScrollView&) {}
};

enum class ContentInsetAdjustmentBehavior { Automatic = 0, ScrollableAxes = 1, Never = 2, Always = 3 };

class ScrollView : public View {
 public:
  static constexpr double kDecelerationDuration = 0.3;
  static constexpr double kScrollAnimationDuration = 0.3;

  ScrollView();
  explicit ScrollView(Rect frame);

  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated: the offset is set at once; did end scrolling animation follows.
  void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
  // The content inset plus the safe area when the behaviour says so.
  EdgeInsets adjustedContentInset() const;
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior = ContentInsetAdjustmentBehavior::Automatic;
  // The resting range of the offset, from the content size, insets and bounds.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  void scrollRectToVisible(Rect rect, bool animated);

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool pagingEnabled = false;
  bool bounces = true;
  bool alwaysBounceVertical = false;
  bool alwaysBounceHorizontal = false;
  bool showsVerticalScrollIndicator = true;
  bool showsHorizontalScrollIndicator = true;
  bool scrollsToTop = true;
  bool isDragging() const { return dragging_; }
  bool isTracking() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> scrollViewDelegate() const { return scrollDelegate_.lock(); }

  using ObserverToken = std::uint64_t;
  // The observer is dropped by removeObserver or when it is destroyed.
  ObserverToken addObserver(std::weak_ptr<ScrollViewObserver> observer);
  void removeObserver(ObserverToken token);

  // The pull-down refresh header and the load-more footer; setting one replaces (and
  // removes) the one before, nullptr removes it.
  std::shared_ptr<RefreshHeader> refreshHeader() const { return refreshHeader_; }
  void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
  std::shared_ptr<RefreshFooter> refreshFooter() const { return refreshFooter_; }
  void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);

  void touchesBegan(const Touches&) override {}
  void touchesMoved(const Touches&) override {}
  void touchesEnded(const Touches&) override {}
  void touchesCancelled(const Touches&) override {}
  void describeState(std::vector<std::string>& words) const override;

 private:
  void handlePan(GestureRecognizer& recognizer);
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  Point restingOffset(Point offset) const;
  template <class Call>
  void notifyObservers(Call call);

  Size contentSize_;
  EdgeInsets contentInset_;
  bool scrollEnabled_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  Point dragStart_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
  struct Observer {
    ObserverToken token;
    std::weak_ptr<ScrollViewObserver> observer;
  };
  std::vector<Observer> observers_;
  std::shared_ptr<RefreshHeader> refreshHeader_;
  std::shared_ptr<RefreshFooter> refreshFooter_;
  ObserverToken nextToken_ = 1;
};

}  // namespace platform
