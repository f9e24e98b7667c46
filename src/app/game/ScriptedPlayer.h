#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include <glm/vec2.hpp>

#include "app/game/HeldComponent.h"

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Game::Scripts::Behaviours {
class PowerBarBehaviour;
}
namespace Game::Scripts::Controllers {
class InputController;
}
namespace Game::Scripts::Views::Elements {
class ActionBar;
}
namespace Game::Scripts::Views::Panels {
class GameOverPanel;
}

namespace BrixelFight {

// Plays the game as a person at the screen would, through the pointer path only:
// it looks at what is shown and taps screen positions. Once per frame it taps at
// most one thing, in this order of preference:
//   - the claim or retry button of the open game-over panel (the panel turns a
//     pressed button off, so a press lands once);
//   - one of the action bar's shown move buttons, drawn at random, once the bar
//     has been in view for ReactionFrames (a person reads the buttons first, and
//     the row has laid them out by then);
//   - the screen, where the touch catcher is, while the gauge swings: for a level
//     it aims to win, once the arrow is back at the highest value it has shown
//     (the centre line); for one it aims to lose, once it is back at the lowest
//     (an edge).
// Whether a level is aimed at a win is drawn at BeginLevel with the win rate.
class ScriptedPlayer {
public:
    // Frames to wait after a tap before the next, so that a tap's effects show first.
    static constexpr int FramesBetweenTaps = 6;
    // Frames the action bar is in view before a move is picked: a third of a second.
    static constexpr int ReactionFrames = 20;
    // A swing that has not come back to its aim by then is tapped anyway.
    static constexpr int MaxAimFrames = 600;
    // Grid of screen points tried when looking for the touch catcher.
    static constexpr int CatcherProbeColumns = 9;
    static constexpr int CatcherProbeRows = 16;

    ScriptedPlayer(std::optional<uint32_t> seed, double winRate);

    // Draws whether the next level is aimed at a win.
    void BeginLevel();
    bool AimsToWin() const { return _aimsToWin; }

    // One look at the screen of the runtime's scene; taps at most one thing.
    void Act(Engine::Runtime& runtime);

    int MoveTaps() const { return _moveTaps; }
    int GaugeTaps() const { return _gaugeTaps; }
    int PanelTaps() const { return _panelTaps; }

private:
    // Tracks one swing of the gauge: the values seen tell where its centre is.
    struct Swing {
        int highest = 0;
        int lowest = 0;
        int previous = 0;
        bool heading = false;    // moving towards the aim (the centre, or an edge)
        bool passedAim = false;  // has gone past it once, so the extreme seen marks it
        int frames = 0;
    };

    bool PressGameOverButton(Engine::Runtime& runtime);
    bool PickMove(Engine::Runtime& runtime);
    bool TimeGauge(Engine::Runtime& runtime);
    bool WantsToStop(const Game::Scripts::Behaviours::PowerBarBehaviour& gauge);
    std::optional<glm::vec2> CatcherPoint(const Engine::Scene& scene);
    void Tap(Engine::Runtime& runtime, glm::vec2 position);

    std::mt19937 _random;
    double _winRate;
    bool _aimsToWin = true;
    int _cooldown = 0;
    int _barFrames = 0;
    std::optional<Swing> _swing;
    int _moveTaps = 0;
    int _gaugeTaps = 0;
    int _panelTaps = 0;
    HeldComponent<const Game::Scripts::Views::Panels::GameOverPanel> _panel;
    HeldComponent<const Game::Scripts::Views::Elements::ActionBar> _bar;
    HeldComponent<Game::Scripts::Behaviours::PowerBarBehaviour> _gauge;
    HeldComponent<const Game::Scripts::Controllers::InputController> _input;
};

}  // namespace BrixelFight
