/*
 * Builds the request under the game-over content type and copies it through the copy constructor.
 * A copy is a separate record, so a score changed in one doesn't show in the other.
 */
#include "screens/models/GameOverPanelParams.h"

#include "screens/models/GameContentTypes.h"

namespace Game::Scripts::Models {

GameOverPanelParams::GameOverPanelParams(bool isSuccess, int score,
                                         std::function<void()> onCompleted)
    : PanelParams(GameContentTypes::GameOverPanel),
      IsSuccess(isSuccess),
      Score(score),
      OnCompleted(std::move(onCompleted)) {}

std::shared_ptr<BrixelNavigation::Models::PanelParams> GameOverPanelParams::CreateShallowCopy()
    const {
    return std::make_shared<GameOverPanelParams>(*this);
}

}  // namespace Game::Scripts::Models
