// ChannelWelfareState: what the simulated channel server keeps for the welfare tab and
// the article lists: per game, the rebate note, the VIP levels and the welfare text,
// and the published activities and strategies. A game without entries of its own is
// answered from the entries under kAnyGame, which start seeded, so every game a test
// or the demo logs in to has a welfare page and lists several pages long. Articles
// without an address of their own open the server's article page. Plain data inside
// ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct ChannelVipLevel {
  std::string level{};  // "item1"
  std::string topUp{};  // "item2"
};

struct ChannelWelfare {
  std::string fanli{};  // the rebate note
  std::vector<ChannelVipLevel> vipList{};
  std::string boxContent{};  // the welfare text, as the operator typed it
};

struct ChannelArticle {
  std::int64_t id = 0;
  std::string title{};
  std::string date{};  // as shown
  std::string pic1{};
  std::string flag{};       // activities: the tag text
  std::string flagColor{};  // activities: the tag colour as the operator typed it
  std::string openurl{};    // "" for the server's own article page
};

struct ChannelWelfareState {
  static constexpr const char* kAnyGame = "*";
  // The server's article page, under the API base; "kind" and "id" pick the article.
  static constexpr const char* kArticlePath = "Sdkdetail/article";

  ChannelWelfareState();

  std::map<std::string, ChannelWelfare> welfare;                  // by game id
  std::map<std::string, std::vector<ChannelArticle>> activities;  // by game id, newest first
  std::map<std::string, std::vector<ChannelArticle>> strategies;  // by game id, newest first
  int pageSize = 10;                                              // rows of one list page

  // The game's own entries, else those of kAnyGame; null when neither has any.
  const ChannelWelfare* welfareOf(const std::string& gid) const;
  const std::vector<ChannelArticle>& activitiesOf(const std::string& gid) const;
  const std::vector<ChannelArticle>& strategiesOf(const std::string& gid) const;
  // The article of either list by id ("activity" or "strategy"); null when none.
  const ChannelArticle* article(const std::string& kind, std::int64_t id) const;
};

}  // namespace sim
