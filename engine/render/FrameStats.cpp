#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace eng {

FrameStats::FrameStats() : counts_(10000, 0) {}

void FrameStats::Add(double seconds) {
    const double ms = std::max(0.0, seconds * 1000.0);
    const auto last = counts_.size() - 1;
    const auto step = static_cast<std::size_t>(std::min<double>(static_cast<double>(last), ms / kStepMs));
    ++counts_[step];
    ++frames_;
    longestMs_ = std::max(longestMs_, ms);
}

void FrameStats::Clear() {
    std::fill(counts_.begin(), counts_.end(), 0);
    frames_ = 0;
    longestMs_ = 0;
}

double FrameStats::QuantileMs(double q) const {
    if (frames_ == 0) return 0;
    // The rank of the frame asked for, 1-based: the median of 3 frames is the 2nd.
    const auto rank = std::max<std::uint64_t>(
        1, static_cast<std::uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(frames_))));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        seen += counts_[i];
        if (seen < rank) continue;
        if (i + 1 == counts_.size()) return longestMs_;
        // The middle of the step, but never past the longest frame seen.
        return std::min(longestMs_, (static_cast<double>(i) + 0.5) * kStepMs);
    }
    return longestMs_;
}

}  // namespace eng
