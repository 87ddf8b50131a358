// WebEngineModule: the WebKitGTK engine as a module that a program loads when it shows
// real pages. The engine's libraries are most of what a program linking them loads
// before main (some 180 shared libraries and tens of megabytes), which every headless
// command would pay for, so corv links none of them: `corv run` and `corv demo
// --web-engine` load the module ("corv-webengine.so") through this class. The module
// holds only the engine (WebKitEngine, GLibEventSource); it takes the platform layer
// from the program that loads it, which exports its symbols for that (ENABLE_EXPORTS),
// so the engine and the program share one engine factory, run loop and Process.
//
// The module is $CORV_WEB_ENGINE_MODULE when that is set, else "corv-webengine.so"
// beside the running executable. It stays loaded for the program's life (GTK cannot
// be unloaded). Main thread only, as the engine is.
#pragma once

#include <string>

namespace platform {

class WebEngineModule {
 public:
  static constexpr const char* kFileName = "corv-webengine.so";
  static constexpr const char* kPathVariable = "CORV_WEB_ENGINE_MODULE";

  // The file the module is loaded from.
  static std::string path();
  // Loads the module once per process; "" when it is loaded, else one line that names
  // the file and what went wrong (no such file, or the loader's own words).
  static std::string load();
  // WebKitEngine::install() and uninstall() through the module, once load() succeeded:
  // install() is false when the module is not loaded or GTK cannot start (no display).
  static bool install();
  static void uninstall();
};

}  // namespace platform

// The module's entry points, found by name. C names, so that the loader need not know
// the engine's C++ types.
extern "C" {
bool corv_web_engine_install();
void corv_web_engine_uninstall();
}
