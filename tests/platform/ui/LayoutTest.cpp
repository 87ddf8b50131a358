/*
 * Checks how constraints size views, how rounded corners decide where a view shows content, and
 * which views a layout pass visits. Changes to a constraint, a mask or a layout mark are made
 * first, then the tests settle the driver or call layoutIfNeeded, and read frames or layout counts
 * afterwards. A constraint belongs to a view only while it is active, which the tests follow
 * through its holder and through weak pointers.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/UIDriver.h"
#include "tests/platform/ui/UITestSupport.h"

using namespace platform;

namespace {

// A screen with a switchable row: its height constraint is a weak outlet, as a scene
// gives it, and tapping the switch hides the row through the constraint.
class RowScreen : public ViewController {
 public:
  void viewDidLoad() override {
    row = std::make_shared<View>(Rect{0, 100, 300, 44});
    view()->addSubview(row);
    auto h = LayoutConstraint::constraintWithItem(row, LayoutAttribute::Height, 44);
    h->identifier = "rowH";
    // Activation must come before this method returns: the local pointer ends there, and from then
    // on the row's hold is what keeps the weak outlet alive.
    h->setActive(true);
    rowH = h;
    auto toggle = std::make_shared<Button>(Rect{0, 300, 100, 40});
    toggle->setTitle("Toggle", ControlState::Normal);
    // Each tap flips the constant between 44 and 0. The lock is used unchecked, which relies on
    // the constraint staying active on the row.
    toggle->addTarget([this](Control&) { rowH.lock()->setConstant(rowH.lock()->constant() == 0 ? 44 : 0); },
                      ControlEvent::TouchUpInside);
    view()->addSubview(toggle);
  }
  std::shared_ptr<View> row;
  std::weak_ptr<LayoutConstraint> rowH;
};

class UILayout : public uitest::UITest {};

TEST_F(UILayout, AScreensConstraintConstantReadsBackAndSizesItsView) {
  auto screen = std::make_shared<RowScreen>();
  // Presenting the screen loads its view, and that runs viewDidLoad and fills the outlet read
  // below.
  root->presentViewController(screen, false, {});
  UIDriver driver;
  driver.settle();
  ASSERT_TRUE(screen->rowH.lock()) << "the row holds the constraint the screen keeps weakly";
  EXPECT_EQ(screen->rowH.lock()->holder(), screen->row.get());

  driver.tap("Toggle");
  driver.settle();
  EXPECT_EQ(screen->rowH.lock()->constant(), 0);
  EXPECT_EQ(screen->row->frame(), (Rect{0, 100, 300, 0})) << "the height went to the constant, the origin stayed";
  EXPECT_EQ(screen->view()->constraintWithIdentifier("rowH"), screen->rowH.lock());

  driver.tap("Toggle");
  // Laying out directly, without settling the driver, must be enough to apply the restored
  // constant.
  screen->view()->layoutIfNeeded();
  EXPECT_EQ(screen->row->frame().height(), 44);
}

TEST_F(UILayout, ConstraintsActivateOnTheirCommonViewAndDeactivate) {
  auto card = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto vip = std::make_shared<View>(Rect{10, 10, 40, 20});
  auto pay = std::make_shared<View>(Rect{60, 10, 40, 20});
  card->addSubview(vip);
  card->addSubview(pay);
  auto left = LayoutConstraint::constraintWithItem(pay, LayoutAttribute::Leading, LayoutRelation::Equal, vip,
                                                   LayoutAttribute::Trailing, 1, 60);
  EXPECT_FALSE(left->isActive());
  ASSERT_TRUE(left->setActive(true));
  // The two items are siblings, so the constraint is held by their nearest shared ancestor, not by
  // either of them.
  EXPECT_EQ(left->holder(), card.get());
  left->setConstant(5);
  EXPECT_EQ(card->constraints().front()->constant(), 5);
  EXPECT_EQ(pay->frame(), (Rect{60, 10, 40, 20})) << "a position constraint is a value only";

  // The weak pointer watches the lifetime: after deactivation the local pointer is the last owner,
  // so resetting it must destroy the constraint.
  std::weak_ptr<LayoutConstraint> weak = left;
  left->setActive(false);
  EXPECT_TRUE(card->constraints().empty());
  left.reset();
  EXPECT_TRUE(weak.expired()) << "an inactive constraint is no longer held by a view";

  auto stray = std::make_shared<View>();
  auto across = LayoutConstraint::constraintWithItem(stray, LayoutAttribute::Top, LayoutRelation::Equal, vip,
                                                     LayoutAttribute::Bottom, 1, 0);
  EXPECT_FALSE(across->setActive(true)) << "views in no common tree cannot be constrained";
}

TEST_F(UILayout, SizeConstraintsFollowTheirRelationAndTheOtherViewsSize) {
  struct Case {
    const char* name;
    LayoutRelation relation;
    // The limit is multiplier × the container's width + constant; startWidth is the item's width
    // before layout and width the one expected after it.
    double multiplier, constant, startWidth, width;
  };
  const Case cases[] = {
      {"half the other plus 10", LayoutRelation::Equal, 0.5, 10, 50, 110},
      {"at most, and wider", LayoutRelation::LessThanOrEqual, 0, 80, 120, 80},
      {"at most, and narrower", LayoutRelation::LessThanOrEqual, 0, 80, 30, 30},
      {"at least, and narrower", LayoutRelation::GreaterThanOrEqual, 0, 80, 30, 80},
      {"never below zero", LayoutRelation::Equal, 0, -5, 30, 0},
  };
  for (const auto& c : cases) {
    auto container = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto item = std::make_shared<View>(Rect{5, 5, c.startWidth, 20});
    container->addSubview(item);
    auto w = LayoutConstraint::constraintWithItem(item, LayoutAttribute::Width, c.relation,
                                                  c.multiplier ? container : nullptr, LayoutAttribute::Width,
                                                  c.multiplier, c.constant);
    w->setActive(true);
    container->layoutIfNeeded();
    EXPECT_EQ(item->frame(), (Rect{5, 5, c.width, 20})) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(UILayout, CornerMasksRoundOnlyTheChosenCorners) {
  // A 60 × 20 tag rounded at its top-right and bottom-left corners with radius 7.
  auto tag = std::make_shared<View>(Rect{0, 0, 60, 20});
  root->view()->addSubview(tag);
  tag->maskCorners(RectCorner::kTopRight | RectCorner::kBottomLeft, 7);
  struct Case {
    const char* corner;
    Point point;
    bool shows;
  };
  // The top-right arc has its centre at (53, 7). The point (59.5, 0.5) lies about 9.2 from it,
  // beyond the radius of 7, and is cut; (56, 4) lies about 4.2 away and shows.
  const Case cases[] = {
      {"top-left, left square", {0.5, 0.5}, true},     {"top-right, cut off", {59.5, 0.5}, false},
      {"bottom-left, cut off", {0.5, 19.5}, false},    {"bottom-right, left square", {59.5, 19.5}, true},
      {"top-right, inside the arc", {56, 4}, true},    {"middle", {30, 10}, true},
      {"outside the bounds", {61, 10}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(tag->showsContentAt(c.point), c.shows) << c.corner;
  EXPECT_NE(tag->describe().find("mask=topRight+bottomLeft/7"), std::string::npos) << tag->describe();

  // The mask's shape was fixed for a width of 60, so x = 100 is outside it although it is inside
  // the new frame. A resized view needs its corners masked again.
  tag->setFrame({0, 0, 120, 20});
  EXPECT_FALSE(tag->showsContentAt({100, 10})) << "the mask keeps the bounds it was made for";
}

TEST_F(UILayout, ClippedCornerRadiusRoundsTheMaskedCornersOnly) {
  auto card = std::make_shared<View>(Rect{0, 0, 100, 100});
  card->layer().cornerRadius = 10;
  EXPECT_TRUE(card->showsContentAt({0.5, 0.5})) << "no clipping, no rounding";
  card->setClipsToBounds(true);
  // The top-left arc is centred at (10, 10), about 13.4 from this point and so beyond the radius
  // of 10.
  EXPECT_FALSE(card->showsContentAt({0.5, 0.5}));
  card->layer().maskedCorners = RectCorner::kBottomLeft | RectCorner::kBottomRight;
  EXPECT_TRUE(card->showsContentAt({0.5, 0.5}));
  EXPECT_FALSE(card->showsContentAt({99.5, 99.5}));
  // On a side of 100 the radius is limited to 50, with the centre at (50, 50): (50, 99) is 49 away
  // and shows, while (5, 95) is about 64 away and is cut.
  card->layer().cornerRadius = 500;
  EXPECT_TRUE(card->showsContentAt({50, 99})) << "a radius beyond half the side rounds to a half circle";
  EXPECT_FALSE(card->showsContentAt({5, 95}));
}

}  // namespace

namespace {

// Counts its layouts; may mark another view while it lays out.
struct CountingView : View {
  int layouts = 0;
  // Runs inside the layout pass, after the count went up; while empty, the view just counts.
  std::function<void()> duringLayout;
  void layoutSubviews() override {
    ++layouts;
    if (duringLayout) duringLayout();
  }
};

}  // namespace

// A layout pass reaches only what was marked, however deep, including a sibling an
// earlier one already passed marks during its own layout, and a marked view that
// moved to another superview before the pass.
TEST_F(UILayout, APassLaysOutEveryMarkedViewAndNothingElse) {
  // Returns the new view while the parent keeps it alive, so calls can be nested to build a deep
  // chain.
  auto make = [](View& parent) {
    auto v = std::make_shared<CountingView>();
    parent.addSubview(v);
    return v;
  };
  auto box = make(*root->view());
  auto a = make(*box), b = make(*box), idle = make(*box);
  // Two unnamed views lie between a and deep, so the mark has to be found through ancestors that
  // are not marked themselves.
  auto deep = make(*make(*make(*a)));
  auto other = make(*root->view());
  // Adding views marks them; this runs that first layout so that the counts can restart from zero.
  mainLoop().drain();
  for (auto* v : {box.get(), a.get(), b.get(), idle.get(), deep.get(), other.get()}) {
    ASSERT_EQ(v->layouts, 1) << "each laid out once when it came";
    v->layouts = 0;
  }

  deep->setNeedsLayout();
  // The pass has already gone by a when b lays out, so one walk from front to back would miss the
  // new mark.
  b->duringLayout = [&] { a->setNeedsLayout(); };  // a comes before b
  b->setNeedsLayout();
  window->layoutIfNeeded();
  EXPECT_EQ(deep->layouts, 1);
  EXPECT_EQ(b->layouts, 1);
  EXPECT_EQ(a->layouts, 1) << "marked by a later sibling, laid out in the same pass";
  EXPECT_EQ(idle->layouts, 0);
  EXPECT_EQ(box->layouts, 0) << "a view above a marked one is passed through, not laid out";

  // Otherwise b would mark a again in any later layout of its own.
  b->duringLayout = nullptr;
  deep->setNeedsLayout();
  // The mark was made under a, so it has to travel with the view to its new superview.
  other->addSubview(deep);
  window->layoutIfNeeded();
  EXPECT_EQ(deep->layouts, 2) << "moved while marked, still laid out";
  EXPECT_EQ(deep->superview(), other.get());
  deep->removeFromSuperview();
  deep->setNeedsLayout();
  window->layoutIfNeeded();
  EXPECT_EQ(deep->layouts, 2) << "off the window it waits";
  // The mark set while deep was off the window is still pending, and joining the window again
  // makes the next pass honour it, exactly once.
  a->addSubview(deep);
  window->layoutIfNeeded();
  EXPECT_EQ(deep->layouts, 3);
}
