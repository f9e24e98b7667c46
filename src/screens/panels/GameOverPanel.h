#pragma once

#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/log/BrixLog.h"
#include "screens/elements/MovingCoinAnimator.h"
#include "screens/models/GameOverPanelParams.h"
#include "screens/panels/GamePanelView.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Views::Panels {

// The end of a fight: victory or defeat and the score. Claim (or retry) counts
// the score down, flies coins to the coin counter, pays the score when the
// first coin lands and, a second after the last one, runs the record's
// completion.
class GameOverPanel : public GamePanelView {
public:
    static Engine::FieldList<GameOverPanel> Fields();

    static constexpr float ScoreRollTime = 1.0f;
    static constexpr float CompletionDelay = 1.0f;

    // At the end of the coin sequence after a victory, and after a defeat.
    static Engine::Event<> NextLevelButtonClicked;
    static Engine::Event<> RetryButtonClicked;

    using GamePanelView::Open;

    // Opens only for a GameOverPanelParams record.
    void Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) override;

    void OnRegularClaimButtonClicked();
    void OnRegularRetryButtonClicked();
    void PlayScoreAnimation(int startValue, int endValue,
                            std::function<void()> onScoreAnimationCompleted, float completeDelay);
    void PlayMovingCoinAnimation(int coin, std::function<void()> onFirstCoinCollected,
                                 std::function<void()> onLastCoinCollected);
    void ButtonClickEventInvoker();
    void SetContainers(bool isSuccess);

    // The record of the current open; empty after an open with another record.
    const std::shared_ptr<Models::GameOverPanelParams>& Record() const { return _params; }

protected:
    void OnWake() override;

private:
    void OnButtonClicked(Engine::Ui::Button* clicked);

    Engine::Handle<Engine::Transform> _victoryContainer;
    Engine::Handle<Engine::Transform> _defeatContainer;
    Engine::Handle<Engine::Ui::Text> _scoreText;
    Engine::Handle<Elements::MovingCoinAnimator> _movingCoin;
    Engine::Handle<Engine::Ui::Button> _regularClaimButton;
    Engine::Handle<Engine::Ui::Button> _regularRetryButton;
    std::shared_ptr<Models::GameOverPanelParams> _params;
    BrixelLog::BrixLog _log{"GameOverPanel", BrixelLog::DebugLevels::Debug};
};

}  // namespace Game::Scripts::Views::Panels
