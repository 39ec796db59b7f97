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

  private:
    void CarryFollowObject(float dt);
    // The player's vehicle's anchor by view, or the current target when there is no vehicle yet.
    void TargetAnchor(int view);
};
