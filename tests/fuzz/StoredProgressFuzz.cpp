// Progress records as a launch finds them in the settings store: the finished records
// waiting to be sent (first byte even) or the steps still running (odd), loaded by a new
// progress tracker in a new engine, as the game's start would, and a few frames played.
// Unreadable text is set aside, never lost and never a crash. The store is a real SQLite
// file in a folder of the run's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backend/progress/BrixGmPlayerProgress.h"
#include "engine/core/StaticState.h"
#include "engine/loop/Clock.h"
#include "engine/platform/FakePlatform.h"
#include "engine/runtime/Runtime.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "fuzz/FuzzQuiet.h"

namespace {

// Removed when the run ends.
struct Folder {
    Folder()
        : path(std::filesystem::temp_directory_path() /
               ("brixel-fuzz-progress-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    if (size < 1) {
        return 0;
    }
    using BrixelGM::BrixGmPlayerProgress;
    // Every input starts from a fresh process state; the reset forgets the folder too.
    Engine::StaticState::ResetAll();
    Fuzz::SilenceLog();
    Engine::DataDirectory::Set(folder.path);
    Engine::Platform::SetCurrent(std::make_unique<Engine::FakePlatform>());
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    Engine::Settings::DeleteAll();
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    Engine::Settings::SetString(data[0] % 2 == 0
                                    ? BrixGmPlayerProgress::PlayerProgressKey
                                    : BrixGmPlayerProgress::NonFinalizedPlayerProgressKey,
                                text);
    {
        BrixGmPlayerProgress progress(true);
        (void)progress.GetPlayerProgressList();
        runtime.RunFor(0.1, 30.0);
    }
    return 0;
}
