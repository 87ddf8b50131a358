/*
 * Keeps comments and replies together in one vector, where pid tells them apart, and finds or
 * counts them by scanning it. Likes are sets of user names, so a repeated like does not raise the
 * count. add hands out the ids, and addSample uses the ids it returns to attach a reply and likes.
 */
#include "sim/channel/ChannelCommentState.h"

namespace sim {

// The pointer leads into the vector, so a later add may invalidate it.
ChannelComment* ChannelCommentState::comment(std::int64_t id) {
  for (auto& c : comments)
    if (c.id == id) return &c;
  return nullptr;
}

std::int64_t ChannelCommentState::goodCount(std::int64_t id) const {
  auto it = likes.find(id);
  return it == likes.end() ? 0 : static_cast<std::int64_t>(it->second.size());
}

// Counts direct replies only; a reply to a reply belongs to the reply it names.
std::int64_t ChannelCommentState::replyCount(std::int64_t id) const {
  std::int64_t n = 0;
  for (const auto& c : comments) n += c.pid == id ? 1 : 0;
  return n;
}

bool ChannelCommentState::liked(std::int64_t id, const std::string& userName) const {
  auto it = likes.find(id);
  return it != likes.end() && it->second.count(userName) > 0;
}

std::int64_t ChannelCommentState::add(ChannelComment comment) {
  // An id set by the caller is overwritten.
  comment.id = nextId++;
  comments.push_back(std::move(comment));
  return comments.back().id;
}

void ChannelCommentState::addSample(const std::string& gid, const std::string& userName, std::int64_t now) {
  // try_emplace leaves an existing author as it is, so calling this again, or with a userName of
  // "fan_lin", does not replace a profile.
  commenters.try_emplace("fan_lin",
                         ChannelCommenter{"林间风", "/avatars/fan_lin.png", "/badges/vip3.png", "/badges/title2.png"});
  commenters.try_emplace("moon_k", ChannelCommenter{"月下客", "/avatars/moon_k.png", "", ""});
  commenters.try_emplace(userName, ChannelCommenter{userName, "", "", "/badges/title1.png"});
  const std::int64_t hour = 3600;
  const std::int64_t first = add({.gid = gid,
                                  .userName = "fan_lin",
                                  .content = "画面很精致，剧情也用心，推荐！",
                                  .time = now - 3 * hour,
                                  .level = 2,
                                  .goldcoin = 50});
  const std::int64_t second =
      add({.gid = gid, .userName = "moon_k", .content = "新手引导有点长😅", .time = now - 2 * hour});
  add({.gid = gid,
       .userName = userName,
       .content = "每天签到奖励不错",
       .time = now - hour,
       .level = 1,
       .goldcoin = 10});
  add({.gid = gid, .pid = first, .userName = "moon_k", .content = "同感，配乐也好听", .time = now - 90 * 60});
  likes[first] = {"moon_k", userName};
  likes[second] = {"fan_lin"};
}

}  // namespace sim
