#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace Engine {
class Scene;
}

namespace WindowTests {

// What a player sees at a moment, read from the scene.
class GameStages {
public:
    // The middle (frame pixels) of the first move button the action bar shows
    // and that can be pressed; empty when it shows none.
    static std::optional<glm::vec2> ShownMoveButton(const Engine::Scene& scene);
    static bool GaugeSwinging(const Engine::Scene& scene);
    // A hit spark with particles alive.
    static bool HitSparkShown(const Engine::Scene& scene);
    // The game-over panel is open and its coins are on their way.
    static bool CoinsInFlight(const Engine::Scene& scene);
    // A knockout's slow beat, the camera come round to hold the falling body.
    static bool KnockoutHeld(const Engine::Scene& scene);
    // The name of the level being played; empty between levels.
    static std::string LevelShown();
};

}  // namespace WindowTests
