#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The data folder of a page: emscripten's file system keeps files in memory, so the
// folder is mounted on IndexedDB-backed storage (IDBFS) and what it kept is loaded
// before the game reads a setting. Loading is asynchronous: the host mounts at start
// and starts the game on the first animation frame at which Current() is no longer
// Loading. When IndexedDB cannot be used (a private window that refuses it, say) the
// mount fails with an error line and the game still runs, keeping nothing.
//
// Persist() copies the folder to IndexedDB after a committed write. Copies never run
// two at once: a request made while one runs starts another when it ends, and requests
// made while loading wait for the load (copying earlier would overwrite what was kept
// with an empty folder); asked before Mount, it only warns. The page can wait for the
// copies to finish with `Module.brixelDataFolder.whenSaved()`, a promise.
class WebDataFolder {
public:
    static constexpr std::string_view Path = "/brixel-fight";

    enum class State { NotMounted = 0, Loading = 1, Ready = 2, Failed = 3 };

    static void Mount();
    static State Current();
    // Why the mount failed; empty otherwise.
    static std::string Error();
    static void Persist();
};

}  // namespace Engine
