// WCAfterLoginSteps: the SDK's own screens for the login window's steps between a
// successful login and the sub-account choice: the real-name form (with its rules
// page) and the server notice. They fill the window's step slots (WCLoginSteps); the
// window runs the steps, fetches the notice and decides, by noticeIsDue, whether it is
// shown. Main thread only.
#pragma once

namespace channel {

class GetNotice;
class WCLoginSteps;

class WCAfterLoginSteps {
 public:
  WCAfterLoginSteps() = delete;

  // A notice with content is shown when its status reads as 1 (every login) or its id
  // is not the one kept in ShareVale (once per id).
  static bool noticeIsDue(const GetNotice& notice);
  // Puts the real-name form, its rules page and the notice into the login window's
  // step slots; the slots do it when they are made. Each step's done callback runs at
  // most once, however often its form or notice is finished.
  static void installLoginSteps(WCLoginSteps& steps);
};

}  // namespace channel
