#pragma once

#include <functional>
#include <ostream>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/models/InitializationStatus.h"
#include "engine/events/Event.h"

namespace GmDemo {

// Writes what the backend client reports as JSON lines, one object per event: "t"
// (seconds since start), "event" (its name) and the event's values, enumeration
// members by name; a failed handshake attempt also carries its "reason". Each line
// is flushed, so a reader sees it at once.
class EventPrinter {
public:
    EventPrinter(std::ostream& out, std::function<double()> secondsSinceStart);
    ~EventPrinter();
    EventPrinter(const EventPrinter&) = delete;
    EventPrinter& operator=(const EventPrinter&) = delete;

    // The client's status, handshake, remote settings and controller events. The
    // controller must exist (it creates the remote settings and the client).
    void AttachToClient();
    // Before the first scene, where the game's common screens subscribe to it too.
    void AttachToUpdateRequired();

    void Print(std::string_view event, const nlohmann::ordered_json& values);
    void Print(std::string_view event);

private:
    void OnStatusChanged(BrixelGM::Models::InitializationStatus status);
    void OnRemoteSettingsReceived(bool isSuccess);
    void OnControllerInitialized();
    void OnUpdateRequired();
    void OnQualitySettingsApplied(int qualitySetting);

    std::ostream& _out;
    std::function<double()> _secondsSinceStart;
    // What this printer added to the client's events, to take out again.
    std::vector<std::function<void()>> _detach;
};

}  // namespace GmDemo
