#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// The frame times of a run in steps of 0.1 ms up to a second (longer frames share the last step, and the
// longest is kept apart): median and p99 over hours of frames in a fixed 40 KB.
class FrameStats {
  public:
    FrameStats();
    void Add(double seconds);
    void Clear();
    std::uint64_t frames() const { return frames_; }
    // The frame time below which the fraction q of the frames lie, in milliseconds; 0 with no frames.
    double QuantileMs(double q) const;
    double medianMs() const { return QuantileMs(0.5); }
    double p99Ms() const { return QuantileMs(0.99); }
    double longestMs() const { return longestMs_; }

  private:
    static constexpr double kStepMs = 0.1;
    std::vector<std::uint32_t> counts_;
    std::uint64_t frames_ = 0;
    double longestMs_ = 0;
};

}  // namespace eng
