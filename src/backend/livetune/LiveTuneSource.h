#pragma once

namespace BrixelGM {

// Where the final quality level came from.
enum class LiveTuneSource : int {
    None = 0,
    Remote = 1,
    Runtime = 2,
};

}  // namespace BrixelGM
