#include "app/game/FightHost.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/common/RequestsAtQuit.h"
#include "app/common/StopRequest.h"
#include "app/game/AutoplaySession.h"
#include "app/game/FightGame.h"
#include "app/game/GameWindow.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"
#include "engine/loop/FramePacer.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/sdl/SdlRumble.h"
#include "engine/render/PngFile.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebClient.h"
#include "foundation/log/BrixLog.h"

namespace BrixelFight {

FightHost::FightHost(FightOptions options, std::string secretKey, std::ostream& lines,
                     GameWindow* window)
    : _options(std::move(options)),
      _secretKey(std::move(secretKey)),
      _lines(lines),
      _window(window) {}

int FightHost::Run() {
    // A call of its own, so that the game and its runtime are destroyed on return, before the
    // reset below.
    const int exitCode = RunLaunch();
    // The backend's subsystems unsubscribe from each other's static events when they
    // go; tearing them down here, in order, keeps that out of the unordered static
    // destruction at exit. It also closes the settings store.
    Engine::StaticState::ResetAll();
    return exitCode;
}

int FightHost::RunLaunch() {
    BrixelLog::BrixLog::IsDebugModeOn = _options.debugLog;
    if (_options.dataDir) {
        Engine::DataDirectory::Set(*_options.dataDir);
    }
    if (!Engine::Settings::Store().IsOpen()) {
        // The store has logged why.
        Engine::Log::Error("brixel-fight: cannot use the settings store in " +
                           Engine::DataDirectory::Path().string());
        return 1;
    }
    std::unique_ptr<Engine::SdlAudioDevice> audio = OpenAudio();
    // Controllers only in a window: a headless run has nobody holding one.
    std::optional<Engine::SdlRumble> rumble;
    if (_window != nullptr) {
        rumble.emplace();
    }
    FightGame game({.gameId = _options.gameId,
                    .secretKey = std::move(_secretKey),
                    .trackerUrl = _options.trackerUrl,
                    .seed = _options.seed,
                    .fixedStep = _options.autoplay.has_value(),
                    .renderer = _window != nullptr ? &_window->Renderer() : nullptr,
                    .audio = audio.get(),
                    .volume = static_cast<float>(_options.volume) / 100.0f,
                    .muted = _options.mute,
                    .rumble = rumble ? &*rumble : nullptr});
    Engine::Runtime& runtime = game.Runtime();
    if (_window != nullptr) {
        _window->Attach(runtime);
        Engine::Log::Info("brixel-fight: drawing with " + _window->GlRendererName());
    }
    Engine::Platform::Current().SetQuitHandler([] { BrixelApp::StopRequest::Request(); });
    if (!game.Start()) {
        return 1;
    }
    int exitCode = 0;
    if (_options.screenshot) {
        exitCode = Screenshot(game);
    } else if (_options.autoplay) {
        exitCode = Autoplay(game);
        Settle(game);
    } else {
        // The host owns the loop (a browser's would be its animation frames): one game
        // step per frame, held to the frame rate, until stopped.
        Engine::FramePacer pacer(FightGame::FramesPerSecond);
        while (!BrixelApp::StopRequest::Requested()) {
            game.Step();
            pacer.WaitForNextFrame();
        }
    }
    runtime.SendApplicationQuit();
    if (audio) {
        // A capture holds the whole run only once SDL has written the last frames.
        audio->Drain();
    }
    BrixelApp::LetRequestsFinish(QuitGraceSeconds);
    return exitCode;
}

std::unique_ptr<Engine::SdlAudioDevice> FightHost::OpenAudio() const {
    // A screenshot is a picture: it has nothing to say.
    if ((_window == nullptr && !_options.sound) || _options.screenshot) {
        return nullptr;
    }
    std::string problem;
    std::unique_ptr<Engine::SdlAudioDevice> device = Engine::SdlAudioDevice::Open(problem);
    if (!device) {
        // The game goes on without sound.
        Engine::Log::Warning("brixel-fight: no sound: " + problem);
        return nullptr;
    }
    Engine::Log::Info("brixel-fight: sound through SDL's " + device->DriverName() + " driver");
    return device;
}

int FightHost::Autoplay(FightGame& game) {
    const int levels = *_options.autoplay;
    AutoplaySession session(
        game.Runtime(), _options.seed, _options.winRate,
        [this](const nlohmann::ordered_json& line) { _lines << line.dump() << std::endl; });
    // In a window someone watches: at the frame rate, not as fast as the machine allows.
    std::optional<Engine::FramePacer> pacer;
    if (_window != nullptr) {
        pacer.emplace(FightGame::FramesPerSecond);
    }
    while (session.LevelsEnded() < levels && !BrixelApp::StopRequest::Requested()) {
        game.Step();
        if (pacer) {
            pacer->WaitForNextFrame();
        }
        // Each start and end of a level resets the limit. At 1/60 s a step, 600 s is 36,000 frames
        // without either. The count is compared again since the step may just have ended the last
        // level.
        if (session.LevelsEnded() < levels &&
            game.Runtime().RealtimeNow() - session.MovedAt() > MaxLevelSeconds) {
            Engine::Log::Error(fmt::format(
                "brixel-fight: level {} did not end within {} s of play; autoplay stops",
                session.LevelsEnded() + 1, MaxLevelSeconds));
            return 1;
        }
    }
    return 0;
}

int FightHost::Screenshot(FightGame& game) {
    const int levels = *_options.autoplay;
    AutoplaySession session(
        game.Runtime(), _options.seed, _options.winRate,
        [this](const nlohmann::ordered_json& line) { _lines << line.dump() << std::endl; });
    // The clock moves on by one frame before each: frame n is drawn at n/60 s.
    const auto frames =
        static_cast<int64_t>(std::llround(*_options.screenshotAt * FightGame::FramesPerSecond));
    for (int64_t frame = 0; frame < frames; ++frame) {
        // Of 750 frames, the loop draws indexes 740 to 749 and only simulates those before; the
        // last one is the picture.
        _window->SetDrawing(frame + WarmUpFrames >= frames);
        game.Step();
        // Levels that run out on the last frame are no error, as that frame is the one wanted.
        if (session.LevelsEnded() >= levels && frame + 1 < frames) {
            Engine::Log::Error(
                fmt::format("brixel-fight: the {} autoplayed levels ended before {} s; nothing "
                            "was written to {}",
                            levels, *_options.screenshotAt, _options.screenshot->string()));
            return 1;
        }
    }
    std::string error;
    if (!Engine::Render::WritePng(_window->ReadPixels(), *_options.screenshot, error)) {
        Engine::Log::Error("brixel-fight: " + error);
        return 1;
    }
    Engine::Log::Info(fmt::format("brixel-fight: the frame at {} s is in {}",
                                  *_options.screenshotAt, _options.screenshot->string()));
    return 0;
}

void FightHost::Settle(FightGame& game) {
    // The last level's report leaves from a routine and may be followed by records
    // that waited for it: frames go on until nothing has been on the wire for a while.
    Engine::WebClient& client = Engine::WebClient::Instance();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(QuitGraceSeconds);
    // A request on the wire starts the count of 120 quiet frames again, so a report that follows
    // another is waited for too; the deadline of 5 wall seconds ends the loop regardless.
    for (int quietFrames = 0;
         quietFrames < SettleFrames && std::chrono::steady_clock::now() < deadline;) {
        game.Step();
        if (client.InFlight() > 0) {
            quietFrames = 0;
            // The steps are not paced, so this pause gives the network real time instead of
            // spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            ++quietFrames;
        }
    }
}

}  // namespace BrixelFight
