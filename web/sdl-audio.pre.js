// SDL 2.26's Web Audio backend calls autoResumeAudioContext, which emscripten 3.1.6 does
// not have yet. Resuming is the engine's own (it listens for the first gesture, which
// browsers require), so here it only has to exist.
var autoResumeAudioContext = function (context) {};
