#pragma once
// A small component for the automation tests: it counts key presses and taps, moves with the
// horizontal axis, keeps a timed tick with a seeded random roll, holds references to other objects, and
// offers operations to call (of each argument kind, one opening an address).
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace e2e {

class E2eProbe : public eng::Component {
  public:
    int presses = 0;
    int taps = 0;
    int total = 0;
    int ticks = 0;
    float speed = 2.0f;
    float lastRoll = 0;
    float travelled = 0;  // along x, from the horizontal axis
    bool flag = false;
    std::string label = "probe";
    float scale = 1;
    eng::Vec3 velocity;
    std::vector<float> samples;
    eng::Ref<eng::Object> target;
    std::vector<eng::Ref<eng::Object>> targets;
    static int awakeCount;
    static std::string lastSaid;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Tick();
    void Add(int amount);
    void Say(std::string text);
    void Load(std::string scene);
    void LoadInBackground(std::string scene);
    void Quit();
    void Press();
    void Scale(float factor);
    void SetFlag(bool on);
    void Open(std::string url);
};

// Registers E2eProbe (the binary's start-up registration does it too).
void RegisterE2eProbe();

}  // namespace e2e
