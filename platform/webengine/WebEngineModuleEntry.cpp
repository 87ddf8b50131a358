// The module's side of WebEngineModule: what the loader finds by name.
#include "platform/webengine/WebEngineModule.h"
#include "platform/webengine/WebKitEngine.h"

extern "C" bool corv_web_engine_install() { return platform::WebKitEngine::install(); }

extern "C" void corv_web_engine_uninstall() { platform::WebKitEngine::uninstall(); }
