#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/gm_demo/DemoOptions.h"

namespace GmDemo {

// Reads gm-demo's flags. Each flag takes its value as the next argument or after
// "=" (--levels=3). A problem is described without repeating the argument's value
// when the value could be a secret someone typed in the wrong place.
class DemoCommandLine {
public:
    static constexpr int UsageExitCode = 2;
    static constexpr double MaxTimeScale = 100.0;

    struct Outcome {
        DemoOptions options;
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

}  // namespace GmDemo
