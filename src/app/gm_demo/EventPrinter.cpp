/*
 * Turns the backend client's events into JSON lines on a stream. Each Attach method subscribes
 * handlers and stores, for every subscription, a step that undoes it; the destructor runs those
 * steps. The handlers pick out an event's values and hand them to Print, which adds the time and
 * the name, writes the line and flushes it. The stream is held by reference and must outlive the
 * printer.
 */
#include "app/gm_demo/EventPrinter.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmControllerBase.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/remote_settings/BrixRemoteSettingsProvider.h"

namespace GmDemo {

using BrixelGM::BrixGm;
using BrixelGM::BrixGmControllerBase;

namespace {

// Adds `handler` to `event` and returns the step that takes it out again.
template <class... Args>
std::function<void()> Subscribe(Engine::Event<Args...>& event,
                                typename Engine::Event<Args...>::Handler handler) {
    event.Add(handler);
    // The event is captured by reference and the handler by copy, so the event must still exist
    // when this step runs, while the copy lets Remove find what Add was given.
    return [&event, handler] { event.Remove(handler); };
}

}  // namespace

EventPrinter::EventPrinter(std::ostream& out, std::function<double()> secondsSinceStart)
    : _out(out), _secondsSinceStart(std::move(secondsSinceStart)) {}

EventPrinter::~EventPrinter() {
    // The events must still be alive here. DemoHost sees to that by letting the printer go before
    // the runtime and before the static state is reset.
    for (auto& detach : _detach) {
        detach();
    }
}

void EventPrinter::AttachToClient() {
    _detach.push_back(Subscribe(BrixGm::StatusChanged, {this, &EventPrinter::OnStatusChanged}));
    _detach.push_back(Subscribe(BrixGm::Initialized,
                                [this](const Engine::Json&, BrixelGM::Models::BrixGmGameSettings&) {
                                    // The client stores PlayerId before it raises this event, so
                                    // the value is already the new one.
                                    Print("Initialized", {{"playerId", BrixGm::PlayerId}});
                                }));
    _detach.push_back(Subscribe(BrixGm::RemoteSettings().RemoteSettingsReceived,
                                {this, &EventPrinter::OnRemoteSettingsReceived}));
    _detach.push_back(Subscribe(BrixGmControllerBase::Initialized,
                                {this, &EventPrinter::OnControllerInitialized}));
    _detach.push_back(Subscribe(BrixGm::LiveTune->QualitySettingsApplied,
                                {this, &EventPrinter::OnQualitySettingsApplied}));
}

void EventPrinter::AttachToUpdateRequired() {
    _detach.push_back(
        Subscribe(BrixGmControllerBase::UpdateRequired, {this, &EventPrinter::OnUpdateRequired}));
}

void EventPrinter::Print(std::string_view event, const nlohmann::ordered_json& values) {
    nlohmann::ordered_json line;
    // Milliseconds are plenty for a reader, and keep the numbers short.
    line["t"] = std::round(_secondsSinceStart() * 1000.0) / 1000.0;
    line["event"] = event;
    // The values follow the two fixed members in the order given, as in
    // {"t":1.235,"event":"ProgressStarted","step":1}. A value named "t" or "event" would overwrite
    // the fixed one.
    for (const auto& [name, value] : values.items()) {
        line[name] = value;
    }
    _out << line.dump() << '\n' << std::flush;
}

void EventPrinter::Print(std::string_view event) {
    Print(event, nlohmann::ordered_json::object());
}

void EventPrinter::OnStatusChanged(BrixelGM::Models::InitializationStatus status) {
    nlohmann::ordered_json values = {{"status", BrixelGM::Models::ToString(status)}};
    // A failed attempt says why, so that a reader need not search the log.
    if (status == BrixelGM::Models::InitializationStatus::Failed) {
        // The client records the reason before it announces Failed, so this belongs to the attempt
        // just reported.
        values["reason"] = BrixGm::LastFailureReason();
    }
    Print("StatusChanged", values);
}

void EventPrinter::OnRemoteSettingsReceived(bool isSuccess) {
    Print("RemoteSettingsReceived", {{"isSuccess", isSuccess}});
}

void EventPrinter::OnControllerInitialized() {
    Print("ControllerInitialized", {{"isInitialized", BrixGmControllerBase::IsInitialized()}});
}

void EventPrinter::OnUpdateRequired() {
    Print("UpdateRequired");
}

void EventPrinter::OnQualitySettingsApplied(int qualitySetting) {
    Print("QualitySettingsApplied", {{"qualitySetting", qualitySetting}});
}

}  // namespace GmDemo
