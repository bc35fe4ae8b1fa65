// SPDX-License-Identifier: MIT
// The main of every benchmark program: runs the benchmarks with the console reporter, then
// prints one line per (measured, baseline) pair with the ratio of their real times and of their
// CPU times, so that a noisy machine still gives a fair comparison.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

// With BENCH_ITERATIONS set, every benchmark runs exactly that many iterations: how
// scripts/bench-instructions counts instructions per iteration under callgrind.
inline void FixedIterations(benchmark::internal::Benchmark *Benchmark) {
  if (const char *Count = std::getenv("BENCH_ITERATIONS")) {
    Benchmark->Iterations(std::strtoll(Count, nullptr, 10));
  }
}

// BENCHMARK with the fixed count applied.
#define BENCH(Function) BENCHMARK(Function)->Apply(FixedIterations)

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &Reports) override {
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run &Report : Reports) {
      if (Report.error_occurred) continue;
      const std::string Name = Report.run_name.str();
      if (Report.run_type == Run::RT_Aggregate && Report.aggregate_name == "median") {
        Times[Name] = Report.GetAdjustedRealTime();
        CpuTimes[Name] = Report.GetAdjustedCPUTime();
        Medians[Name] = true;
      } else if (Report.run_type == Run::RT_Iteration && !Medians[Name]) {
        Times[Name] = Report.GetAdjustedRealTime();
        CpuTimes[Name] = Report.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(Reports);
  }
  std::map<std::string, double> Times;
  std::map<std::string, double> CpuTimes;  // on a loaded machine the steadier measure
  std::map<std::string, bool> Medians;
};

inline int RunWithRatios(int argc, char **argv,
                         const std::vector<std::pair<std::string, std::string>> &Pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  for (const auto &[Measured, Baseline] : Pairs) {
    if (Reporter.Times.count(Measured) && Reporter.Times.count(Baseline)) {
      std::printf("ratio %s / %s: %.2f (CPU time: %.2f)\n", Measured.c_str(), Baseline.c_str(),
                  Reporter.Times[Measured] / Reporter.Times[Baseline],
                  Reporter.CpuTimes[Measured] / Reporter.CpuTimes[Baseline]);
    }
  }
  benchmark::Shutdown();
  return 0;
}
