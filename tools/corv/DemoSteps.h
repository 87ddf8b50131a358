// What every road of the demo leans on: printing a step in words a person reads, and
// letting the client work until something holds.
#pragma once

#include <functional>
#include <string>

namespace platform {
class UIDriver;
enum class ApplicationState;
}  // namespace platform

namespace corv {

// Prints one step of the demo, at once.
void step(const std::string& text);
// Prints why a road stops there; false, for the road to return.
bool fail(const std::string& why);
// What the label with that accessibility identifier shows (its styled text when it has one).
std::string labelText(platform::UIDriver& driver, const std::string& identifier);
// Lets the client work until `done` holds, for at most `seconds` of its time. On the
// virtual clock its time moves on to the next timer whenever it has nothing else to
// do, so a minute of play takes a moment; on the real clock it simply runs.
bool waitFor(const std::function<bool()>& done, double seconds = 20);
// Runs whenever waitFor has let the client work, so that what the client does on its
// own as the player plays (a timer's report) is told as it happens. Empty: nothing.
void setWaitWatcher(std::function<void()> watcher);

// "active", "inactive", "background".
std::string stateName(platform::ApplicationState state);
// A URL as a person reads it: host and path (with the scheme when it is not the web's),
// the query decoded and cut with "…" when it is long.
std::string shortURL(const std::string& url);

// What the security module's token task came to, told alike by the demo and corv run.
std::string tokenStory(bool obtained);

}  // namespace corv
