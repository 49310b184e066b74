// The seeds a fuzz test runs: its fixed one, the same in every run, and a new one each run, both printed, so that a
// failure found by chance can be run again: GRINLET_FUZZ_SEED=N runs seed N alone.
#pragma once

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

inline std::vector<unsigned> FuzzSeeds(unsigned fixed) {
    if (const char* chosen = std::getenv("GRINLET_FUZZ_SEED")) {
        const unsigned seed = static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
        std::cout << "fuzz seed " << seed << " (from GRINLET_FUZZ_SEED)" << std::endl;
        return {seed};
    }
    const unsigned fresh = std::random_device{}();
    std::cout << "fuzz seeds: " << fixed << " (fixed) and " << fresh << " (new this run; again with GRINLET_FUZZ_SEED="
              << fresh << ")" << std::endl;
    return {fixed, fresh};
}

// For SCOPED_TRACE: the seed and how to run it again.
inline std::string SeedTrace(unsigned seed) { return "seed " + std::to_string(seed) + " (GRINLET_FUZZ_SEED=" + std::to_string(seed) + ")"; }
