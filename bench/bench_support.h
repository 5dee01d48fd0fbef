#pragma once
// What the benchmarks share: CPU time of this process (the machine may be
// shared, so wall-clock time says little), the seconds each side of a
// benchmark took per size, and the table of per-unit times printed after the
// run, from which the ratios of the goals are taken.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace kx::bench {

inline double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A size the caller may set in the environment (KX_BENCH_OBJECTS …), at
// least `least`; `fallback` when it is not set.
inline int sizeFromEnv(const char* name, int fallback, int least) {
  const char* env = std::getenv(name);
  return env ? std::max(least, std::atoi(env)) : fallback;
}

// Runs the benchmarks the command line selects; the caller prints its table
// and ratios afterwards.
inline void runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// "LABEL: RATIO (goal GOAL)", when both times were measured.
inline void printRatio(const std::string& label, double time, double against, const char* goal) {
  if (time > 0 && against > 0) std::printf("%-52s %.2f (goal %s)\n", (label + ":").c_str(), time / against, goal);
}

// CPU seconds of the last run per side ("Export", "Floor" …) and size.
class CpuTimes {
 public:
  double& operator[](const std::pair<std::string, int>& sideAndSize) { return seconds_[sideAndSize]; }

  // Microseconds per unit of a side at a size; 0 when it was not measured.
  double perUnit(const std::string& side, int n) const {
    auto it = seconds_.find({side, n});
    return it == seconds_.end() || n == 0 ? 0.0 : it->second / n * 1e6;
  }

  // The goal of a side measured at two sizes: its time per unit at the large
  // size against the small one. Printed only when both were measured.
  void printScaling(const char* what, const std::string& side, const char* unit, int small, int large,
                    const char* goal) const {
    printRatio(what + (" " + std::to_string(large)) + " against " + std::to_string(small) + " " + unit +
                   "s, per " + unit,
               perUnit(side, large), perUnit(side, small), goal);
  }

  // The goal of a side against the floor: their times per unit at size n.
  void printAgainstFloor(const char* what, const std::string& side, const char* unit, int n, const char* goal) const {
    printRatio(what + (" against the floor at " + std::to_string(n)) + " " + unit + "s", perUnit(side, n),
               perUnit("Floor", n), goal);
  }

  // One row per size, one column per side: microseconds per unit.
  void printTable(const char* unitLabel, std::initializer_list<const char*> sides,
                  std::initializer_list<int> sizes) const {
    std::printf("\n%-12s", unitLabel);
    for (const char* side : sides) std::printf(" %12s", side);
    std::printf("\n");
    for (int n : sizes) {
      std::printf("%-12d", n);
      for (const char* side : sides) std::printf(" %12.1f", perUnit(side, n));
      std::printf("\n");
    }
  }

 private:
  std::map<std::pair<std::string, int>, double> seconds_;
};

}  // namespace kx::bench
