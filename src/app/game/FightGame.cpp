#include "app/game/FightGame.h"

#include <random>

#include <fmt/format.h>

#include "app/common/FrameClock.h"
#include "app/game/BackKey.h"
#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/idfa/BrixGmIDFAController.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "engine/haptics/Rumble.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/loop/StartupHooks.h"
#include "engine/platform/Platform.h"
#include "engine/random/Random.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/collect/SceneRenderer.h"
#include "foundation/facebook/BrixFacebookController.h"
#include "match/feedback/BlowFeedback.h"
#include "match/feedback/BodyFallWatch.h"
#include "screens/common/CommonUiController.h"

namespace BrixelFight {

FightGame::FightGame(Setup setup) : _setup(std::move(setup)) {
    // The platform backend the program links: the desktop's, or the browser's.
    std::unique_ptr<Engine::Platform> platform = Engine::Platform::CreateDefault();
    platform->SetScreen({ScreenWidth, ScreenHeight, true}, ScreenDpi);
    Engine::Platform::SetCurrent(std::move(platform));
    if (_setup.trackerUrl) {
        BrixelGM::BrixGm::BrixGmTrackerUrl = *_setup.trackerUrl;
    }
    if (_setup.seed) {
        Engine::Random::Seed(*_setup.seed);
    }
    // A run on the fixed step is the same however fast the machine is.
    if (_setup.fixedStep) {
        auto clock = std::make_unique<BrixelApp::FrameClock>(FramesPerSecond);
        _fixedClock = clock.get();
        _runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    } else {
        _runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::SteadyClock>());
    }
    Engine::Render::Renderer* renderer = _setup.renderer;
    if (renderer == nullptr) {
        _ownRenderer = std::make_unique<Engine::Render::HeadlessRenderer>();
        renderer = _ownRenderer.get();
    }
    Engine::Render::SceneRenderer::Install(*_runtime, *renderer);
}

FightGame::~FightGame() {
    Engine::Audio::Sound::Uninstall();
    Engine::Rumble::Uninstall();
}

bool FightGame::Start() {
    // The common screens listen for an update demand before anything wakes; the
    // consent flow and then the app-events bridge (which asks it) start once the
    // first scene is there.
    Engine::StartupHooks::BeforeFirstScene(
        [] { Game::BrixelTemplates::UI::Common::Scripts::CommonUiController::Initialize(); });
    Engine::StartupHooks::AfterFirstScene([] { BrixelGM::BrixGmIDFAController::Initialize(); });
    Engine::StartupHooks::AfterFirstScene(
        [] { BrixelFacebook::BrixFacebookController::Initialize(); });
    Engine::StartupHooks::RunBefore();
    RouteBackKeyToNavigation(*_runtime);
    StartSound();
    AddFeedback();
    AddBackendController();
    if (!Engine::Assets::LoadScene(MainScene)) {
        // Assets has logged which file and field.
        Engine::Log::Error(fmt::format("brixel-fight: cannot load the scene {}", MainScene));
        return false;
    }
    Engine::StartupHooks::RunAfter();
    Engine::Log::Info(fmt::format("brixel-fight: game {} against {}", _setup.gameId,
                                  BrixelGM::BrixGm::BrixGmTrackerUrl));
    return true;
}

void FightGame::Step() {
    if (_fixedClock != nullptr) {
        _fixedClock->NextFrame();
    }
    _runtime->Step();
}

void FightGame::StartSound() {
    if (_setup.rumble != nullptr) {
        Engine::Rumble::Install(*_setup.rumble);
    }
    if (_setup.audio == nullptr) {
        return;
    }
    // Its own seed: the mix's pitch draws leave the game's draws as they were.
    _sounds = std::make_unique<Engine::Audio::SoundBank>();
    _mixer = std::make_unique<Engine::Audio::Mixer>(
        *_sounds, _setup.seed ? *_setup.seed : std::random_device{}());
    _mixer->SetVolume(_setup.volume);
    _mixer->SetMuted(_setup.muted);
    Engine::Audio::Sound::Install(*_runtime, *_mixer, *_setup.audio);
    _mixer->StartLoop(Engine::Audio::SoundId::ArenaBed, 1.0f);
}

void FightGame::AddFeedback() {
    Game::Scripts::Behaviours::BlowFeedback::Attach();
    Engine::Scene& scene = _runtime->GetScene();
    auto& object = scene.CreateGameObject("BodyFallWatch");
    object.AddComponent<Game::Scripts::Behaviours::BodyFallWatch>();
    scene.MarkPersistent(object);
}

void FightGame::AddBackendController() {
    // The key stays out of every asset file: the controller's fields are set here,
    // before it wakes, as the editor would set them. It keeps itself across loads.
    auto& object = _runtime->GetScene().CreateGameObject("BrixGmController");
    object.SetActive(false);
    auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
    controller._gameId = _setup.gameId;
    controller._secretKey = _setup.secretKey;
    object.SetActive(true);
}

}  // namespace BrixelFight
