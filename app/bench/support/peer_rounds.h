#pragma once
// A measure timed beside its peer, round by round in one run: each round's two times and their
// ratio, and the medians of the rounds as the benchmark's counters, so that a change of the
// machine's load between rounds falls on both sides alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace appbench {

struct PeerRounds {
  std::vector<double> ours, peers, ratios;

  void add(double ours_ms, double peer_ms) {
    ours.push_back(ours_ms);
    peers.push_back(peer_ms);
    ratios.push_back(ours_ms / peer_ms);
  }
  // `{ours_name}_ms`, `peer_ms` and `ratio`: the medians.
  void report(benchmark::State& state, const std::string& ours_name) const {
    state.counters[ours_name + "_ms"] = median(ours);
    state.counters["peer_ms"] = median(peers);
    state.counters["ratio"] = median(ratios);
  }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
};

}  // namespace appbench
