/*
 * Checks who hears about a scroll view's drags, offsets and size changes, in what order, and when
 * an observer stops hearing. Watcher objects write one line per call into a log shared through the
 * fixture, so the order across observers can be compared as a whole. Tests move the list either
 * with the simulated finger of the driver or by setting offset and size in code. Observers are
 * added for a token, which is what removes them again.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScrollView.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

struct Watcher : ScrollViewObserver {
  std::string name;
  // Points to the fixture's log and is not owned. The vector has to outlive the watcher, which it
  // does here because the watchers are local to a test body.
  std::vector<std::string>* log;
  std::function<void()> onOffset;
  Watcher(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void scrollViewDidChangeContentOffset(ScrollView& s) override {
    log->push_back(name + " offset " + std::to_string(static_cast<int>(s.contentOffset().y)));
    // The hook runs after the line is logged, so the call that changes the observers is itself on
    // record.
    if (onOffset) onOffset();
  }
  void scrollViewDidChangeContentSize(ScrollView& s) override {
    log->push_back(name + " size " + std::to_string(static_cast<int>(s.contentSize().height)));
  }
  void scrollViewWillBeginDragging(ScrollView&) override { log->push_back(name + " begin"); }
  void scrollViewDidEndDragging(ScrollView& s) override {
    // Records the dragging state as seen inside the callback. The expected "lifted" means the flag
    // is already cleared when observers are told.
    log->push_back(name + " end " + (s.isDragging() ? "dragging" : "lifted"));
  }
};

class UIScrollObservers : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    list = std::make_shared<ScrollView>(Rect{0, 0, 375, 400});
    list->setContentSize({375, 1000});
    root->view()->addSubview(list);
  }
  std::shared_ptr<Watcher> watcher(const std::string& name) { return std::make_shared<Watcher>(name, &log); }
  // Keeps the offset lines, in order, so tests about adding and removing are not affected by size
  // or drag entries.
  std::vector<std::string> offsets() const {
    std::vector<std::string> out;
    for (auto& line : log)
      if (line.find(" offset ") != std::string::npos) out.push_back(line);
    return out;
  }
  std::shared_ptr<ScrollView> list;
  std::vector<std::string> log;
  UIDriver driver;
};

TEST_F(UIScrollObservers, EveryObserverAndTheDelegateSeeTheDragAndEachOffset) {
  struct Delegate : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  };
  auto delegate = std::make_shared<Delegate>();
  list->setDelegate(delegate);
  auto a = watcher("a"), b = watcher("b");
  list->addObserver(a);
  list->addObserver(b);
  driver.scroll(list, 0, 20);
  driver.settle();
  std::vector<std::string> expected{"a begin", "b begin"};
  // Six offsets, 10 to 20 in steps of 2, each reported to a and then to b before the next one,
  // give twelve lines.
  for (int y = 10; y <= 20; y += 2)
    for (const char* name : {"a", "b"}) expected.push_back(std::string(name) + " offset " + std::to_string(y));
  expected.insert(expected.end(), {"a end lifted", "b end lifted"});
  EXPECT_EQ(log, expected) << "the pan begins 10 pt in and moves in 2 pt steps to 20, where the content can rest";
  EXPECT_EQ(delegate->scrolls, 6) << "the delegate keeps its own calls";
  log.clear();
  list->setContentSize({375, 1500});
  // The second call repeats the size, and the expected log has one size line for each observer.
  list->setContentSize({375, 1500});
  list->setContentOffset({0, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"a size 1500", "b size 1500", "a offset 100", "b offset 100"}))
      << "an unchanged size is no change";
}

TEST_F(UIScrollObservers, ObserversLeaveByTokenOrByGoingAway) {
  auto a = watcher("a"), b = watcher("b"), c = watcher("c");
  auto tokenA = list->addObserver(a);
  list->addObserver(b);
  auto tokenC = list->addObserver(c);
  list->setContentOffset({0, 1});
  list->removeObserver(tokenA);
  // Drops the last reference while b is still registered. That it falls silent shows that the list
  // does not keep its observers alive.
  b.reset();
  list->setContentOffset({0, 2});
  list->removeObserver(tokenC);
  // Removing a token a second time has to leave the list working.
  list->removeObserver(tokenC);
  list->setContentOffset({0, 3});
  EXPECT_EQ(offsets(), (std::vector<std::string>{"a offset 1", "b offset 1", "c offset 1", "c offset 2"}));
}

TEST_F(UIScrollObservers, AnObserverRemovedDuringACallIsNotCalledAfterIt) {
  auto a = watcher("a"), b = watcher("b"), late = watcher("late");
  // The hook captures this variable by reference, so it sees the real token assigned further down.
  // That assignment has to come before the first offset change, which is what runs the hook.
  ScrollView::ObserverToken tokenB = 0;
  a->onOffset = [&] {
    list->removeObserver(tokenB);
    list->addObserver(late);
    // Clears the hook after one run, so the second offset change does not add late again.
    a->onOffset = nullptr;
  };
  list->addObserver(a);
  tokenB = list->addObserver(b);
  list->setContentOffset({0, 5});
  EXPECT_EQ(offsets(), (std::vector<std::string>{"a offset 5"}))
      << "b was removed before its turn; one added during the round waits for the next";
  list->setContentOffset({0, 6});
  EXPECT_EQ(offsets(), (std::vector<std::string>{"a offset 5", "a offset 6", "late offset 6"}));
}

}  // namespace
