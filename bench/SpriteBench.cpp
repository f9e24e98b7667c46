// The GL backend finding the sprite of every screen rectangle of a frame: by the
// handle the rectangle carries, beside the path look-up it replaced and beside
// reading the same regions from an array.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/backends/gl/atlas/SpriteAtlas.h"
#include "engine/ui/SpriteHandle.h"

namespace {

using Engine::Render::SpriteAtlas;
using Engine::Ui::SpriteHandle;

constexpr int kSpriteRects = 500;

// 500 rectangles, each naming one of the game's sprites in turn.
struct SpriteScreen {
    // The game's own recipes, whatever an earlier benchmark pointed the assets at.
    SpriteScreen() {
        Engine::Assets::SetRoot(std::filesystem::path(__FILE__).parent_path() / ".." / "assets");
        atlas = SpriteAtlas::BakeAll();
        const std::vector<std::string> sprites = {"Sprites/UI/Coin.png",
                                                  "Sprites/UI/SkillButtonRed.png",
                                                  "Sprites/UI/SkillButtonOrange.png",
                                                  "Sprites/UI/SkillButtonPurple.png",
                                                  "Sprites/Skills/SpinMasterIcon.png",
                                                  "Sprites/Skills/CapoeiraIcon.png",
                                                  "Sprites/Skills/PunchMachineIcon.png",
                                                  "Sprites/UI/BarFrame.png"};
        for (int i = 0; i < kSpriteRects; ++i) {
            const std::string& path = sprites[static_cast<size_t>(i) % sprites.size()];
            paths.push_back(path);
            handles.push_back(SpriteHandle::Of(path));
            regions.push_back(atlas->Find(path));
            complete = complete && regions.back() != nullptr;
        }
    }
    std::unique_ptr<SpriteAtlas> atlas;
    std::vector<std::string> paths;
    std::vector<SpriteHandle> handles;
    std::vector<const SpriteAtlas::Region*> regions;
    bool complete = true;
};

void BM_SpritesOf500RectsByHandle(benchmark::State& state) {
    SpriteScreen screen;
    if (!screen.complete) {
        state.SkipWithError("a sprite of the game is missing from the atlas");
        return;
    }
    for (auto _ : state) {
        for (SpriteHandle handle : screen.handles) {
            benchmark::DoNotOptimize(screen.atlas->Find(handle));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSpriteRects);
}
BENCHMARK(BM_SpritesOf500RectsByHandle);

// What each rectangle cost before: its path copied into the frame, then searched.
void BM_SpritesOf500RectsByPath(benchmark::State& state) {
    SpriteScreen screen;
    if (!screen.complete) {
        state.SkipWithError("a sprite of the game is missing from the atlas");
        return;
    }
    for (auto _ : state) {
        for (const std::string& path : screen.paths) {
            std::string copied = path;
            benchmark::DoNotOptimize(screen.atlas->Find(copied));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSpriteRects);
}
BENCHMARK(BM_SpritesOf500RectsByPath);

// The floor: the same regions read from an array.
void BM_500RegionsFromAnArray(benchmark::State& state) {
    SpriteScreen screen;
    if (!screen.complete) {
        state.SkipWithError("a sprite of the game is missing from the atlas");
        return;
    }
    for (auto _ : state) {
        for (const SpriteAtlas::Region* region : screen.regions) {
            benchmark::DoNotOptimize(region);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSpriteRects);
}
BENCHMARK(BM_500RegionsFromAnArray);

}  // namespace
