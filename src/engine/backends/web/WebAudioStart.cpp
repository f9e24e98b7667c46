/*
 * Resumes SDL's audio context on user gestures, through window listeners that are installed once
 * and stay for the life of the page.
 */
#include "engine/backends/web/WebAudioStart.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, brixel_audio_start_install, (), {
    if (Module.brixelAudioStart) return;
    Module.brixelAudioStart = function() {
        // Looked up at each event, so a context created after the install is found too.
        var context = Module.SDL2 && Module.SDL2.audioContext;
        if (context && context.state !== "running") context.resume().catch(function() {});
    };
    ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"].forEach(function(name) {
        window.addEventListener(name, Module.brixelAudioStart, { capture: true, passive: true });
    });
});
// clang-format on

namespace Engine {

void WebAudioStart::Install() {
    brixel_audio_start_install();
}

}  // namespace Engine
