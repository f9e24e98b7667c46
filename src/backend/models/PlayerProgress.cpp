/*
 * Times one tracked step of the game and turns it into a record that can be stored and sent. The
 * clock runs apart from stepDuration: Pause and Resume only stop and start it, while SaveDuration
 * moves its seconds into the total. Finalize closes the step with a count, an outcome and an id.
 * The JSON functions leave the clock out, so seconds still on it must be moved first or they are
 * missing from the text.
 */
#include "backend/models/PlayerProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json/JsonNumber.h"

namespace BrixelGM::Models {

namespace {

template <class T>
void ReadMember(const nlohmann::ordered_json& json, const char* name, T& field) {
    if (auto it = json.find(name); it != json.end()) {
        field = Engine::JsonNumber::ItemAs<T>(*it);
    }
}

}  // namespace

PlayerProgress::PlayerProgress(std::string stepName) : stepName(std::move(stepName)) {
    _stopwatch.Start();
}

std::string PlayerProgress::Key() const {
    return stepName + std::to_string(status);
}

void PlayerProgress::Pause() {
    _stopwatch.Stop();
}

void PlayerProgress::Resume() {
    _stopwatch.Start();
}

void PlayerProgress::SaveDuration() {
    _stopwatch.Stop();
    // The default rounding mode rounds halves to even.
    stepDuration = SaturatingAdd(stepDuration, std::llrint(_stopwatch.ElapsedSeconds()));
    _stopwatch.Reset();
}

// The clock's seconds are added to those kept from earlier pauses: 40 stored and 2.5 on the clock
// give 42.
void PlayerProgress::Finalize(int targetStatus) {
    stepCount = 1;
    status = targetStatus;
    SaveDuration();
    recordId = NewRecordId();
}

int SaturatingAdd(int tally, long long more) {
    // Added as long long so that the sum may pass the int range: 2147483647 + 5 is 2147483652 here
    // and comes back as 2147483647.
    const long long sum = static_cast<long long>(tally) + more;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

std::string NewRecordId() {
    static std::random_device source;
    std::string id;
    constexpr char digits[] = "0123456789abcdef";
    while (id.size() < 32) {
        // One draw gives eight digits of four bits each, so four draws fill the 32.
        for (unsigned bits = source(), n = 0; n < 8; ++n, bits >>= 4) {
            id += digits[bits & 0xfu];
        }
    }
    return id;
}

void to_json(nlohmann::ordered_json& json, const PlayerProgress& progress) {
    json = nlohmann::ordered_json::object();
    json["stepName"] = progress.stepName;
    json["stepCount"] = progress.stepCount;
    json["stepDuration"] = progress.stepDuration;
    json["status"] = progress.status;
    if (!progress.recordId.empty()) {
        json["recordId"] = progress.recordId;
    }
}

void from_json(const nlohmann::ordered_json& json, PlayerProgress& progress) {
    if (!json.is_object()) {
        throw std::invalid_argument("A progress record must be a JSON object");
    }
    ReadMember(json, "stepName", progress.stepName);
    ReadMember(json, "stepCount", progress.stepCount);
    ReadMember(json, "stepDuration", progress.stepDuration);
    ReadMember(json, "status", progress.status);
    ReadMember(json, "recordId", progress.recordId);
}

}  // namespace BrixelGM::Models
