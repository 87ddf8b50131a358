#include "platform/webengine/WebEngineModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

struct LoadedWebEngine {
  bool tried = false;
  std::string error;  // of the one attempt, "" when it loaded
  bool (*install)() = nullptr;
  void (*uninstall)() = nullptr;
};

LoadedWebEngine& loadedWebEngine() {
  static LoadedWebEngine loaded;
  return loaded;
}

}  // namespace

std::string WebEngineModule::path() {
  if (const char* named = std::getenv(kPathVariable); named && *named) return named;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return kFileName;
  return (self.parent_path() / kFileName).string();
}

std::string WebEngineModule::load() {
  LoadedWebEngine& loaded = loadedWebEngine();
  if (loaded.tried) return loaded.error;
  loaded.tried = true;
  const std::string file = path();
  // A missing file is the common case (a copied executable, a build without the
  // module): say that plainly rather than in the loader's words.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    loaded.error =
        "no web engine module at " + file + " (it belongs beside the executable, or name it in " + kPathVariable + ")";
    return loaded.error;
  }
  // Every symbol is bound now, so a module that does not fit this program fails here
  // with the name it lacks, not later in the middle of a page.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    loaded.error = "the web engine module " + file + " failed to load: " + (why ? why : "unknown error");
    return loaded.error;
  }
  auto install = reinterpret_cast<bool (*)()>(::dlsym(handle, "corv_web_engine_install"));
  auto uninstall = reinterpret_cast<void (*)()>(::dlsym(handle, "corv_web_engine_uninstall"));
  // Left loaded even then: libraries that registered GLib types cannot be unloaded.
  if (!install || !uninstall) {
    loaded.error = "the web engine module " + file + " is not one: it has no " +
                   (install ? "corv_web_engine_uninstall" : "corv_web_engine_install");
    return loaded.error;
  }
  loaded.install = install;
  loaded.uninstall = uninstall;
  return "";
}

bool WebEngineModule::install() {
  LoadedWebEngine& loaded = loadedWebEngine();
  return loaded.install && loaded.install();
}

void WebEngineModule::uninstall() {
  LoadedWebEngine& loaded = loadedWebEngine();
  if (loaded.uninstall) loaded.uninstall();
}

}  // namespace platform
