#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/loop/Stopwatch.h"

namespace BrixelGM::Models {

// One tracked step of the game: its name, how many finished attempts it stands
// for, the whole seconds spent and the outcome. The clock is not serialized.
class PlayerProgress {
public:
    // The clock exists but does not run.
    PlayerProgress() = default;
    // The clock runs from here.
    explicit PlayerProgress(std::string stepName);

    std::string stepName;
    int stepCount = 0;
    int stepDuration = 0;
    int status = 0;

    // Step name followed by the status ("L0071" is level 7 won).
    std::string Key() const;

    void Pause();
    void Resume();
    // Moves the clock's seconds (nearest, halves to even) into stepDuration and
    // leaves the clock stopped at zero.
    void SaveDuration();
    void Finalize(int targetStatus);

private:
    Engine::Stopwatch _stopwatch;
};

// {"stepName","stepCount","stepDuration","status"}, in that order.
void to_json(nlohmann::ordered_json& json, const PlayerProgress& progress);
// Missing members keep their value; a member of another type throws.
void from_json(const nlohmann::ordered_json& json, PlayerProgress& progress);

}  // namespace BrixelGM::Models
