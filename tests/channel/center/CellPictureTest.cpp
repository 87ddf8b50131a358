// Every picture a reused cell of the user center's lists loads from an address, as one
// table: a row without a picture after a row with one shows none (or the cell's
// placeholder), and a slow picture of an earlier row that arrives after the cell moved
// on to another row never shows. The pictures come from a loopback image host whose
// answers the test lets go when it chooses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "channel/center/bookings/WCSuOrderCell.h"
#include "channel/center/bookings/WCSuOrderModel.h"
#include "channel/center/comment/WCPingCell.h"
#include "channel/center/comment/WCPingCommentViews.h"
#include "channel/center/comment/WCPingModel.h"
#include "channel/center/comment/WCPingTwoCell.h"
#include "channel/center/strategy/WCStrategyCell.h"
#include "channel/center/welfare/WCActivityCell.h"
#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "sim/harness/ImageServer.h"
#include "tests/channel/pay/coupons/CouponTestSupport.h"

using platform::Value;

// Named, as the lists' tests sharing its unity unit have helpers of these names.
namespace cellpicture {

// One picture of one cell class: the cell, a row whose picture is at `address` ("" or
// any text that is no address: none), the image view that shows it, and the bundle
// image shown in place of none (nullptr: nothing).
struct Picture {
  const char* name;
  std::function<std::shared_ptr<platform::View>()> make;
  std::function<void(platform::View&, const std::string& address)> show;
  std::function<platform::ImageView&(platform::View&)> view;
  const char* placeholder;
};

template <class Cell>
Cell& as(platform::View& view) {
  return dynamic_cast<Cell&>(view);
}

// A comment whose picture in one place is `address`, and none in the others.
std::shared_ptr<channel::WCPingModel> comment(const char* key, const std::string& address) {
  Value row{{"id", 7}, {"full_name", "评论者"}, {"content", "评论"}, {"avatar", ""}, {"vippic", ""},
            {"paypic", Value::dictionary()}};
  row.set(key, std::string(key) == "paypic" ? (address.empty() ? Value::dictionary() : Value{{"pic", address}})
                                             : Value(address));
  return channel::WCPingModel::mj_objectWithKeyValues(row);
}

template <class Cell>
Picture commentPicture(const char* name, const char* key, std::shared_ptr<platform::ImageView> Cell::*view,
                       const char* placeholder) {
  return {name, [] { return std::make_shared<Cell>(); },
          [key](platform::View& cell, const std::string& address) { as<Cell>(cell).setModel(comment(key, address)); },
          [view](platform::View& cell) -> platform::ImageView& { return *(as<Cell>(cell).*view); }, placeholder};
}

const Picture kPictures[] = {
    {"activity", [] { return std::make_shared<channel::WCActivityCell>(); },
     [](platform::View& cell, const std::string& address) {
       as<channel::WCActivityCell>(cell).setDic(Value{{"post_title", "活动"}, {"pic1", address}});
     },
     [](platform::View& cell) -> platform::ImageView& { return *as<channel::WCActivityCell>(cell).picView; }, nullptr},
    {"strategy", [] { return std::make_shared<channel::WCStrategyCell>(); },
     [](platform::View& cell, const std::string& address) {
       as<channel::WCStrategyCell>(cell).setDic(Value{{"post_title", "攻略"}, {"pic1", address}});
     },
     [](platform::View& cell) -> platform::ImageView& { return *as<channel::WCStrategyCell>(cell).picView; }, nullptr},
    {"booking", [] { return std::make_shared<channel::WCSuOrderCell>(); },
     [](platform::View& cell, const std::string& address) {
       as<channel::WCSuOrderCell>(cell).setModel(
           channel::WCSuOrderModel::mj_objectWithKeyValues(Value{{"gamename", "游戏"}, {"pic1", address}}));
     },
     [](platform::View& cell) -> platform::ImageView& { return *as<channel::WCSuOrderCell>(cell).iconView; },
     channel::WCSuOrderCell::kPlaceholder},
    commentPicture("comment avatar", "avatar", &channel::WCPingCell::iconView,
                   channel::WCPingCommentViews::kAvatarPlaceholder),
    commentPicture("comment VIP badge", "vippic", &channel::WCPingCell::vipPic, nullptr),
    commentPicture("comment title badge", "paypic", &channel::WCPingCell::payPic, nullptr),
    commentPicture("reply avatar", "avatar", &channel::WCPingTwoCell::iconView,
                   channel::WCPingCommentViews::kAvatarPlaceholder),
    commentPicture("reply VIP badge", "vippic", &channel::WCPingTwoCell::vipPic, nullptr),
    commentPicture("reply title badge", "paypic", &channel::WCPingTwoCell::payPic, nullptr),
};

class CellPictureTest : public coupontest::CouponTest {
 protected:
  void SetUp() override {
    CouponTest::SetUp();
    ASSERT_TRUE(images.start());
  }

  // The image's name, its size for a loaded picture, or "none".
  static std::string shown(const platform::ImageView& view) {
    const auto image = view.image();
    if (!image) return "none";
    if (!image->name().empty()) return image->name();
    return std::to_string(static_cast<int>(image->size().width)) + "x" +
           std::to_string(static_cast<int>(image->size().height));
  }

  static std::string nothing(const Picture& picture) {
    if (!picture.placeholder) return "none";
    auto image = channel::UIImageWCColor::sdkImageNamed(picture.placeholder);
    return image ? image->name() : "none";
  }

  sim::ImageServer images;
};

TEST_F(CellPictureTest, AReusedCellShowsNoPictureOfTheRowItShowedBefore) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    restart();  // nothing in the image caches
    auto cell = picture.make();

    // A row with a picture, then rows without one: an empty text and a text that is no address.
    for (const char* none : {"", "pic7.png"}) {
      SCOPED_TRACE(std::string("no picture: \"") + none + "\"");
      picture.show(*cell, images.url("/images/30x20.png"));
      settle();
      ASSERT_EQ(shown(picture.view(*cell)), "30x20");
      picture.show(*cell, none);
      EXPECT_EQ(shown(picture.view(*cell)), nothing(picture));
    }

    // A picture still on its way when the cell moves on to a row without one, or to a
    // row with another picture, never shows there.
    struct Next {
      const char* slow;
      const char* picture;
      const char* shows;  // nullptr: what the cell shows for none
    } nexts[] = {{"/images/40x40.png", "", nullptr}, {"/images/41x41.png", "/images/12x12.png", "12x12"}};
    for (const Next& next : nexts) {
      SCOPED_TRACE(std::string("next row's picture: \"") + next.picture + "\"");
      images.hold(next.slow);
      picture.show(*cell, images.url(next.slow));
      ASSERT_TRUE(platform::mainLoop().runUntil([&] { return images.waitingCount(next.slow) == 1; }));
      picture.show(*cell, *next.picture ? images.url(next.picture) : "");
      images.release(next.slow);
      settle();
      EXPECT_EQ(shown(picture.view(*cell)), next.shows ? next.shows : nothing(picture));
    }
  }
}

}  // namespace cellpicture
