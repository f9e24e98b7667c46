#pragma once

#include <functional>
#include <memory>

#include "navigation/models/PanelParams.h"

namespace Game::Scripts::Models {

// The request for the game-over panel: the result, the coins to pay (-1 lets
// the panel draw them) and what to do once the coins have landed.
class GameOverPanelParams : public BrixelNavigation::Models::PanelParams {
public:
    GameOverPanelParams(bool isSuccess, int score, std::function<void()> onCompleted);

    bool IsSuccess;
    int Score;
    std::function<void()> OnCompleted;

    std::shared_ptr<BrixelNavigation::Models::PanelParams> CreateShallowCopy() const override;
};

}  // namespace Game::Scripts::Models
