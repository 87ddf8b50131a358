// What a player can see of the headless screens, for `corv run`'s console: the windows
// in front, the views a finger would reach there, and each one's line in a listing.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TextField;
class View;
class Window;
}  // namespace platform

namespace corv {

// What names a control for the player: its text, else what it says to accessibility
// (an icon's "返回"), else its identifier ("#id"); "" when nothing does.
std::string controlName(const platform::View& view);

// The view's line in a listing ("button \"领取\" #id", "field \"账号\"", "list #id: 23
// rows ..."); "" for what shows nothing.
std::string screenLine(const platform::View& view);

// The windows a player sees, front-most first; without `all`, only down to the first
// that covers the whole screen.
std::vector<std::shared_ptr<platform::Window>> seenWindows(bool all);

// Every view of the front-most screen (or of every window) a player can see, in the
// order they read: a list's rows top to bottom.
std::vector<std::shared_ptr<platform::View>> seenViews(bool all);

// The visible text field with that placeholder or identifier under `view`.
std::shared_ptr<platform::TextField> consoleField(const std::shared_ptr<platform::View>& view,
                                                  const std::string& name);

// Where a match stands, to tell two of them apart: " beside " and the other texts of
// its row (or of its superview); "" when there are none.
std::string whereItStands(const platform::View& view);

}  // namespace corv
