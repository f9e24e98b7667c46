#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "player_state/game/PlayerData.h"
#include "player_state/jexstats/PlayerStats.h"
#include "support/EngineFixture.h"
#include "support/Tap.h"

namespace ScreensTestSupport {

// The game's screens from scene data (data/Scenes/Screens.json: the three
// managers with the panels, the coin counter, the popup and the overlays) on
// a 1080 x 1920 screen, with the stat store on the fixture's data directory.
// Base is the engine fixture or one built on it.
template <class Base = TestSupport::EngineFixture>
class ScreensFixtureOf : public Base {
protected:
    ScreensFixtureOf() { Prepare(); }

    // The stats are read from the store as the game does when it wakes.
    void LoadScreens() {
        Plugins::JexStats::PlayerStats::Initialize(Game::Scripts::Models::PlayerData::Stats());
        ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Screens"));
        this->RunFrames(1);
    }

    // A new launch on the same data directory, before its scene loads.
    void RelaunchScreens() {
        Base::Relaunch();
        Prepare();
    }

    // The object at "Root/Child/..." whether it is shown or not; null when none.
    Engine::GameObject* Object(std::string_view path) const {
        std::vector<std::string> names;
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find('/', start);
            end = end == std::string_view::npos ? path.size() : end;
            names.emplace_back(path.substr(start, end - start));
            start = end + 1;
        }
        Engine::GameObject* object = this->runtime->GetScene().Find(names.front());
        for (size_t i = 1; object != nullptr && i < names.size(); ++i) {
            Engine::GameObject* next = nullptr;
            for (Engine::Transform* child : object->GetTransform().Children()) {
                if (child->GetGameObject().Name() == names[i] &&
                    !child->GetGameObject().IsDestroyPending()) {
                    next = &child->GetGameObject();
                    break;
                }
            }
            object = next;
        }
        return object;
    }

    template <class T>
    T& Get(std::string_view path) const {
        Engine::GameObject* object = Object(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (component == nullptr) {
            ADD_FAILURE() << "no such component on " << path;
            throw std::runtime_error("missing component");
        }
        return *component;
    }

    bool Shown(std::string_view path) const {
        Engine::GameObject* object = Object(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    void TapOn(std::string_view path) {
        Engine::GameObject* object = Object(path);
        ASSERT_NE(object, nullptr) << path;
        TestSupport::Tap(*object->GetRectTransform());
    }

private:
    void Prepare() {
        this->platform->SetScreen({1080, 1920, true}, 400.0f);
        Engine::Assets::SetRoot(std::filesystem::path(__FILE__)
                                    .parent_path()
                                    .parent_path() /
                                "data");
    }
};

using ScreensFixture = ScreensFixtureOf<>;

}  // namespace ScreensTestSupport
