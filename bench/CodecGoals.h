// The codec benchmarks' goals: each program runs its benchmarks as usual, then prints one
// line per goal, "goal <name>: <measured> <unit>, target <= <number> <unit>: met" (or
// "missed"). A figure is CPU time per iteration (on a loaded machine it moves less than
// wall time), the median of the benchmark's repetitions, either in microseconds or as
// the ratio of two benchmarks of the same run: a wrapper over its floor, the raw library
// call on a stream or context kept across calls.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/GoalLine.h"

namespace codecgoals {

// CPU seconds per iteration of each benchmark, by its name ("BM_X/1024"): the median of
// its repetitions when it ran more than once.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The plain name, without "/repeats:N": the goals name "BM_X/1024".
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = seconds;
      } else if (run.iterations > 0) {
        runs_[name].push_back(seconds);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Negative when the benchmark did not run (filtered out or failed).
  double seconds(const std::string& name) const {
    if (auto median = medians_.find(name); median != medians_.end()) return median->second;
    auto found = runs_.find(name);
    if (found == runs_.end() || found->second.empty()) return -1;
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> runs_;
};

struct Goal {
  std::string name;
  std::string measured;  // benchmark name
  std::string floor;     // benchmark name for a ratio; empty for a time in microseconds
  double target;
};

inline void printGoal(const Collector& times, const Goal& goal) {
  double measured = times.seconds(goal.measured);
  double floor = goal.floor.empty() ? 1e-6 : times.seconds(goal.floor);
  const char* unit = goal.floor.empty() ? "us" : "x";
  if (measured < 0 || floor <= 0) {
    benchgoal::printGoalLine(goal.name, std::nullopt, unit, goal.target, 2,
                             (measured < 0 ? goal.measured : goal.floor) + " did not run");
    return;
  }
  benchgoal::printGoalLine(goal.name, measured / floor, unit, goal.target, 2);
}

// The body of main: the usual flags, every benchmark, then the goal lines.
inline int runWithGoals(int argc, char** argv, const std::vector<Goal>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector times;
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
  std::cout.flush();
  std::fflush(stdout);
  for (const Goal& goal : goals) printGoal(times, goal);
  std::fflush(stdout);
  return 0;
}

}  // namespace codecgoals
