#include "tools/corv/SimCommand.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "sim/harness/SimResources.h"
#include "sim/world/SimWorld.h"
#include "tools/corv/SimAccounts.h"

namespace corv {

namespace {

void simSay(const std::string& text) {
  std::printf("[sim] %s\n", text.c_str());
  std::fflush(stdout);
}

int simFailed(const std::string& text) {
  std::fprintf(stderr, "corv sim: %s\n", text.c_str());
  return 1;
}

// The word as a shell reads it back: quoted when it holds anything but the safe characters.
std::string shellWord(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word)
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) ||
                      std::string_view("/._-+:,=@%").find(c) != std::string_view::npos);
  if (plain) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// SIGINT and SIGTERM blocked in every thread (the simulators' threads inherit the mask
// from the thread that starts them), so that they only end the wait in sigwait; the
// old mask and actions come back after, unless a stop was asked. A shell starts a
// background command with SIGINT ignored, and an ignored signal never reaches sigwait:
// the action is the default one meanwhile (harmless while the signal is blocked).
class SimStopSignals {
 public:
  SimStopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGINT, &byDefault, &previousInt_);
    sigaction(SIGTERM, &byDefault, &previousTerm_);
  }
  ~SimStopSignals() {
    // Once a stop was asked the process is ending, and a repeat of the request (timeout(1)
    // signals its child and then the child's group, however late a loaded machine
    // delivers the second) is the same request: the signals stay blocked, so that it
    // cannot turn a clean stop into a death by the default action.
    if (stopAsked_) return;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SimStopSignals(const SimStopSignals&) = delete;
  SimStopSignals& operator=(const SimStopSignals&) = delete;

  int wait() {
    int signal = 0;
    while (sigwait(&set_, &signal) != 0) {
    }
    stopAsked_ = true;
    return signal;
  }

 private:
  sigset_t set_;
  sigset_t previous_;
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
  bool stopAsked_ = false;
};

// The started world's bundle, what it accepts and how to run the client against it;
// then the wait for the signal. The exit status.
int serveSimWorld(sim::SimWorld& world, const std::filesystem::path& dir, SimStopSignals& stops) {
  simSay("channel server on " + world.channel().baseURL());
  simSay("aggregation API servers on " + world.aggregation().apiBase(0) + " and " +
         std::to_string(world.aggregation().apiServerCount() - 1) + " more, reporting gateway on " +
         world.aggregation().gatewayBase());
  simSay("publisher on " + world.publisher().baseURL() + ", its game page at " + world.publisher().gameUrl());
  simSay("mobile gateway on " + world.gateway().baseURL());

  if (!world.writeBundle(dir)) return simFailed(world.error());
  if (std::string error = writeSimAccounts(dir.string(), seededSimAccounts()); !error.empty()) return simFailed(error);

  simSay("bundle " + dir.string());
  simSay(seededAccountsStory());
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string corv = ec ? std::string("corv") : shellWord(self.string());
  const char* display = std::getenv("DISPLAY");
  simSay("run the client against them with the line below (Ctrl-C here stops the servers):");
  std::printf("    %s%s run %s\n", display && *display ? "" : "xvfb-run -a ", corv.c_str(),
              shellWord(dir.string()).c_str());
  std::fflush(stdout);
  const int signal = stops.wait();
  simSay(std::string(signal == SIGINT ? "interrupted" : "terminated") + ": the simulators stop");
  return 0;
}

}  // namespace

SimAccounts seededSimAccounts() {
  SimAccounts accounts;
  accounts.accounts.push_back({sim::SimWorld::kPlayer, sim::SimWorld::kPassword});
  accounts.realName = sim::SimWorld::kRealName;
  accounts.idNumber = sim::SimWorld::kIdNumber;
  accounts.subAccounts = {sim::SimWorld::kFirstSub, sim::SimWorld::kSecondSub};
  return accounts;
}

std::string seededAccountsStory() {
  return std::string("the channel server accepts ") + sim::SimWorld::kPlayer + " with password " +
         sim::SimWorld::kPassword + "; its first login asks for a real name (" + sim::SimWorld::kRealName +
         ", ID number " + sim::SimWorld::kIdNumber + "), shows a notice and offers the sub-accounts " +
         sim::SimWorld::kFirstSub + " and " + sim::SimWorld::kSecondSub;
}

std::string servedRequestLine(const std::string& server, const sim::SimRequest& request, const std::string& outcome) {
  return server + " " + request.method + " " + request.path + " " + outcome;
}

int runSimulators(const std::string& bundleDir, bool quiet) {
  namespace fs = std::filesystem;
  // The simulators serve their pages and keys from there: without it nothing can start.
  if (std::string missing = sim::resourceDirMissing(); !missing.empty()) return simFailed(missing);
  SimStopSignals stops;

  std::error_code ec;
  fs::path dir = bundleDir;
  const bool fresh = dir.empty();
  if (fresh) {
    std::string pattern = (fs::temp_directory_path(ec) / "corv-sim-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return simFailed("cannot make a bundle directory in the temp dir");
    dir = pattern;
  }
  dir = fs::absolute(dir, ec);
  // Said before any server starts: a directory that cannot hold the bundle.
  if (fs::create_directories(dir, ec); ec || !fs::is_directory(dir, ec))
    return simFailed("cannot make the bundle directory " + dir.string() + (ec ? ": " + ec.message() : ""));

  int status = 0;
  {
    sim::SimWorld world;
    // The servers' threads print: a whole line at a time, as the story's lines are.
    if (!quiet)
      world.setRequestListener([](const std::string& server, const sim::SimRequest& request,
                                  const std::string& outcome) { simSay(servedRequestLine(server, request, outcome)); });
    status = world.start() ? serveSimWorld(world, dir, stops) : simFailed(world.error());
    world.stop();
  }
  // The bundle of a fresh directory points at servers that are gone now.
  if (fresh) fs::remove_all(dir, ec);
  if (status == 0) simSay(fresh ? "stopped; the bundle is removed" : "stopped");
  return status;
}

}  // namespace corv
