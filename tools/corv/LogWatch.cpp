/*
 * Picks out the few log lines worth telling and holds them until the console asks. offer turns a
 * line into a sentence through storyOf and queues it under the lock; take empties the queue under
 * the same lock, so logging threads and the console can meet here.
 */
#include "tools/corv/LogWatch.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/CorvLog.h"
#include "platform/foundation/Log.h"
#include "tools/corv/DemoSteps.h"

namespace corv {

namespace {

constexpr std::string_view kUnreadable = "the client could not read one of its files, the SDKs' log says: ";

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Call it only when the text holds the prefix, as both callers check with starts_with; otherwise
// the position found means nothing.
std::string after(std::string_view text, std::string_view prefix) {
  const std::size_t at = text.find(prefix);
  return std::string(text.substr(at + prefix.size()));
}

}  // namespace

std::string LogWatch::storyOf(const platform::LogLine& line) {
  const std::string_view m = line.message;
  if (has(m, " unreadable") || has(m, "unreadable ") || has(m, " is damaged") || has(m, "cannot be used: "))
    return std::string(kUnreadable) + std::string(m);
  if (m.starts_with("no installed app opens "))
    return "no app on this device opens " + shortURL(after(m, "no installed app opens ")) + ": nothing opens";
  // The publisher's order did not come: the pay screen never opens, and the game hears nothing.
  for (std::string_view stop : {"publisher order failed: ", "publisher order dropped: ", "publisher order refused"})
    if (m.starts_with(stop))
      return "the publisher's order did not come (" + std::string(m.substr(std::string_view("publisher order ").size())) +
             "): the payment goes no further, and the game hears no result";
  if (m.starts_with("publisher login failed: "))
    return "the publisher's login failed (" + after(m, "publisher login failed: ") +
           "): the game page does not load; the login window waits for another login";
  // Only this case also looks at the tag; the others go by the message text alone.
  if (line.tag == app::kCorvLogTag && m.starts_with("order ") && has(m, " refused: "))
    return "the shell refuses the game's " + std::string(m);
  return {};
}

void LogWatch::offer(const platform::LogLine& line) {
  // storyOf touches no member, so the text is built before the lock is taken.
  std::string story = storyOf(line);
  if (story.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // A file read again and again is told once.
  if (story.starts_with(kUnreadable)) {
    // Compares whole sentences, so two different complaints about one file are both told. Failed
    // logins and orders skip this check and are told each time.
    if (std::find(told_.begin(), told_.end(), story) != told_.end()) return;
    told_.push_back(story);
  }
  waiting_.push_back(std::move(story));
}

std::vector<std::string> LogWatch::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(waiting_, {});
}

}  // namespace corv
