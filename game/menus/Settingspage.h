#pragma once
#include <string>

#include "engine/core/Engine.h"

namespace eng {
class Text;
}

// The settings page: one switch for all sound of the run, through the global listener volume (not
// saved: every run starts with sound on), one for the TV safe area (saved; see eng::SafeArea), and one
// for the ghost, the best run of the level driven beside the player (saved, on until switched off).
class Settingspage : public eng::Component {
  public:
    static eng::Ref<Settingspage> Obj;
    static bool Ismute;

    eng::Ref<eng::Text> Cashtext;
    eng::Ref<eng::Object> soundon;        // shown while sound is off
    eng::Ref<eng::Object> soundoff;       // shown while sound is on
    eng::Ref<eng::Text> Safeareatext;     // the safe-area switch's caption
    std::string Safeareaon, Safeareaoff;  // its captions, from the scene
    eng::Ref<eng::Text> Ghosttext;        // the ghost switch's caption
    std::string Ghoston, Ghostoff;        // its captions, from the scene

    void Awake() override;

    void ShowSettingsPage();
    void Soundoffclicked();
    void Soundonclicked();
    void Ghostclicked();
    bool GhostsOn() const;
    void ShowMenupage();
    void Hidepage();
    void CheckCash();
    void Safeareaclicked();
    void ShowSafearea();

  private:
    void ShowGhostSwitch();
    void SetListenerVolume(float volume);
    bool SwitchFocused() const;
    void Focus(const eng::Ref<eng::Object>& control);
};
