// What a player can see of the headless screens, for `corv run`'s console: the windows
// in front, the views a finger would reach there, and each one's line in a listing.
// Looking never touches: a window whose text input has the keyboard is not hit-tested
// (an input bar that claims every touch while editing ends the editing when asked
// about a point outside it), it is taken to stand whole over what lies under it.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class View;
class WebView;
class Window;
struct Point;
}  // namespace platform

namespace corv {

// What names a control for the player: its text, else what it says to accessibility
// (an icon's "返回"), else its identifier ("#id"); "" when nothing does.
std::string controlName(const platform::View& view);

// A text as the console repeats it: cut after `most` characters, with its length said.
std::string shortened(std::string_view text, std::size_t most);

// "1 row", "23 rows".
std::string rowCount(int rows);

// The view's line in a listing ("button \"领取\" #id", "button \"密码登录\" (selected)",
// "field \"账号\"", "list #id: 23 rows ..."); "" for what shows nothing.
std::string screenLine(const platform::View& view);

// The windows a player sees, front-most first; without `all`, only down to the first
// that covers the whole screen.
std::vector<std::shared_ptr<platform::Window>> seenWindows(bool all);

// Every view of the front-most screen a player can see, in the order they read: a
// list's rows top to bottom.
std::vector<std::shared_ptr<platform::View>> seenViews();

// Every view of every window that is not hidden, front-most window first, each with
// whether something in front of it stands over it.
struct ListedView {
  std::shared_ptr<platform::View> view;
  bool covered = false;
};
std::vector<ListedView> everyView();

// Whether a finger at `point` (in the view's coordinates) would reach the view, or
// something in front of it stands there.
bool reachableAt(const platform::View& view, platform::Point point);

// The visible text input (a field, or an editable text view) with that placeholder or
// identifier under `view`.
std::shared_ptr<platform::View> consoleInput(const std::shared_ptr<platform::View>& view, const std::string& name);

// Where a match stands, to tell two of them apart: " beside " and the other texts of
// its row (or of its superview); "" when there are none.
std::string whereItStands(const platform::View& view);

}  // namespace corv
