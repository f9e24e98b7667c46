/*
 * Explicit numbers keep stored or passed integer values unchanged if entries are reordered.
 */
#pragma once

namespace BrixelUtils {

enum class AdFormat : int {
    None = 0,
    Banner = 1,
    Interstitial = 2,
    RewardedVideo = 3,
    Native = 4,
};

}  // namespace BrixelUtils
