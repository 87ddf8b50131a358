// ChannelMessageState: what the simulated channel server keeps for the message center
// and the game bookings: each account's messages with their read marks, the games on
// offer for booking, and the games each account has booked. Plain data inside
// ChannelState; ChannelSim serialises every use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct ChannelMessage {
  std::int64_t id = 0;
  std::string title{};
  std::string content{};
  std::string addtime{};  // time text as the list shows it
  std::string url{};      // the page that shows the message
  bool read = false;
};

struct ChannelBookingGame {
  std::int64_t id = 0;
  std::string gamename{};
  std::string pic1{};
  std::string welfare{};
  std::string booking{};
  std::string boxDiscount{};  // "" for none
  std::int64_t downloadnum = 0;
  std::string gamesize{};
  std::vector<std::string> fuli{};
};

struct ChannelMessageState {
  std::map<std::string, std::vector<ChannelMessage>> messages;  // by user name, newest first
  std::vector<ChannelBookingGame> bookable;
  std::map<std::string, std::vector<std::int64_t>> booked;  // game ids by user name
  int pageSize = 10;                                        // rows of one list page

  ChannelMessage* message(const std::string& userName, std::int64_t id);
  const ChannelBookingGame* game(std::int64_t id) const;
};

}  // namespace sim
