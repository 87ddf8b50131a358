/*
 * Seeds one welfare page and two article lists under the wildcard key "*" and answers lookups by
 * game id. A lookup tries the game's own entry first and falls back to the wildcard, so an entry
 * added for a game replaces the shared content instead of extending it. Results are references or
 * pointers into the maps, so they must not be used after the entry behind them is changed or
 * erased. article() takes no game id and searches across the games.
 */
#include "sim/channel/ChannelWelfareState.h"

#include <algorithm>

namespace sim {

namespace {

// Newer articles first: the n-th of a list was published n days before the end of November.
std::string date(int n) {
  // n = 1 gives 29 and n = 24 gives 6, padded to "06"; from n = 29 on, the clamp holds the day at
  // 01.
  const int day = std::clamp(30 - n, 1, 30);
  return std::string("2026-11-") + (day < 10 ? "0" : "") + std::to_string(day);
}

std::vector<ChannelArticle> seedActivities() {
  const std::pair<const char*, const char*> flags[] = {{"热门", "#FF6A3D"}, {"新服", "4988FD"}, {"限时", "0X6137E7"}};
  const char* titles[] = {"首充双倍，限时开启", "新服冲级赛，登顶赢大奖", "周末登录送十连抽", "累计充值享好礼",
                          "公会争霸报名开始"};
  std::vector<ChannelArticle> out;
  // At the default page size of 10, 23 entries make two full pages and a last one of 3. The ids
  // run from 101 to 123, apart from the strategies' 501 to 521.
  for (int i = 1; i <= 23; ++i) {
    const auto& flag = flags[i % 3];
    out.push_back({.id = 100 + i,
                   .title = std::string(titles[i % 5]) + "（第" + std::to_string(i) + "期）",
                   .date = date(i),
                   .pic1 = "/cdcloud/head/activity" + std::to_string(i) + ".png",
                   .flag = flag.first,
                   .flagColor = flag.second});
  }
  return out;
}

std::vector<ChannelArticle> seedStrategies() {
  const char* titles[] = {"新手入门：前十级怎么升最快", "职业选择与加点推荐", "副本打法全解析", "装备强化省钱技巧",
                          "竞技场阵容搭配"};
  std::vector<ChannelArticle> out;
  for (int i = 1; i <= 21; ++i)
    out.push_back({.id = 500 + i,
                   .title = std::string(titles[i % 5]) + "（" + std::to_string(i) + "）",
                   .date = date(i + 3),
                   .pic1 = "/cdcloud/head/strategy" + std::to_string(i) + ".png"});
  return out;
}

const std::vector<ChannelArticle>& listOf(const std::map<std::string, std::vector<ChannelArticle>>& lists,
                                          const std::string& gid) {
  // Static because a reference to it is returned and has to outlive the call.
  static const std::vector<ChannelArticle> kNone;
  auto it = lists.find(gid);
  // Only a missing key falls back; a game whose own list is empty gets that empty list.
  if (it == lists.end()) it = lists.find(ChannelWelfareState::kAnyGame);
  return it == lists.end() ? kNone : it->second;
}

}  // namespace

ChannelWelfareState::ChannelWelfareState() {
  welfare[kAnyGame] = ChannelWelfare{
      .fanli = "单日累计充值满100元返利10%，满500元返利15%，次日联系客服申请。",
      .vipList = {{"VIP1", "10元"},
                  {"VIP2", "100元"},
                  {"VIP3", "500元"},
                  {"VIP4", "1000元"},
                  {"VIP5", "3000元"},
                  {"VIP6", "5000元"}},
      .boxContent =
          "  1. 每日登录领取元宝100。\n2. 首次充值任意金额赠送限定坐骑。\n3. 周末在线满2小时领取十连抽一次。\n"
          "4. 冲级达到80级赠送橙色武器。\n5. 福利以游戏内邮件发放，请注意查收。\n"};
  activities[kAnyGame] = seedActivities();
  strategies[kAnyGame] = seedStrategies();
}

const ChannelWelfare* ChannelWelfareState::welfareOf(const std::string& gid) const {
  auto it = welfare.find(gid);
  if (it == welfare.end()) it = welfare.find(kAnyGame);
  return it == welfare.end() ? nullptr : &it->second;
}

const std::vector<ChannelArticle>& ChannelWelfareState::activitiesOf(const std::string& gid) const {
  return listOf(activities, gid);
}

const std::vector<ChannelArticle>& ChannelWelfareState::strategiesOf(const std::string& gid) const {
  return listOf(strategies, gid);
}

const ChannelArticle* ChannelWelfareState::article(const std::string& kind, std::int64_t id) const {
  const auto* lists = kind == "activity" ? &activities : kind == "strategy" ? &strategies : nullptr;
  if (!lists) return nullptr;
  // Walks the games in key order and returns the first match, so an id used under two games
  // resolves to the smaller key.
  for (const auto& [gid, articles] : *lists)
    for (const auto& a : articles)
      if (a.id == id) return &a;
  return nullptr;
}

}  // namespace sim
