// ChannelCommentState: what the simulated channel server keeps of the game comments:
// each game's comments and replies (a reply names its comment), the badges of their
// authors, the gold rewards of comments, and each account's likes (one per account and
// comment). Plain data inside ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

// How an account appears beside what it writes. An image path that begins with "/"
// lies on the server's web side.
struct ChannelCommenter {
  std::string fullName{};
  std::string avatar{};
  std::string vippic{};  // VIP badge image, "" for none
  std::string paypic{};  // title badge image, "" for none
};

struct ChannelComment {
  std::int64_t id = 0;
  std::string gid{};
  std::int64_t pid = 0;  // the comment replied to; 0 for a comment
  std::string userName{};
  std::string content{};
  std::int64_t time = 0;  // server seconds; orders by time and gives "createtime"
  int level = 0;          // reward level: 1 or more shows a gold badge
  std::int64_t goldcoin = 0;
  std::string plpic{};
};

struct ChannelCommentState {
  std::vector<ChannelComment> comments;                 // comments and replies, in the order written
  std::map<std::string, ChannelCommenter> commenters;   // by user name
  std::map<std::int64_t, std::set<std::string>> likes;  // user names by comment id
  int pageSize = 10;
  std::int64_t nextId = 1;

  ChannelComment* comment(std::int64_t id);
  std::int64_t goodCount(std::int64_t id) const;
  std::int64_t replyCount(std::int64_t id) const;
  bool liked(std::int64_t id, const std::string& userName) const;
  // Adds a comment or reply with the next id and answers that id.
  std::int64_t add(ChannelComment comment);
  // A handful of believable comments on the game, with badges, rewards, likes and a
  // reply, written by `userName` and two other players, the newest `now`.
  void addSample(const std::string& gid, const std::string& userName, std::int64_t now);
};

}  // namespace sim
