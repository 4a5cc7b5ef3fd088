#pragma once
// The monkey's random numbers: splitmix64, so that a seed makes the same session with any
// standard library (the distributions of <random> are not fixed by the standard).
#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

class MonkeyRandom {
  public:
    explicit MonkeyRandom(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n (n > 0).
    uint64_t below(uint64_t n) { return next() % n; }
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<uint64_t>(hi - lo) + 1)); }
    // 0 <= result < 1.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }
    // An index picked with the given weights (not all zero).
    size_t weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights)
            total += w;
        double at = unit() * total;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (at < weights[i])
                return i;
            at -= weights[i];
        }
        return weights.size() - 1;
    }
    std::string bytes(size_t n) {
        std::string out(n, '\0');
        for (auto& c : out)
            c = static_cast<char>(next() & 0xff);
        return out;
    }

  private:
    uint64_t state_;
};

} // namespace monkey
