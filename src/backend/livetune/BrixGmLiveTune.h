#pragma once

#include "engine/events/Event.h"

namespace BrixelGM {

// Picks the graphics quality level from the measured frame rate.
class BrixGmLiveTune {
public:
    Engine::Event<int> QualitySettingsApplied;
    int InitialWidth() const { return _initialWidth; }
    int InitialHeight() const { return _initialHeight; }

private:
    int _initialWidth = 0;
    int _initialHeight = 0;
};

}  // namespace BrixelGM
