#pragma once

#include <string>
#include <vector>

#include "engine/clock/DateTime.h"
#include "engine/clock/UtcClock.h"
#include "engine/loop/Time.h"
#include "foundation/log/BrixLog.h"
#include "navigation/support/NavigationScene.h"
#include "support/EngineFixture.h"

namespace NavigationTests {

// A running engine with a navigation scene, a fixed UTC clock and the logger
// switch on, so that debug and info lines can be read too.
class NavigationFixture : public TestSupport::EngineFixture {
protected:
    NavigationFixture() {
        platform->SetScreen({1080, 1920, true}, 400.0f);  // buttons are tapped where they are
        BrixelLog::BrixLog::IsDebugModeOn = true;
        Engine::UtcClock::SetFixed(
            Engine::DateTime(2026, 12, 24, 12, 0, 0, 0, Engine::DateTimeKind::Utc));
    }

    // Writes "<prefix>.<Event>:<contentType>" into `events` for each manager event.
    void Record(BrixelNavigation::Models::ContentManagerBase& manager, const std::string& prefix) {
        auto add = [this, prefix](const char* name) {
            return [this, prefix, name](std::string contentType) {
                events.push_back(prefix + "." + name + ":" + contentType);
            };
        };
        manager.Opening.Add(add("Opening"));
        manager.ActiveViewChanged.Add(add("ActiveViewChanged"));
        manager.Opened.Add(add("Opened"));
        manager.Closing.Add(add("Closing"));
        manager.Closed.Add(add("Closed"));
    }

    // One fixed step of real time and the frame that follows, the wait of a
    // continuation after a close.
    void RunFixedStep() { RunFor(Engine::Time::FixedDeltaTime() + 1.0 / 30.0); }

    NavigationScene nav{scene()};
    std::vector<std::string> events;
};

}  // namespace NavigationTests
