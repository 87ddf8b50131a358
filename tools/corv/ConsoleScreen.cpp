#include "tools/corv/ConsoleScreen.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Strings.h"
#include "platform/foundation/Unicode.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace corv {

using platform::View;

namespace {

// How much of a field's text a listing shows.
constexpr std::size_t kShownCharacters = 80;

bool shown(const View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// A window whose text input has the keyboard: asked about no point (see the header).
bool editing(const platform::Window& window) {
  return dynamic_cast<const platform::TextInput*>(window.firstResponderView()) != nullptr;
}

// What a touch at the point of a window in front would land on; the window itself
// when it is editing.
View* lookAt(platform::Window& window, platform::Point p) {
  if (editing(window)) return &window;
  return window.hitTest(p);
}

// Whether `a` is drawn before (so under) `b` in their window: an ancestor before what
// it holds, a subview before the ones added after it.
bool drawnBefore(const View& a, const View& b) {
  std::vector<const View*> ca, cb;
  for (const View* v = &a; v; v = v->superview()) ca.insert(ca.begin(), v);
  for (const View* v = &b; v; v = v->superview()) cb.insert(cb.begin(), v);
  std::size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == 0) return false;
  if (i == ca.size()) return true;
  if (i == cb.size()) return false;
  const auto& subs = ca[i - 1]->subviews();
  auto at = [&](const View* v) {
    return std::find_if(subs.begin(), subs.end(), [v](const auto& s) { return s.get() == v; }) - subs.begin();
  };
  return at(ca[i]) < at(cb[i]);
}

// The windows in front of `window`, front-most first.
std::vector<std::shared_ptr<platform::Window>> windowsInFront(const platform::Window& window) {
  std::vector<std::shared_ptr<platform::Window>> out;
  auto windows = platform::Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend() && it->get() != &window; ++it)
    if (shown(**it)) out.push_back(*it);
  return out;
}

// The part of the view a player can see, in its window: cut by every clipping ancestor
// (a list, the page beside the one in front) and by the window (the helper button
// stands half behind the screen's edge).
platform::Rect visiblePart(const View& view) {
  platform::Rect r = view.convertRectToView(view.bounds(), nullptr);
  for (const View* a = view.superview(); a; a = a->superview())
    if (a->clipsToBounds() || !a->superview()) r = r.intersection(a->convertRectToView(a->bounds(), nullptr));
  return r;
}

// Whether a finger at the window point `centre` would reach the view (or, for a view
// that takes no touches, what holds it, or what lies under it): not covered by another
// view of its window, nor by a window in front.
bool reachableInWindow(const View& view, platform::Window& window, platform::Point centre) {
  const platform::Point onScreen{centre.x + window.frame().origin.x, centre.y + window.frame().origin.y};
  for (const auto& w : windowsInFront(window)) {
    const platform::Point p{onScreen.x - w->frame().origin.x, onScreen.y - w->frame().origin.y};
    if (w->pointInside(p) && lookAt(*w, p)) return false;
  }
  if (editing(window)) return true;
  View* hit = window.hitTest(centre);
  return hit && (hit == &view || hit->isDescendantOfView(&view) || view.isDescendantOfView(hit) ||
                 drawnBefore(*hit, view));
}

bool uncovered(const View& view, platform::Window& window) {
  const platform::Rect r = visiblePart(view);
  if (r.isEmpty()) return false;
  return reachableInWindow(view, window, {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
}

// Every view under `view` that shows, in reading order (a list's rows top to bottom).
void collectShown(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
  if (!shown(*view)) return;
  if (!view->isPart() && !visiblePart(*view).isEmpty()) out.push_back(view);
  // A list keeps its cells in the order they were made or reused: read top to bottom.
  std::vector<std::shared_ptr<View>> subviews = view->subviews();
  if (dynamic_cast<const platform::ScrollView*>(view.get()))
    std::stable_sort(subviews.begin(), subviews.end(),
                     [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
  for (const auto& sub : subviews) collectShown(sub, out);
}

// The placeholder a text view shows (a label of its own), when it has one.
std::string placeholderOf(const View& view) {
  for (const auto& sub : view.subviews())
    if (auto* label = dynamic_cast<const platform::Label*>(sub.get()); label && !label->text().empty())
      return label->text();
  return {};
}

bool insideTextView(const View& view) {
  return view.superview() && dynamic_cast<const platform::TextView*>(view.superview());
}

}  // namespace

std::string shortened(std::string_view text, std::size_t most) {
  std::size_t at = 0, characters = 0;
  while (at < text.size() && characters < most) {
    platform::nextCodePoint(text, at);
    ++characters;
  }
  if (at >= text.size()) return std::string(text);
  return std::string(text.substr(0, at)) + "… (" + std::to_string(platform::toCodePoints(text).size()) + " characters)";
}

std::string rowCount(int rows) { return std::to_string(rows) + (rows == 1 ? " row" : " rows"); }

std::string controlName(const View& view) {
  if (std::string text = view.displayedText(); !text.empty()) return "\"" + text + "\"";
  if (!view.accessibilityLabel().empty()) return "\"" + view.accessibilityLabel() + "\"";
  if (!view.accessibilityIdentifier().empty()) return "#" + view.accessibilityIdentifier();
  return {};
}

std::string screenLine(const View& view) {
  const std::string& id = view.accessibilityIdentifier();
  if (auto* field = dynamic_cast<const platform::TextField*>(&view)) {
    std::string line = "field \"" + field->placeholder() + "\"" + (id.empty() ? "" : " #" + id);
    if (!field->text().empty())
      line += field->isSecureTextEntry() ? ": (hidden)" : ": \"" + shortened(field->text(), kShownCharacters) + "\"";
    return line;
  }
  if (auto* textView = dynamic_cast<const platform::TextView*>(&view)) {
    const std::string text = shortened(textView->text(), kShownCharacters);
    if (!textView->isEditable()) return text.empty() ? std::string() : "\"" + text + "\"";
    std::string line = "field \"" + placeholderOf(view) + "\"" + (id.empty() ? "" : " #" + id);
    if (!text.empty()) line += ": \"" + text + "\"";
    return line;
  }
  if (auto* button = dynamic_cast<const platform::Button*>(&view)) {
    std::string name = controlName(view);
    if (name.empty()) return {};  // nothing a player could name it by
    // The selected one of a row of tabs, a ticked box.
    return "button " + name + (name[0] != '#' && !id.empty() ? " #" + id : "") +
           (button->isSelected() ? " (selected)" : "") + (button->isEnabled() ? "" : " (disabled)");
  }
  if (auto* table = dynamic_cast<const platform::TableView*>(&view)) {
    int rows = 0;
    for (int s = 0; s < table->numberOfSections(); ++s) rows += table->numberOfRowsInSection(s);
    return "list" + (id.empty() ? std::string() : " #" + id) + ": " + rowCount(rows) +
           " (scroll moves it down a page, scroll end to its end)";
  }
  if (auto* page = dynamic_cast<const platform::WebView*>(&view)) return "web page " + page->URL();
  // A text view's placeholder is said on its field's line.
  if (insideTextView(view)) return {};
  const std::string text = view.displayedText();
  return text.empty() ? std::string() : "\"" + text + "\"";
}

std::vector<std::shared_ptr<platform::Window>> seenWindows(bool all) {
  std::vector<std::shared_ptr<platform::Window>> out;
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto windows = platform::Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!shown(**it)) continue;
    out.push_back(*it);
    const platform::Rect f = (*it)->frame();
    if (!all && f.origin.x <= screen.origin.x && f.origin.y <= screen.origin.y &&
        f.origin.x + f.size.width >= screen.origin.x + screen.size.width &&
        f.origin.y + f.size.height >= screen.origin.y + screen.size.height)
      break;
  }
  return out;
}

std::vector<std::shared_ptr<View>> seenViews() {
  std::vector<std::shared_ptr<View>> out;
  for (const auto& window : seenWindows(false)) {
    std::vector<std::shared_ptr<View>> shownHere;
    collectShown(window, shownHere);
    for (const auto& view : shownHere)
      if (uncovered(*view, *window)) out.push_back(view);
  }
  return out;
}

std::vector<ListedView> everyView() {
  std::vector<ListedView> out;
  for (const auto& window : seenWindows(true)) {
    std::vector<std::shared_ptr<View>> shownHere;
    collectShown(window, shownHere);
    for (const auto& view : shownHere) out.push_back({view, !uncovered(*view, *window)});
    // A screen presented over the whole window takes the place of the one it covers,
    // which waits out of the window: listed after it, the nearest first.
    std::vector<std::shared_ptr<platform::ViewController>> chain;
    for (auto vc = window->rootViewController(); vc; vc = vc->presentedViewController()) chain.push_back(vc);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      auto beneath = (*it)->viewIfLoaded();
      if (!beneath || beneath->window()) continue;
      std::vector<std::shared_ptr<View>> waiting;
      collectShown(beneath, waiting);
      for (const auto& view : waiting) out.push_back({view, true});
    }
  }
  return out;
}

bool reachableAt(const View& view, platform::Point point) {
  platform::Window* window = view.window();
  if (!window || !shown(view)) return false;
  const platform::Point inWindow = view.convertPointToView(point, nullptr);
  if (!visiblePart(view).contains(inWindow)) return false;
  return reachableInWindow(view, *window, inWindow);
}

std::shared_ptr<View> consoleInput(const std::shared_ptr<View>& view, const std::string& name) {
  if (!shown(*view)) return nullptr;
  if (auto field = std::dynamic_pointer_cast<platform::TextField>(view);
      field && (field->placeholder() == name || field->accessibilityIdentifier() == name))
    return field;
  if (auto text = std::dynamic_pointer_cast<platform::TextView>(view);
      text && text->isEditable() && (placeholderOf(*text) == name || text->accessibilityIdentifier() == name))
    return text;
  for (const auto& sub : view->subviews())
    if (auto found = consoleInput(sub, name)) return found;
  return nullptr;
}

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
    if (dynamic_cast<const platform::Label*>(&v) && !v.isPart() && !v.displayedText().empty()) texts.push_back(v.displayedText());
    for (const auto& sub : v.subviews()) gather(*sub);
  };
  if (holder) gather(*holder);
  return texts.empty() ? std::string() : " beside " + platform::joined(texts, " / ");
}

}  // namespace corv
