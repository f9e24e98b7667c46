#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {
class Scene;
}

namespace WindowTests {

// The moments of one seeded autoplayed fight that the golden images show, as
// tests/golden/moments.json lists them: each a name (the image's file name), the
// stage it shows, and its simulated second. `make bless-golden` finds them anew.
struct GoldenMoments {
    using Stage = bool (*)(const Engine::Scene&);

    struct Moment {
        std::string name;
        // A key of Stages().
        std::string shows;
        double at = 0.0;
        // The window of its own fight, when not the file's (a sideways one, say).
        glm::ivec2 window{0};
    };

    uint32_t seed = 0;
    glm::ivec2 window{0};
    // In the order they happen.
    std::vector<Moment> moments;

    // The moments drawn in one window, in their order.
    std::vector<Moment> In(glm::ivec2 size) const;
    // The windows the moments are drawn in, the file's first.
    std::vector<glm::ivec2> Windows() const;
    // Each moment's window: its own, or the file's.
    glm::ivec2 WindowOf(const Moment& moment) const;

    // Empty, with `error` set, when the file cannot be used.
    static GoldenMoments Read(const std::filesystem::path& path, std::string& error);
    void Write(const std::filesystem::path& path) const;

    // The stages an image may show, by name; empty for an unknown name.
    static Stage StageNamed(const std::string& name);
};

}  // namespace WindowTests
