#pragma once

namespace Engine {

// Browsers keep a page's audio context suspended until the user touches the page, and
// emscripten's own resume listens for touchstart, which browsers do not count as such a
// gesture (and which SDL's touch handling may swallow). Install() listens on the window,
// before anything else sees the event, for the gestures that do count (pointer up and
// down, touch end, mouse down, key down) and resumes SDL's audio context whenever one
// comes while the context is not running: the first touch starts the sound, and a
// context the browser suspended later (a phone's call, a tab left) starts again on the
// next one. What plays, and the mute, stay the mixer's.
class WebAudioStart {
public:
    static void Install();
};

}  // namespace Engine
