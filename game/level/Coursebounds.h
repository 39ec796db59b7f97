#pragma once
// The edges of a course, on each level's Rules object. A vehicle that has left the course for a few
// seconds (too far across from the route, too far under it, or in water) goes back to its last save
// point; one left on its side or roof as long is put back on its wheels where it lies. The HUD then says
// what happened and how to do it sooner. The course file's route gives the points (tools/finalscene).
#include <vector>

#include "engine/core/Engine.h"
#include "game/props/Restartable.h"

// A stretch of water seen from above: a rectangle turned by its heading, and its surface.
struct Waterarea {
    eng::Vec3 centre;      // the surface's middle
    float heading = 0;     // degrees about the vertical, 0 along +z
    float halfWidth = 0;   // across (local x)
    float halfLength = 0;  // along (local z)
};

class Coursebounds : public eng::Component, public Restartable {
  public:
    static constexpr float kSeconds = 3;
    static constexpr float kUprightBelow = 0.3f;  // the body's up, vertically: lying on its side or roof

    std::vector<eng::Vec3> Route;  // the road's middle every few metres, in order
    float Offdistance = 15;        // metres across from the middle
    float Belowdepth = 5;          // metres under the nearest stretch of road
    std::vector<Waterarea> Water;
    // Seconds the vehicle has been off the course, and on its side or roof, so far.
    float Offseconds = 0;
    float Rolledseconds = 0;

    void FixedUpdate() override;
    void Restartnow() override;

    // Whether a point is off this course: across, under the road, or in water.
    bool Offcourse(eng::Vec3 p) const;
    bool InWater(eng::Vec3 p) const;
};
