#pragma once

namespace Game::Scripts::Models {

// The content types of the game's own panels.
struct GameContentTypes {
    static constexpr const char* GameOverPanel = "GameOverPanel";
    static constexpr const char* InGamePanel = "InGamePanel";
    static constexpr const char* LoadingPanel = "LoadingPanel";
};

}  // namespace Game::Scripts::Models
