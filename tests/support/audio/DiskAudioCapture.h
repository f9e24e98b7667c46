#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TestSupport {

// SDL's disk audio driver for the life of the object: whatever the process plays
// through SDL's audio goes to a file (mono 32-bit floats, as the game writes
// them), as fast as it is written.
class DiskAudioCapture {
public:
    explicit DiskAudioCapture(std::filesystem::path file) : _file(std::move(file)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~DiskAudioCapture() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    DiskAudioCapture(const DiskAudioCapture&) = delete;
    DiskAudioCapture& operator=(const DiskAudioCapture&) = delete;

    // The samples from the first one played on: SDL writes silence while a
    // device opens, before the player's first sample reaches it.
    std::vector<float> Played() const {
        std::ifstream in(_file, std::ios::binary);
        std::vector<float> samples;
        for (float s; in.read(reinterpret_cast<char*>(&s), sizeof s);) {
            samples.push_back(s);
        }
        const auto start =
            std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; });
        return {start, samples.end()};
    }

private:
    std::filesystem::path _file;
};

}  // namespace TestSupport
