/*
 * Gives the game its concrete backend controller: the awake, pause, focus and quality hooks pass
 * straight to the base class, which holds the behaviour, including the start-up that must run in
 * OnAwake.
 */
#pragma once

#include "backend/controller/BrixGmControllerBase.h"

namespace BrixelGames {

// The game's backend controller, placed once in the first scene.
class BrixGmController final : public BrixelGM::BrixGmControllerBase {
protected:
    void OnAwake() override { BrixGmControllerBase::OnAwake(); }
    void OnApplicationPause(bool paused) override {
        BrixGmControllerBase::OnApplicationPause(paused);
    }
    void OnApplicationFocus(bool hasFocus) override {
        BrixGmControllerBase::OnApplicationFocus(hasFocus);
    }
    void OnQualitySettingsApplied(int qualitySetting) override {
        BrixGmControllerBase::OnQualitySettingsApplied(qualitySetting);
    }
};

}  // namespace BrixelGames
