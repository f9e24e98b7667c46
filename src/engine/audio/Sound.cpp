/*
 * Routes sound calls to the one installed mixer and device, held in file-wide state. Install adds
 * a render-phase service that asks the device how many samples it wants, has the mixer fill them
 * and writes them out. Uninstall only clears the state: the service stays in the loop and finds
 * nothing to do.
 */
#include "engine/audio/Sound.h"

#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/StaticState.h"
#include "engine/loop/FrameLoop.h"

namespace Engine::Audio {

namespace {

struct Output {
    Mixer* mixer = nullptr;
    AudioDevice* device = nullptr;
    bool paused = false;
    // Kept between frames so that its memory is reused.
    std::vector<float> block;
};

Output output;

const bool kSoundReset = StaticState::RegisterReset([] { output = Output{}; });

void RenderFrame(double frameSeconds) {
    if (output.mixer == nullptr || output.paused) {
        return;
    }
    output.block.resize(output.device->SamplesWanted(frameSeconds));
    if (output.block.empty()) {
        return;
    }
    output.mixer->Render(output.block);
    output.device->Write(output.block);
}

}  // namespace

void Sound::Play(SoundId id, float gain) {
    if (output.mixer != nullptr) {
        output.mixer->Play(id, gain);
    }
}

void Sound::Install(FrameLoop& loop, Mixer& mixer, AudioDevice& device) {
    output.mixer = &mixer;
    output.device = &device;
    output.paused = false;
    // After every update, tween and late update of the frame: what they started
    // is in this frame's block.
    loop.AddService(FramePhase::Render, [&loop, &mixer] {
        // Silences the service of an earlier Install once another mixer has taken over.
        if (output.mixer == &mixer) {
            RenderFrame(loop.Frame().unscaledDeltaTime);
        }
    });
}

void Sound::Uninstall() {
    output = Output{};
}

void Sound::SetPaused(bool paused) {
    // The device hears only of changes. A pause before Install is dropped, not remembered.
    if (output.device == nullptr || output.paused == paused) {
        return;
    }
    output.paused = paused;
    output.device->SetPaused(paused);
}

Mixer* Sound::CurrentMixer() {
    return output.mixer;
}

}  // namespace Engine::Audio
