#include "engine/render/QualityGovernor.h"

#include <algorithm>
#include <array>

namespace eng {

namespace {

// From the richest to the lightest; the quality levels' own profiles stand on rungs 4 (level 0),
// 3 (level 1) and 0 (level 2).
// The lighter rungs also leave out renderers smaller than a pixel or two on screen.
constexpr std::array<QualityProfile, 7> kLadder{{
    {true, 2048, 1.0f, 1.0f, 0},
    {true, 1024, 1.0f, 1.0f, 0},
    {false, 0, 1.0f, 0.8f, 0},
    {false, 0, 0.85f, 0.65f, 0.75f},
    {false, 0, 0.7f, 0.35f, 1.0f},
    {false, 0, 0.6f, 0.3f, 1.25f},
    {false, 0, 0.5f, 0.25f, 1.5f},
}};

// Loads and hitches say nothing about the rate the scene can hold.
constexpr double kHitchSeconds = 0.25;
// A new profile builds its targets and shaders first: a few frames are not judged.
constexpr int kSettleFrames = 8;
constexpr int kLongestBlock = 60 * 60;

}  // namespace

int QualityGovernor::RungCount() {
    return static_cast<int>(kLadder.size());
}

QualityProfile QualityGovernor::Rung(int rung) {
    return kLadder[static_cast<std::size_t>(std::clamp(rung, 0, RungCount() - 1))];
}

int QualityGovernor::RungOfLevel(int level) {
    return level <= 0 ? 4 : level == 1 ? 3 : 0;
}

void QualityGovernor::SetLevel(int level) {
    if (level == level_) return;
    level_ = level;
    top_ = rung_ = RungOfLevel(level);
    window_.clear();
    settleFrames_ = kSettleFrames;
    upBlocked_ = 0;
    justWentUp_ = false;
}

bool QualityGovernor::AddFrame(double seconds) {
    if (upBlocked_ > 0) --upBlocked_;
    if (settleFrames_ > 0) {
        --settleFrames_;
        return false;
    }
    if (seconds <= 0 || seconds > kHitchSeconds) return false;
    window_.push_back(seconds);
    if (static_cast<int>(window_.size()) < std::max(1, windowFrames)) return false;
    auto middle = window_.begin() + static_cast<std::ptrdiff_t>(window_.size() / 2);
    std::nth_element(window_.begin(), middle, window_.end());
    const double fps = 1.0 / *middle;
    window_.clear();
    if (fps < lowFps && rung_ + 1 < RungCount()) {
        if (justWentUp_) {
            upBlocked_ = upPenalty_;
            upPenalty_ = std::min(upPenalty_ * 2, kLongestBlock);
        }
        justWentUp_ = false;
        ++rung_;
    } else if (fps > highFps && rung_ > top_ && upBlocked_ == 0) {
        justWentUp_ = true;
        --rung_;
    } else {
        justWentUp_ = false;
        return false;
    }
    settleFrames_ = kSettleFrames;
    ++changes_;
    return true;
}

}  // namespace eng
