#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace BrixelFight {

// What one run of brixel-fight does, as the command line asks for it. The secret
// key is not here: it never travels on the command line.
struct FightOptions {
    // Empty keeps the client's development default.
    std::optional<std::string> trackerUrl;
    int gameId = 0;
    // Empty keeps the engine's default data directory under the user's data home.
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> secretKeyFile;
    bool headless = false;
    // The game window in window coordinates (points): a phone held upright.
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    // With autoplay: the frame drawn at `screenshotAt` simulated seconds goes to this
    // PNG file and the run ends there.
    std::optional<std::filesystem::path> screenshot;
    std::optional<double> screenshotAt;
    // Levels the scripted player plays; empty when nobody plays.
    std::optional<int> autoplay;
    // Seeds the scripted player and the game's own draws; empty keeps them unseeded.
    std::optional<uint32_t> seed;
    // Share of levels the scripted player tries to win, from 0 to 1.
    double winRate = 1.0;
    bool debugLog = false;
    // Headless runs play no sound unless asked; in a window it plays unless muted.
    bool sound = false;
    bool mute = false;
    // The master volume in percent.
    int volume = 100;
};

}  // namespace BrixelFight
