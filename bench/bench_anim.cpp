// One frame of 1,000 animators on a character graph, transitions firing, both hands pinned by IK.
// Checked: every animator changed state and had its IK pass, every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/BenchGoals.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"

namespace {

// Times whole engine frames over a crowd of animated objects, then proves from counters that the
// work took place. On each object a Pinner feeds the Animator the float that switches the graph
// between Idle and Walk, and its IK callback sets the hand goals and counts passes. Counts noted
// after one untimed frame are subtracted from those after the timed loop.
const char* kGraph = R"({
  "parameters": [ { "name": "Vertical", "type": "float" }, { "name": "Fall", "type": "bool" },
                  { "name": "Jump", "type": "trigger" } ],
  "states": [ { "name": "Idle", "loop": true }, { "name": "Walk", "loop": true, "length": 0.8 },
              { "name": "Jump", "length": 0.5 }, { "name": "Fall", "loop": true } ],
  "transitions": [
    { "from": "*", "to": "Fall", "conditions": [ { "param": "Fall", "value": true } ] },
    { "from": "Idle", "to": "Jump", "conditions": [ { "param": "Jump" } ] },
    { "from": "Jump", "to": "Idle", "exitTime": 1 },
    { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Vertical", "op": "greater", "value": 0.1 } ] },
    { "from": "Walk", "to": "Idle", "conditions": [ { "param": "Vertical", "op": "less", "value": 0.1 } ] }
  ]
})";

struct Pinner : eng::Component, eng::AnimatorIKReceiver {
    int passes = 0;
    void OnAnimatorIK(eng::Animator& a, int) override {
        ++passes;
        for (auto g : {eng::AvatarIKGoal::LeftHand, eng::AvatarIKGoal::RightHand}) {
            a.SetIKPositionWeight(g, 1);
            a.SetIKRotationWeight(g, 1);
            // The offsets are in the object's own space, so each hero reaches for points beside
            // itself: 0.3 to either side, 1.2 up and 0.3 ahead.
            a.SetIKPosition(
                g, transform().TransformPoint({g == eng::AvatarIKGoal::LeftHand ? -0.3f : 0.3f, 1.2f, 0.3f}));
            a.SetIKRotation(g, transform().rotation());
        }
    }
    void Update() override {
        // Flip walking on and off so transitions keep firing.
        auto* a = GetComponent<eng::Animator>();
        // Integer division gives blocks of seven frames: 0 to 6 set 0, 7 to 13 set 0.5, 14 to 20
        // set 0 again. The graph's threshold of 0.1 lies between the two.
        a->SetFloat("Vertical", (time().frameCount() / 7) % 2 ? 0.5f : 0.0f);
    }
};

void BM_Animators1kFrame(benchmark::State& state) {
    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto controller = eng::ParseAnimatorController(eng::Json::parse(kGraph)).controller;
    const int count = 1000;
    std::vector<eng::Animator*> animators;
    std::vector<Pinner*> pinners;
    for (int i = 0; i < count; ++i) {
        auto* o = engine.CreateObject("Hero");
        o->transform().SetPosition({static_cast<float>(i), 0, 0});
        animators.push_back(o->AddComponent<eng::Animator>());
        animators.back()->SetController(controller);
        pinners.push_back(o->AddComponent<Pinner>());
    }
    engine.RunFrames(1, 0.02f);
    std::vector<int> transitionsBefore, passesBefore;
    for (int i = 0; i < count; ++i) {
        transitionsBefore.push_back(animators[i]->transitionCount());
        passesBefore.push_back(pinners[i]->passes);
    }
    for (auto _ : state)
        engine.Frame(0.02f);
    // Both start above any real count. Keeping the least, not the sum, lets one stalled animator
    // fail the check.
    int leastTransitions = 1 << 30, leastPasses = 1 << 30;
    for (int i = 0; i < count; ++i) {
        leastTransitions = std::min(leastTransitions, animators[i]->transitionCount() - transitionsBefore[i]);
        leastPasses = std::min(leastPasses, pinners[i]->passes - passesBefore[i]);
    }
    // Walking flips every 7 frames: a transition in each such flip once the runs are long enough.
    const auto frames = static_cast<double>(state.iterations());
    // The one taken off allows for a run that begins or ends partway through a block: 70 frames
    // ask for 9 transitions, 7 to 13 frames for none.
    bench::CheckAtLeast("animators: the fewest transitions one made", leastTransitions,
                        std::floor(frames / 7) - 1);
    bench::CheckAtLeast("animators: the fewest IK passes one had", leastPasses, frames);
    // Rate and invert together give time per animator and frame: 100 iterations of 2 ms are 0.2 s
    // over 100,000, so 2 µs.
    state.counters["per_animator"] =
        benchmark::Counter(count * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animators1kFrame)->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
