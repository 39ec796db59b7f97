#pragma once
// A course object that starts over with its level. The pause popup's RESTART first puts back every
// object's activity and pose, stops its tweens and cancels its timed calls; Restartnow then sets the
// object going again as it went when its level first came on.
class Restartable {
  public:
    virtual ~Restartable() = default;
    virtual void Restartnow() = 0;
};
