/*
 * Loads animation clips and state machines and shares them as const objects. Both lookups run
 * through one template that tries the cache, then reads the file and parses it; a failure comes
 * back as null with the reason in error, which a caller can pass to Report for logging.
 */
#include "engine/animation/AnimationAssets.h"

#include <map>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipParser.h"
#include "engine/animation/ControllerParser.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/core/StaticState.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};

// Built on the first call, so a lookup during static initialization finds it ready.
Cache& AnimationCache() {
    static Cache cache;
    return cache;
}

const bool kAnimationAssetsReset = StaticState::RegisterReset([] { AnimationAssets::Clear(); });

template <class T, class Parse>
std::shared_ptr<const T> Get(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache,
                             std::string_view resourcePath, Parse parse, std::string& error) {
    std::string path(resourcePath);
    // The line break keeps root and path apart: without it, root x/a with path b and root x/ with
    // path ab would share a key.
    std::string key = Assets::Root().string() + '\n' + path;
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto document = DataFile::Read(path, AssetCache::MaxFileBytes, error);
    if (!document) {
        return nullptr;
    }
    std::shared_ptr<const T> loaded = parse(path, *document, error);
    if (loaded) {
        cache.emplace(std::move(key), loaded);
    }
    return loaded;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::Clip(std::string_view resourcePath,
                                                           std::string& error) {
    return Get(AnimationCache().clips, resourcePath, &ClipParser::Parse, error);
}

std::shared_ptr<const AnimatorController> AnimationAssets::Controller(std::string_view resourcePath,
                                                                      std::string& error) {
    return Get(AnimationCache().controllers, resourcePath, &ControllerParser::Parse, error);
}

void AnimationAssets::Clear() {
    // Objects handed out earlier live on with their holders through the shared pointers.
    AnimationCache() = Cache();
}

void AnimationAssets::Report(const std::string& error) {
    constexpr size_t MaxLine = 2000;
    std::string line = "Animation: ";
    for (char c : error) {
        // Plain char may be signed; bytes from 0x80 up would then be negative and get escaped like
        // control characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            line += fmt::format("\\x{:02x}", u);
        } else {
            line += c;
        }
        // Checked after each append, so the line can overshoot: 2000 characters plus a
        // four-character escape make 2004, and the dots make 2007.
        if (line.size() > MaxLine) {
            line += "...";
            break;
        }
    }
    Log::Error(line);
}

}  // namespace Engine
