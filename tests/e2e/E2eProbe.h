#pragma once
// A small component for the automation tests: it counts key presses and taps, moves with the
// horizontal axis, keeps a timed tick with a seeded random roll, and offers operations to call.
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
    std::vector<float> samples;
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
};

// Registers E2eProbe (the binary's start-up registration does it too).
void RegisterE2eProbe();

}  // namespace e2e
