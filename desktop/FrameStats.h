#pragma once
// What --stats prints at exit: frame count, game and CPU time, frame-time mean, 99th
// percentile and worst, peak node and texture counts, peak resident memory.
#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

class FrameStats {
  public:
    FrameStats();
    // One frame's work in microseconds, with the scene's node and texture counts after it.
    void addFrame(double micros, size_t nodes, size_t textures);
    long long frames() const { return frames_; }
    double meanMicros() const;
    double p99Micros() const;
    // {"frames":..,"game_seconds":..,"cpu_seconds":..,"frame_us_mean":..,"frame_us_p99":..,
    //  "frame_us_max":..,"peak_nodes":..,"peak_textures":..,"peak_rss_kb":..}; the peak memory is
    // read now, so this is made once everything that could add to it has ended.
    std::string toJson(double gameSeconds) const;

    static double processCpuSeconds();
    static long peakResidentKb();

  private:
    // Frame times in whole microseconds, one bucket each up to 100 ms, then one for the rest:
    // bounded memory for runs of any length.
    static constexpr size_t kBuckets = 100000;
    std::vector<unsigned> histogram_ = std::vector<unsigned>(kBuckets + 1);
    long long frames_ = 0;
    double totalMicros_ = 0;
    double maxMicros_ = 0;
    size_t peakNodes_ = 0;
    size_t peakTextures_ = 0;
    double cpuAtStart_ = 0;
};

} // namespace desktop
