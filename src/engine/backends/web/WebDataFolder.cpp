/*
 * Keeps a folder of the in-memory file system in step with IndexedDB. Mount starts the load and
 * returns at once; the script's state then moves from loading to ready or failed, which Current
 * reads. Persist asks for a copy the other way, and the script's `again` flag holds a request that
 * cannot run yet. Mount does its work only once per page, so a failed mount is not tried again.
 */
#include "engine/backends/web/WebDataFolder.h"

#include <emscripten.h>

#include <string>

#include <fmt/format.h>

#include "engine/log/Log.h"

// clang-format off
EM_JS(void, brixel_data_folder_mount, (const char* folderPath), {
    if (Module.brixelDataFolder) return;
    var path = UTF8ToString(folderPath);
    var folder = Module.brixelDataFolder = {
        state: 1, error: "", saving: false, again: false, waiters: []
    };
    folder.save = function() {
        // While loading or copying, the request is only noted in `again`, so several of them lead
        // to one further copy. After a failure nothing is noted, as no copy will ever run.
        if (folder.state !== 2 || folder.saving) {
            folder.again = folder.state !== 3;
            return;
        }
        folder.saving = true;
        // Cleared before the copy begins, so a request that comes during it is seen when it ends.
        folder.again = false;
        // False copies from memory to IndexedDB; the true at the mount below loads the other way.
        FS.syncfs(false, function(error) {
            folder.saving = false;
            if (error) {
                console.error("Data folder: could not save " + path + " to IndexedDB: " + error);
            }
            // Waiters are released only when no further copy is due. A failed copy releases them
            // too, so the promise means that copying has ended, not that it succeeded.
            if (folder.again) {
                folder.save();
            } else {
                folder.waiters.splice(0).forEach(function(resolve) { resolve(); });
            }
        });
    };
    folder.whenSaved = function() {
        // A request noted during the load counts as unsaved, though no copy is running yet.
        if (!folder.saving && !folder.again) return Promise.resolve();
        return new Promise(function(resolve) { folder.waiters.push(resolve); });
    };
    var fail = function(error) {
        folder.state = 3;
        folder.error = String(error).slice(0, 300);
        console.error("Data folder: " + path + " keeps nothing after this page: " + folder.error);
        // No copy will follow, so the noted request is dropped and the waiters are let go rather
        // than left hanging.
        folder.again = false;
        folder.waiters.splice(0).forEach(function(resolve) { resolve(); });
    };
    try {
        // Making a folder that exists would throw, and mkdir makes one level only, so the parent
        // must be there.
        if (!FS.analyzePath(path).exists) FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (error) {
        fail("could not mount it on IndexedDB: " + error);
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) {
            fail("could not load it from IndexedDB: " + error);
            return;
        }
        // Set before the noted save runs, because save copies only in this state.
        folder.state = 2;
        if (folder.again) folder.save();
    });
});

EM_JS(int, brixel_data_folder_state, (), {
    return Module.brixelDataFolder ? Module.brixelDataFolder.state : 0;
});

EM_JS(int, brixel_data_folder_error_size, (), {
    return Module.brixelDataFolder ? lengthBytesUTF8(Module.brixelDataFolder.error) : 0;
});

EM_JS(void, brixel_data_folder_copy_error, (char* target, int capacity), {
    stringToUTF8(Module.brixelDataFolder ? Module.brixelDataFolder.error : "", target, capacity);
});

EM_JS(void, brixel_data_folder_save, (), {
    if (Module.brixelDataFolder) Module.brixelDataFolder.save();
});
// clang-format on

namespace Engine {

void WebDataFolder::Mount() {
    // A string_view does not promise a terminator, so the path goes through a string to get one.
    brixel_data_folder_mount(std::string(Path).c_str());
}

WebDataFolder::State WebDataFolder::Current() {
    // The script's state numbers are the enum's values, so the two must be changed together.
    return static_cast<State>(brixel_data_folder_state());
}

std::string WebDataFolder::Error() {
    // One byte extra for the terminator the script writes, removed before returning.
    std::string error(static_cast<size_t>(brixel_data_folder_error_size()) + 1, '\0');
    brixel_data_folder_copy_error(error.data(), static_cast<int>(error.size()));
    error.pop_back();
    return error;
}

void WebDataFolder::Persist() {
    if (Current() == State::NotMounted) {
        // A host that never mounted the folder loses every write at the next reload.
        Log::Warning(fmt::format("Data folder: {} is not mounted; nothing written is kept", Path));
        return;
    }
    brixel_data_folder_save();
}

}  // namespace Engine
