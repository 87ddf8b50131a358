// WCPingSender: posts what the input bar holds as a comment, or as a reply to a
// comment, for the comment and reply pages. The answer's message (or "服务器错误" on a
// transport failure) shows over the page; the text leaves the bar only when the server
// confirms the post and the player has not typed on meanwhile, so nothing typed is
// lost. One post is out at a time. The answer holds the page and the bar weakly: after
// the page is gone it does nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "channel/center/comment/WCInputView.h"
#include "platform/ui/ViewController.h"

namespace channel {

class WCPingSender {
 public:
  static constexpr const char* kCommitPath = "Sdkcomments/commit";  // plain
  static constexpr const char* kServerError = "服务器错误";

  // Sends the bar's plain text (as "pid"'s reply when given); nothing while a post of
  // this sender is out.
  void send(const std::shared_ptr<platform::ViewController>& page, const std::shared_ptr<WCInputView>& bar,
            std::optional<std::int64_t> pid);
  bool isPosting() const { return *posting_; }

 private:
  std::shared_ptr<bool> posting_ = std::make_shared<bool>(false);
};

}  // namespace channel
