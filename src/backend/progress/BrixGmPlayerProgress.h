#pragma once

namespace BrixelGM {

// Times each step of the game and reports the tallies.
class BrixGmPlayerProgress {
public:
    explicit BrixGmPlayerProgress(bool persistentProgressEnabled)
        : _isPersistent(persistentProgressEnabled) {}

private:
    bool _isPersistent;
};

}  // namespace BrixelGM
