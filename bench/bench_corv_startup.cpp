// What a player or a script pays to start corv: a usage line (the cheapest command:
// the time is the loader's, mapping and binding the shared libraries corv links, and
// the memory is theirs and corv's own pages) and the headless demo's peak memory.
// Each run is a fresh process, spawned from here, timed on the wall clock and measured
// through its rusage (ru_maxrss); the exec floor is /bin/true spawned the same way.
// The corv measured is the one in this build (tools/corv/corv beside bench/).
//
// Counters: max RSS of the child, and for the usage line the shared libraries it loads
// (as the loader lists them). The run ends with one line per goal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GoalLine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path corvUnderBench() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "tools" / "corv" / "corv";
}

struct SpawnOutcome {
  bool ran = false;
  int status = -1;
  double wallMs = 0;
  long maxRssKB = 0;
  std::string output;  // stdout, when asked for
};

// Runs `argv` with stdin and stderr on /dev/null and stdout on /dev/null or a pipe.
SpawnOutcome spawnMeasured(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                           bool captureStdout = false) {
  SpawnOutcome outcome;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envText(extraEnv);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (auto& e : envText) env.push_back(e.data());
  env.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  if (captureStdout && ::pipe(pipeFds) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (captureStdout) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (captureStdout) ::close(pipeFds[1]);
  if (spawned != 0) {
    if (captureStdout) ::close(pipeFds[0]);
    return outcome;
  }
  if (captureStdout) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
  }
  struct rusage usage {};
  if (::wait4(pid, &outcome.status, 0, &usage) != pid) return outcome;
  outcome.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  outcome.maxRssKB = usage.ru_maxrss;
  outcome.ran = true;
  return outcome;
}

struct StartupFigures {
  std::vector<double> execFloorMs;
  std::vector<double> usageMs;
  long usageRssKB = 0;
  long demoRssKB = 0;
  bool demoFailed = false;
};

StartupFigures& startupFigures() {
  static StartupFigures figures;
  return figures;
}

void BM_ExecFloor(benchmark::State& state) {
  for (auto _ : state) {
    SpawnOutcome run = spawnMeasured({"/bin/true"});
    if (!run.ran) {
      state.SkipWithError("cannot spawn /bin/true");
      return;
    }
    state.SetIterationTime(run.wallMs / 1000);
    startupFigures().execFloorMs.push_back(run.wallMs);
  }
}
BENCHMARK(BM_ExecFloor)->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CorvUsageLine(benchmark::State& state) {
  const std::string corv = corvUnderBench().string();
  long maxRss = 0;
  for (auto _ : state) {
    SpawnOutcome run = spawnMeasured({corv, "--help"});
    // The help exits 0; anything else is not the program measured here.
    if (!run.ran || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      state.SkipWithError(("no corv usage line from " + corv + " (build the corv target)").c_str());
      return;
    }
    state.SetIterationTime(run.wallMs / 1000);
    startupFigures().usageMs.push_back(run.wallMs);
    maxRss = std::max(maxRss, run.maxRssKB);
  }
  startupFigures().usageRssKB = maxRss;
  state.counters["max_rss_KB"] = static_cast<double>(maxRss);
  SpawnOutcome listed = spawnMeasured({corv, "--help"}, {"LD_TRACE_LOADED_OBJECTS=1"}, true);
  state.counters["shared_libraries"] =
      static_cast<double>(std::count(listed.output.begin(), listed.output.end(), '\n'));
}
BENCHMARK(BM_CorvUsageLine)->Iterations(25)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CorvDemoHeadless(benchmark::State& state) {
  const std::string corv = corvUnderBench().string();
  long maxRss = 0;
  for (auto _ : state) {
    SpawnOutcome run = spawnMeasured({corv, "demo"});
    if (!run.ran || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      startupFigures().demoFailed = true;
      state.SkipWithError(("corv demo failed from " + corv).c_str());
      return;
    }
    state.SetIterationTime(run.wallMs / 1000);
    maxRss = std::max(maxRss, run.maxRssKB);
  }
  startupFigures().demoRssKB = maxRss;
  state.counters["max_rss_KB"] = static_cast<double>(maxRss);
}
BENCHMARK(BM_CorvDemoHeadless)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const StartupFigures& figures = startupFigures();
  const double floorMs = benchgoal::medianOf(figures.execFloorMs);
  const double usageMs = benchgoal::medianOf(figures.usageMs);
  if (!figures.usageMs.empty())
    std::printf("corv usage line: median %.1f ms wall, %.1fx the exec floor (/bin/true, median %.1f ms)\n", usageMs,
                floorMs > 0 ? usageMs / floorMs : 0.0, floorMs);
  auto measuredIf = [](bool measured, double value) { return measured ? std::optional<double>(value) : std::nullopt; };
  benchgoal::printGoalLine("corv_usage_wall", measuredIf(!figures.usageMs.empty(), usageMs), "ms", 20);
  benchgoal::printGoalLine("corv_usage_max_rss", measuredIf(figures.usageRssKB > 0, figures.usageRssKB / 1024.0), "MB",
                           10);
  benchgoal::printGoalLine("corv_demo_max_rss", measuredIf(figures.demoRssKB > 0, figures.demoRssKB / 1024.0), "MB",
                           40);
  if (figures.usageMs.empty() || figures.demoRssKB == 0) return 1;
  return 0;
}
