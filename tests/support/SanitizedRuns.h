#pragma once

namespace TestSupport {

// The sanitizer build plays the game about thirty times slower. Process tests that play
// many levels or launch the game many times take the shorter count there: the sanitizers
// look at what each run does, not at how many runs there are.
constexpr int ShorterUnderSanitizers(int count, int sanitizedCount) {
#if defined(__SANITIZE_ADDRESS__)
    (void)count;
    return sanitizedCount;
#else
    (void)sanitizedCount;
    return count;
#endif
}

}  // namespace TestSupport
