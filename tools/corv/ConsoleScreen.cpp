#include "tools/corv/ConsoleScreen.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace corv {

using platform::View;

namespace {

// Whether a finger at the view's centre would reach it (or, for a view that takes no
// touches, what holds it): not covered by another view of its window, nor by a window
// in front. `front` lists the windows in front of the view's, front-most first.
bool uncovered(const View& view, platform::Window& window, const std::vector<std::shared_ptr<platform::Window>>& front) {
  // The part a player can see: cut by every clipping ancestor (a list, the page
  // beside the one in front) and by the window (the helper button stands half behind
  // the screen's edge).
  platform::Rect r = view.convertRectToView(view.bounds(), nullptr);
  for (const View* a = view.superview(); a; a = a->superview())
    if (a->clipsToBounds() || !a->superview()) r = r.intersection(a->convertRectToView(a->bounds(), nullptr));
  if (r.isEmpty()) return false;
  const platform::Point centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  const platform::Point onScreen{centre.x + window.frame().origin.x, centre.y + window.frame().origin.y};
  for (const auto& w : front) {
    const platform::Point p{onScreen.x - w->frame().origin.x, onScreen.y - w->frame().origin.y};
    if (w->pointInside(p) && w->hitTest(p)) return false;
  }
  View* hit = window.hitTest(centre);
  return hit && (hit == &view || hit->isDescendantOfView(&view) || view.isDescendantOfView(hit));
}

void collectSeen(const std::shared_ptr<View>& view, platform::Window& window,
                 const std::vector<std::shared_ptr<platform::Window>>& front, std::vector<std::shared_ptr<View>>& out) {
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (!view->isPart() && uncovered(*view, window, front)) out.push_back(view);
  // A list keeps its cells in the order they were made or reused: read top to bottom.
  std::vector<std::shared_ptr<View>> subviews = view->subviews();
  if (dynamic_cast<const platform::ScrollView*>(view.get()))
    std::stable_sort(subviews.begin(), subviews.end(),
                     [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
  for (const auto& sub : subviews) collectSeen(sub, window, front, out);
}

}  // namespace

// What names a control for the player: its text, else what it says to accessibility
// (an icon's "返回"), else its identifier.
std::string controlName(const View& view) {
  if (std::string shown = view.displayedText(); !shown.empty()) return "\"" + shown + "\"";
  if (!view.accessibilityLabel().empty()) return "\"" + view.accessibilityLabel() + "\"";
  if (!view.accessibilityIdentifier().empty()) return "#" + view.accessibilityIdentifier();
  return {};
}

// One line per thing a player can read or touch; "" for what shows nothing.
std::string screenLine(const View& view) {
  const std::string& id = view.accessibilityIdentifier();
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) {
    std::string line = "field \"" + field->placeholder() + "\"" + (id.empty() ? "" : " #" + id);
    if (!field->text().empty()) line += field->isSecureTextEntry() ? ": (hidden)" : ": \"" + field->text() + "\"";
    return line;
  }
  if (dynamic_cast<const platform::Button*>(&view)) {
    std::string name = controlName(view);
    if (name.empty()) return {};  // nothing a player could name it by
    return "button " + name + (name[0] != '#' && !id.empty() ? " #" + id : "");
  }
  if (auto* table = dynamic_cast<const platform::TableView*>(&view)) {
    int rows = 0;
    for (int s = 0; s < table->numberOfSections(); ++s) rows += table->numberOfRowsInSection(s);
    return "list" + (id.empty() ? std::string() : " #" + id) + ": " + std::to_string(rows) +
           " rows (scroll moves it down a page, scroll end to its end)";
  }
  if (auto* page = dynamic_cast<const platform::WebView*>(&view)) return "web page " + page->URL();
  const std::string text = view.displayedText();
  return text.empty() ? std::string() : "\"" + text + "\"";
}

// The windows a player sees, front-most first; without `all`, only down to the first
// that covers the whole screen: what lies under it cannot be seen.
std::vector<std::shared_ptr<platform::Window>> seenWindows(bool all) {
  std::vector<std::shared_ptr<platform::Window>> out;
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto windows = platform::Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->isHidden() || (*it)->alpha() < 0.01) continue;
    out.push_back(*it);
    const platform::Rect f = (*it)->frame();
    if (!all && f.origin.x <= screen.origin.x && f.origin.y <= screen.origin.y &&
        f.origin.x + f.size.width >= screen.origin.x + screen.size.width &&
        f.origin.y + f.size.height >= screen.origin.y + screen.size.height)
      break;
  }
  return out;
}

// Every view of the front-most screen (or of every window) a player can see, in order.
std::vector<std::shared_ptr<View>> seenViews(bool all) {
  std::vector<std::shared_ptr<View>> out;
  std::vector<std::shared_ptr<platform::Window>> front;
  for (const auto& window : seenWindows(all)) {
    collectSeen(window, *window, all ? std::vector<std::shared_ptr<platform::Window>>{} : front, out);
    front.push_back(window);
  }
  return out;
}

// The visible text field with that placeholder or identifier (its placeholder names it
// even once it holds text).
std::shared_ptr<platform::TextField> consoleField(const std::shared_ptr<View>& view, const std::string& name) {
  if (view->isHidden() || view->alpha() < 0.01) return nullptr;
  if (auto field = std::dynamic_pointer_cast<platform::TextField>(view);
      field && (field->placeholder() == name || field->accessibilityIdentifier() == name))
    return field;
  for (const auto& sub : view->subviews())
    if (auto found = consoleField(sub, name)) return found;
  return nullptr;
}

// Where a match stands, for the player to tell two of them apart: the other texts of
// its row (or of its superview).
std::string whereItStands(const View& view) {
  const View* holder = view.superview();
  for (const View* v = view.superview(); v; v = v->superview())
    if (dynamic_cast<const platform::TableViewCell*>(v)) {
      holder = v;
      break;
    }
  std::vector<std::string> texts;
  std::function<void(const View&)> gather = [&](const View& v) {
    if (v.isHidden() || &v == &view) return;
    if (dynamic_cast<const platform::Label*>(&v) && !v.isPart() && !v.displayedText().empty())
      texts.push_back(v.displayedText());
    for (const auto& sub : v.subviews()) gather(*sub);
  };
  if (holder) gather(*holder);
  return texts.empty() ? std::string() : " beside " + platform::joined(texts, " / ");
}

}  // namespace corv
