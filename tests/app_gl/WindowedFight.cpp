#include "app_gl/WindowedFight.h"

#include <SDL.h>

#include <cmath>

#include "app/game/FightHost.h"
#include "engine/core/StaticState.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/render/PresentRect.h"
#include "engine/settings/DataDirectory.h"

namespace WindowTests {

namespace {

// Port 1: the handshake is refused at once, so the game plays offline.
constexpr const char* kOfflineTracker = "http://127.0.0.1:1";

}  // namespace

WindowedFight::WindowedFight(const Setup& setup) {
    Engine::DataDirectory::Set(_data.Path());
    _window = BrixelFight::GameWindow::Open(
        {.width = setup.window.x, .height = setup.window.y, .hidden = true}, _problem);
    if (!_window) {
        return;
    }
    _game = std::make_unique<BrixelFight::FightGame>(
        BrixelFight::FightGame::Setup{.gameId = 1,
                                      .secretKey = "window-test-key",
                                      .trackerUrl = kOfflineTracker,
                                      .seed = setup.seed,
                                      .fixedStep = true,
                                      .renderer = &_window->Renderer()});
    _window->Attach(_game->Runtime());
    if (setup.autoplay) {
        _session = std::make_unique<BrixelFight::AutoplaySession>(
            _game->Runtime(), setup.seed, setup.winRate, [](const nlohmann::ordered_json&) {});
    }
    if (!_game->Start()) {
        _problem = "the game did not start";
    }
}

WindowedFight::~WindowedFight() {
    // The player and the game go before the window they draw into; the next fight
    // in this process starts from a fresh process state, as brixel-fight's next
    // launch would.
    _session.reset();
    _game.reset();
    Engine::StaticState::ResetAll();
}

void WindowedFight::Step() {
    _game->Step();
}

void WindowedFight::StepTo(double seconds) {
    // As a screenshot run does: only the last few frames before the moment are drawn.
    const auto frames = static_cast<int64_t>(std::llround(seconds * 60.0));
    for (int64_t frame = std::llround(Now() * 60.0); frame < frames; ++frame) {
        _window->SetDrawing(frame + BrixelFight::FightHost::WarmUpFrames >= frames);
        Step();
    }
    _window->SetDrawing(true);
}

double WindowedFight::Now() const {
    return _game->Runtime().RealtimeNow();
}

glm::ivec2 WindowedFight::FrameSize() const {
    const Engine::Resolution screen = Engine::Platform::Current().CurrentResolution();
    return {screen.width, screen.height};
}

void WindowedFight::ClickAt(glm::vec2 framePixel) {
    const glm::vec2 windowSize{_window->Window().WindowSize()};
    const Engine::Ui::Rect shown = Engine::Render::PresentRect(FrameSize(), windowSize);
    // Back through the presented rectangle, then to y down.
    const glm::vec2 upward = shown.min + framePixel / glm::vec2(FrameSize()) * shown.size;
    const glm::vec2 point{upward.x, windowSize.y - upward.y};
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(_window->Window().Handle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(std::lround(point.x));
        event.button.y = static_cast<int>(std::lround(point.y));
        SDL_PushEvent(&event);
    }
}

}  // namespace WindowTests
