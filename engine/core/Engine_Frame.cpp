// The frame loop; docs/frame-order.md tells it step by step.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

void Engine::Frame(float realDeltaSeconds) {
    // One frame:
    //  1. time advances (frame time capped at 1/3 s; scaled by the time scale); input turns its feed
    //     into this frame's state; systems begin the frame (UI pointer routing)
    //  2. starts run before every physics step and before the updates: a component starts before its
    //     first FixedUpdate or Update, whichever comes first (one made in a step joins the next step)
    //  3. physics steps of 0.02 s, as many as the accumulated scaled time allows, at most 8: FixedUpdate
    //     calls, then the systems' step (simulation, trigger and collision calls); inside a step the
    //     input's down/up checks cover every change since the last step
    //  4. Update calls; systems' update (tweens, animators)
    //  5. timed calls, then routines
    //  6. drawn poses shown (interpolated bodies); LateUpdate calls; systems' late update (audio)
    //  7. render; exact poses back
    //  8. end of frame: destroys, end-of-frame tasks (scene switch), systems' end of frame
    float real = std::clamp(realDeltaSeconds, 0.0f, Time::kMaximumDeltaTime);
    time_.frameCount_++;
    time_.unscaledDeltaTime_ = real;
    time_.unscaledTime_ += real;
    float scale = std::max(0.0f, time_.timeScale);
    time_.deltaTime_ = real * scale;
    time_.time_ += time_.deltaTime_;
    time_.accumulator_ += time_.deltaTime_;
    input_.BeginFrame(real);
    for (System* s : systems_)
        s->BeginFrame();

    int steps = 0;
    while (time_.accumulator_ + 1e-7 >= Time::kFixedDeltaTime && steps < Time::kMaxStepsPerFrame) {
        // Whatever was enabled since the last starts, the previous step included, starts before this
        // step: how a frame's steps fall never keeps a new component out of one.
        RunStarts();
        time_.accumulator_ -= Time::kFixedDeltaTime;
        time_.fixedTime_ += Time::kFixedDeltaTime;
        time_.inFixedStep_ = true;
        input_.BeginPhysicsStep();
        RunPhase(0, "FixedUpdate", &Component::FixedUpdate);
        for (System* s : systems_)
            s->PhysicsStep(Time::kFixedDeltaTime);
        input_.EndPhysicsStep();
        time_.inFixedStep_ = false;
        ++steps;
    }
    if (scale == 0) input_.DropPhysicsStepChanges();
    if (steps == Time::kMaxStepsPerFrame && time_.accumulator_ >= Time::kFixedDeltaTime)
        time_.accumulator_ = std::fmod(time_.accumulator_, static_cast<double>(Time::kFixedDeltaTime));

    RunStarts();  // made in the last step, or enabled in a frame without one
    RunPhase(1, "Update", &Component::Update);
    for (System* s : systems_)
        s->Update();

    RunTimers();
    RunRoutines();

    BeginDrawnPoses();
    RunPhase(2, "LateUpdate", &Component::LateUpdate);
    for (System* s : systems_)
        s->LateUpdate();

    for (System* s : systems_)
        s->Render();
    EndDrawnPoses();

    ProcessDestroys();
    auto tasks = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& t : tasks)
        t();
    ProcessDestroys();
    for (System* s : systems_)
        s->EndOfFrame();
    Compact();
}

void Engine::BeginDrawnPoses() {
    for (System* s : systems_)
        s->BeginDrawnPoses();
}

void Engine::EndDrawnPoses() {
    for (System* s : systems_)
        s->EndDrawnPoses();
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Frame(frameSeconds);
}

void Engine::RunFor(float seconds, float frameSeconds) {
    double target = time_.unscaledTime_ + seconds - 1e-6;
    while (time_.unscaledTime_ < target)
        Frame(frameSeconds);
}

}  // namespace eng
