// ViewEntry: one process-wide listener told of every view that has just entered a
// window: the top of the subtree that moved in (its subviews came with it and are not
// told one by one). A tool that tells a person what appears on a headless screen (a
// toast that is gone 2.3 s later, an alert, a screen pushed in) hears of it at once
// instead of looking again and again. Hidden views and windows not yet shown are told
// as well: whether the view shows is the listener's to judge. The listener runs inside
// the call that added the view, before that call returns, so it must not change the
// tree; what the view shows may be set after it is added, so a listener that reads
// texts looks once the main queue's current turn is over. With no listener set, an
// added view costs one atomic load. Main thread only.
#pragma once

#include <functional>

namespace platform {

class View;

using ViewEntryListener = std::function<void(View& entered)>;

// Sets the current process's listener (empty: none) and answers the one it replaces.
// The listener goes with the process.
ViewEntryListener setViewEntryListener(ViewEntryListener listener);

// Called by View when `view` has just entered a window.
void viewDidEnterWindow(View& view);

}  // namespace platform
