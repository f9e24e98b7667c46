/*
 * Runs the game from the browser's animation frames, with one global host that lives on after
 * main() returns. Each frame steps the running game, waits while the data folder loads, or makes
 * the single attempt to start. Starting goes through the folder, the settings store, the page's
 * setup, the window and the sound before the game itself, and a failed start cancels the loop.
 */
#include "app/web/WebHost.h"

#include <emscripten.h>

#include <fmt/format.h>

#include "app/common/DataFolder.h"
#include "app/game/FightGame.h"
#include "app/game/GameWindow.h"
#include "app/web/PageSetup.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/backends/web/WebDataFolder.h"
#include "engine/backends/web/WebAudioStart.h"
#include "engine/backends/web/WebRumble.h"
#include "engine/assets/Assets.h"
#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"

namespace {

// The page's own text, with a size call first so that C++ holds the buffer.
EM_JS(int, brixel_page_text_size, (int which), {
    const text = which === 0 ? (Module.brixelGameJson || "") : location.origin;
    return lengthBytesUTF8(text) + 1;
});
EM_JS(void, brixel_page_text_copy, (int which, char* target, int capacity), {
    const text = which === 0 ? (Module.brixelGameJson || "") : location.origin;
    stringToUTF8(text, target, capacity);
});
EM_JS(int, brixel_host_page_width, (), { return window.innerWidth | 0; });
EM_JS(int, brixel_host_page_height, (), { return window.innerHeight | 0; });

enum class PageText { GameJson = 0, Origin = 1 };

// For a game.json of 5000 ASCII bytes the size is 5001 and the capacity 4098, so 4097 bytes arrive
// and PageSetup::Parse() refuses them as over 4096.
std::string ReadPageText(PageText which) {
    const int size = brixel_page_text_size(static_cast<int>(which));
    // One byte past the game.json bound (and the terminator): a longer text reads as too
    // long, not as one cut short.
    const int capacity = std::min<int>(size, static_cast<int>(BrixelWeb::PageSetup::MaxBytes) + 2);
    std::string text(static_cast<size_t>(capacity), '\0');
    brixel_page_text_copy(static_cast<int>(which), text.data(), capacity);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// Owns the host; the browser's loop holds only a raw pointer to it.
std::unique_ptr<BrixelWeb::WebHost> gHost;

}  // namespace

namespace BrixelWeb {

void WebHost::Begin() {
    Engine::WebDataFolder::Mount();
    Engine::WebAudioStart::Install();
    // The constructor is private, so make_unique could not call it.
    gHost.reset(new WebHost);
    // 0 frames per second: the browser's animation frames. The loop is not simulated
    // as an endless one, so main() returns and nothing on its stack is lost.
    emscripten_set_main_loop_arg(&WebHost::OnAnimationFrame, gHost.get(), 0, false);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
WebHost::~WebHost() = default;

void WebHost::OnAnimationFrame(void* host) {
    static_cast<WebHost*>(host)->Frame();
}

void WebHost::Frame() {
    if (_game) {
        _game->Step();
        return;
    }
    if (Engine::WebDataFolder::Current() == Engine::WebDataFolder::State::Loading) {
        return;
    }
    if (!Start()) {
        emscripten_cancel_main_loop();
        // FightGame::Start() may have failed after the game was made. It is dropped so that no
        // game is left half started.
        _game.reset();
    }
}

bool WebHost::Start() {
    // A folder that failed to load costs the player's saved data but does not stop the start.
    if (Engine::WebDataFolder::Current() == Engine::WebDataFolder::State::Failed) {
        Engine::Log::Warning("brixel-fight: the player's data will not be kept: " +
                             Engine::WebDataFolder::Error());
    }
    Engine::Assets::SetRoot("/assets");
    if (std::string problem = BrixelApp::DataFolder::Prepare(Engine::DataDirectory::Path());
        !problem.empty()) {
        Engine::Log::Error("brixel-fight: " + problem);
        return false;
    }
    if (!Engine::Settings::Store().IsOpen()) {
        Engine::Log::Error("brixel-fight: cannot use the settings store in " +
                           Engine::DataDirectory::Path().string());
        return false;
    }
    PageSetup setup = PageSetup::Parse(ReadPageText(PageText::GameJson),
                                       ReadPageText(PageText::Origin));
    if (!setup.error.empty()) {
        Engine::Log::Warning("brixel-fight: " + setup.error + "; the backend will refuse the game");
    }
    // The canvas fills the page; SDL follows the page's later resizes itself.
    const int width = brixel_host_page_width();
    const int height = brixel_host_page_height();
    std::string problem;
    // Each side falls back on its own: a page of 800 by 0 opens a window of 800 by 960.
    _window = BrixelFight::GameWindow::Open(
        {.width = width > 0 ? width : 540, .height = height > 0 ? height : 960}, problem);
    if (!_window) {
        Engine::Log::Error("brixel-fight: cannot draw in this page: " + problem);
        return false;
    }
    // Sound is optional: without a device the game is given a null pointer.
    _audio = Engine::SdlAudioDevice::Open(problem);
    if (!_audio) {
        Engine::Log::Warning("brixel-fight: no sound: " + problem);
    }
    _rumble = std::make_unique<Engine::WebRumble>();
    // The game gets raw pointers to the window's renderer, the sound and the rumble. Its member is
    // declared after theirs, so it is destroyed before them.
    _game = std::make_unique<BrixelFight::FightGame>(BrixelFight::FightGame::Setup{
        .gameId = setup.gameId,
        .secretKey = std::move(setup.secretKey),
        .trackerUrl = std::move(setup.trackerUrl),
        .renderer = &_window->Renderer(),
        .audio = _audio.get(),
        .rumble = _rumble.get()});
    _window->Attach(_game->Runtime());
    Engine::Log::Info("brixel-fight: drawing with " + _window->GlRendererName());
    return _game->Start();
}

}  // namespace BrixelWeb
