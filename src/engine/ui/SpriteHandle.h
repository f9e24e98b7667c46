#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Ui {

// A sprite named by its resource path ("Sprites/UI/Coin.png") as a small number:
// an image takes it once, when its sprite is set or read from a file, and a
// renderer finds the sprite by it every frame without comparing paths. The same
// path gives the same handle for the whole process; the empty one is no sprite.
class SpriteHandle {
public:
    // More distinct paths than this are a broken or hostile file, not art: the
    // further ones are no sprite, with one error line.
    static constexpr size_t MaxPaths = 4096;

    SpriteHandle() = default;
    static SpriteHandle Of(std::string_view path);

    // 0 for no sprite, else 1 and up, in the order paths were first named.
    uint32_t Index() const { return _index; }
    const std::string& Path() const;
    explicit operator bool() const { return _index != 0; }
    bool operator==(const SpriteHandle&) const = default;

private:
    explicit SpriteHandle(uint32_t index) : _index(index) {}
    uint32_t _index = 0;
};

}  // namespace Engine::Ui
