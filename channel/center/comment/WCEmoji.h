// WCEmoji: one face of the emoji keyboard: the escape text the table stores and the
// characters that are inserted and sent. A plain value; safe from any thread.
#pragma once

#include <string>

namespace channel {

struct WCEmoji {
  std::string text;   // the escape text, e.g. "\uD83D\uDE20"
  std::string image;  // its own characters, in UTF-8
};

}  // namespace channel
