#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

// The gameplay scene's main camera. It chases one of the vehicle's anchors (normal, long or top view),
// looks at the vehicle's look target, and plays the slow-motion side and finish shots. While the player
// walks it keeps a fixed offset from the character instead.
//   Camview 0 normal, -1 back to normal (one frame), 1 long view, 3 top view, 2 side shot.
class Camfollow : public eng::Component {
  public:
    static eng::Ref<Camfollow> Obj;

    eng::Ref<eng::Object> Targetobj;
    float Speed = 5;
    int Camview = 0;
    eng::Ref<eng::Object> Cameraforwardpos;  // "Camerforward", made before the first frame
    eng::Ref<eng::Rigidbody> _Thisrigidobj;
    float xrotvalue = 0;
    bool dontfollownow = false;
    eng::Ref<eng::Object> Followobj;
    eng::Ref<eng::Object> Lookobj;
    eng::Vec3 rot;
    eng::Vec3 Newdir;
    eng::Ref<eng::Object> Playerobj;
    float Playercharheight = 5;
    float PlayercharDistance = 5;
    float playercharXvalue = 0;
    eng::Vec3 Newpos;
    // Set while the player walks: the camera keeps its offset from the character instead of chasing a
    // vehicle's anchors. Getting out sets it; getting in clears it.
    bool FollowingPlayer = false;
    // The far shots (the long and top views the course asks for, the side shot) end as soon as the
    // player steers, or after this many seconds of real time, whichever comes first; their slow motion
    // ends with them. The finish shot is not cut short.
    float Farshotseconds = 1.5f;
    // The camera keeps this far (metres) in front of static geometry between it and what it follows.
    float Geometrymargin = 0.35f;

    // What the camera is kept out of: every layer but "Ignore Raycast", the motorbike's wheels, the
    // character and the vehicles' get-in volumes.
    static constexpr int kBlockingLayers = ~((1 << 2) | (1 << 11) | (1 << 12) | (1 << 13));
    // Metres above the vehicle's middle from which the camera keeps its view clear: above the roof, so
    // that a camera held in close by something right behind looks down on the vehicle, not from inside it.
    static constexpr float kPivotHeight = 2.2f;
    // Colliders on this layer only keep the camera out (a ring's tube): the camera makes the layer
    // collide with nothing when it wakes.
    static constexpr int kCameraOnlyLayer = 14;

    static constexpr float kSideShotScale = 0.15f;
    static constexpr float kSideShotSeconds = 0.75f;
    static constexpr float kFinishShotScale = 0.3f;
    static constexpr float kFinishShotSeconds = 0.5f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void Changecameranow();
    void MakeDefaultcam();
    void FinishCam();
    void MakeDefaulttime();
    void Cam();
    void FollowPlayerNow();
    void LateUpdateMeChar();

    // Where the camera may stand on the way from `pivot` to `wanted`: `wanted` itself, or short of the
    // first static collider in between (terrain, road, props; not triggers, not bodies that move by
    // physics, not `ignore`'s own colliders). A few parallel rays give the lens some room.
    eng::Vec3 HeldOutOfGeometry(eng::Vec3 pivot, eng::Vec3 wanted, const eng::Rigidbody* ignore) const;
    // Whether the player steers the vehicle in play now (a key, a stick, a steering button).
    bool PlayerSteers() const;

  private:
    void CarryFollowObject(float dt);
    void EndFarShots();
    // What the camera keeps in view and out of geometry from: above the vehicle's middle.
    eng::Vec3 Pivot() const;
    // The player's vehicle's anchor by view, or the current target when there is no vehicle yet.
    void TargetAnchor(int view);

    int lastView_ = 0;
    bool finishShot_ = false;
    double shotStartedAt_ = 0;  // real time
};
