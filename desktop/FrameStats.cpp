#include "desktop/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace desktop {

FrameStats::FrameStats() : cpuAtStart_(processCpuSeconds()) {}

void FrameStats::addFrame(double micros, size_t nodes, size_t textures) {
    // A negative time would be invalid as a bucket index once converted to size_t.
    micros = std::max(0.0, micros);
    ++frames_;
    totalMicros_ += micros;
    maxMicros_ = std::max(maxMicros_, micros);
    // Fractions are dropped, so 16.9 goes in bucket 16; 250000 is capped to the last bucket,
    // 100000.
    ++histogram_[std::min(kBuckets, static_cast<size_t>(micros))];
    peakNodes_ = std::max(peakNodes_, nodes);
    peakTextures_ = std::max(peakTextures_, textures);
}

double FrameStats::meanMicros() const {
    return frames_ ? totalMicros_ / static_cast<double>(frames_) : 0;
}

double FrameStats::p99Micros() const {
    if (!frames_)
        return 0;
    // With 150 frames the rank is (14850 + 99) / 100 = 149.
    long long rank = (frames_ * 99 + 99) / 100; // ceil(0.99 n)
    long long seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += histogram_[i];
        if (seen >= rank)
            return static_cast<double>(i);
    }
    // The rank lies in the overflow bucket, which has no single time, so the longest frame stands
    // in.
    return maxMicros_;
}

double FrameStats::processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The kernel's high-water mark of this process's own resident set. (getrusage's ru_maxrss
// starts from the launching process's peak when the program was started by exec.)
long FrameStats::peakResidentKb() {
    // Where this file cannot be opened, the peak is reported as 0.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}

std::string FrameStats::toJson(double gameSeconds) const {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%lld,\"game_seconds\":%.3f,\"cpu_seconds\":%.3f,\"frame_us_mean\":%.1f,"
                  "\"frame_us_p99\":%.0f,\"frame_us_max\":%.0f,\"peak_nodes\":%zu,\"peak_textures\":%zu,"
                  "\"peak_rss_kb\":%ld}",
                  frames_, gameSeconds, processCpuSeconds() - cpuAtStart_, meanMicros(), p99Micros(),
                  maxMicros_, peakNodes_, peakTextures_, peakResidentKb());
    return buf;
}

} // namespace desktop
