#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/loop/Stopwatch.h"

namespace BrixelGM::Models {

// One tracked step of the game: its name, how many finished attempts it stands
// for, the whole seconds spent and the outcome. The clock is not serialized.
// A finished record carries an id made on the device, so that the backend can
// take a record that reaches it twice (a kill after it was stored, before the
// device forgot it) only once.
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
    // Empty until the step finishes.
    std::string recordId;

    // Step name followed by the status ("L0071" is level 7 won).
    std::string Key() const;

    void Pause();
    void Resume();
    // Moves the clock's seconds (nearest, halves to even) into stepDuration and
    // leaves the clock stopped at zero.
    void SaveDuration();
    // Count 1, the status, the clock's seconds and a new record id.
    void Finalize(int targetStatus);

private:
    Engine::Stopwatch _stopwatch;
};

// tally + more, held at the ends of the int range: a tally of attempts or seconds
// stops at the largest int instead of wrapping to a negative one the backend refuses.
int SaturatingAdd(int tally, long long more);

// A new id for a finished record: 32 hexadecimal digits from the system's random
// source, so ids made on different devices or after a reinstall do not meet.
std::string NewRecordId();

// {"stepName","stepCount","stepDuration","status"}, in that order, then "recordId"
// when the record has one.
void to_json(nlohmann::ordered_json& json, const PlayerProgress& progress);
// Missing members keep their value; a member of another type throws.
void from_json(const nlohmann::ordered_json& json, PlayerProgress& progress);

}  // namespace BrixelGM::Models
