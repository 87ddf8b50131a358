// WCGiftVC: the gift-pack page of the welfare container, scene "WCGiftVC" of the user
// centre's storyboard: a card with a row of category buttons (tags 10, 11, 12; the
// category sent is tag - 10) over the packs of the chosen category, for the current
// account and sub-account. The whole list comes in one reply, a bare array; the table
// is exactly as tall as its rows, so the card grows with the list and the page scrolls
// over it: the packs below the page's bottom are reached by scrolling. It is reloaded
// on open, on a category change and after every claim the server accepts.
//
// Only an array is a list: any other reply shows the server's "b" (or "服务器错误"
// when it carries none) and, like a transport failure, leaves the list as it was. A
// reply to a request that a newer one overtook is dropped, so a quick category change
// never shows another category's packs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class LayoutConstraint;
class ScrollView;
}  // namespace platform

namespace channel {

class WCGiftVC : public platform::ViewController,
                 public platform::TableViewDataSource,
                 public platform::TableViewDelegate {
 public:
  static constexpr const char* kStoryboard = "WCSuTabBarVC";
  static constexpr const char* kScene = "WCGiftVC";
  static constexpr const char* kListPath = "Sdkdetail1/card";  // plain
  static constexpr const char* kServerError = "服务器错误";
  static constexpr const char* kSelectedColor = "#6137E7";
  static constexpr double kRowHeight = 120;
  static constexpr int kFirstCategoryTag = 10;
  // The scene's category buttons, tagged from kFirstCategoryTag in this order.
  static const std::vector<std::string>& categoryTitles();

  // What a gift list reply holds: its rows when it is an array (only the dictionaries
  // among its elements), else the message to show in place of a list.
  struct GiftList {
    bool isList = false;
    std::vector<platform::Value> rows;
    std::string message;
  };
  static GiftList giftListFromReply(const platform::Value& reply);

  // Makes the storyboard give this page under its scene name.
  static void registerScene();

  // The page's scrolling area, holding the card.
  std::weak_ptr<platform::ScrollView> scrollView;
  std::weak_ptr<platform::View> giftView;
  std::weak_ptr<platform::View> btnsView;
  std::weak_ptr<platform::Button> oneBtn;
  std::weak_ptr<platform::Button> nowBtn;
  std::weak_ptr<platform::TableView> tableView;
  std::weak_ptr<platform::LayoutConstraint> tableViewH;
  std::vector<platform::Value> dataSource;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _initUI();
  void loadData();
  void doBtnClick(platform::Button& button);

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataSource.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;

 private:
  void listArrived(const platform::Value& reply);
  std::uint64_t pending_ = 0;  // the request whose reply is awaited (0: none)
  std::uint64_t serial_ = 0;
};

}  // namespace channel
