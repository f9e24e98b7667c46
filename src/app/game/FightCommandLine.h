#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/game/FightOptions.h"

namespace BrixelFight {

// Reads brixel-fight's flags. Each flag takes its value as the next argument or
// after "=" (--autoplay=3). A stray argument is described by its position only:
// it could be a secret typed in the wrong place.
class FightCommandLine {
public:
    static constexpr int UsageExitCode = 2;
    static constexpr int MaxAutoplayLevels = 100000;
    static constexpr int MinWindowSide = 100;
    static constexpr int MaxWindowSide = 8192;
    // An hour of play: far past any level's end.
    static constexpr double MaxScreenshotSeconds = 3600.0;

    struct Outcome {
        FightOptions options;
        // Empty when the command line is usable.
        std::string error;
        bool helpRequested = false;
    };

    static Outcome Parse(const std::vector<std::string_view>& arguments);
    // One line naming every flag.
    static std::string Usage();
    // The usage, what each flag does, where the secret key comes from, the exit codes.
    static std::string Help();
};

}  // namespace BrixelFight
