/*
 * Shows the result of a fight and, on a click, pays its score. Open casts the request to the
 * panel's own record type, settles the score in it and fills the views; a click then starts the
 * number's roll and the coins side by side, neither waiting for the other. The callback of the
 * first coin pays and saves, that of the last one waits and then raises the static event and runs
 * the record's completion. The steps are linked by _params, so a click without a valid record does
 * nothing.
 */
#include "screens/panels/GameOverPanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/random/Random.h"
#include "engine/tween/Tween.h"
#include "foundation/coroutine/CoroutineController.h"
#include "player_state/game/PlayerData.h"
#include "player_state/jexstats/PlayerStats.h"
#include "screens/helpers/KiloFormatter.h"

namespace Game::Scripts::Views::Panels {

using Helpers::KiloFormatter;
using Models::GameOverPanelParams;

Engine::Event<> GameOverPanel::NextLevelButtonClicked;
Engine::Event<> GameOverPanel::RetryButtonClicked;

namespace {

// Static listeners outlive a panel, so they are dropped with the rest of the static state.
const bool kGameOverPanelReset = Engine::StaticState::RegisterReset([] {
    GameOverPanel::NextLevelButtonClicked.Clear();
    GameOverPanel::RetryButtonClicked.Clear();
});

// Coins are added up to the largest amount the stat holds, never past it.
int32_t AddCoins(int32_t current, int coins) {
    // Added in 64 bits, because a 32-bit sum could overflow before the clamp: 2147483000 + 1000
    // gives 2147484000, which is cut to 2147483647.
    const int64_t sum = static_cast<int64_t>(current) + coins;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void GameOverPanel::OnWake() {
    // The buttons' clicks, as the layout wires them.
    if (_regularClaimButton) {
        _regularClaimButton->OnClick().Add({this, &GameOverPanel::OnRegularClaimButtonClicked});
    }
    if (_regularRetryButton) {
        _regularRetryButton->OnClick().Add({this, &GameOverPanel::OnRegularRetryButtonClicked});
    }
}

void GameOverPanel::Open(std::shared_ptr<BrixelNavigation::Models::PanelParams> params) {
    _params = std::dynamic_pointer_cast<GameOverPanelParams>(params);
    // A null or foreign record leaves _params empty and the base Open uncalled, so later clicks
    // return early.
    if (!_params) {
        _log.Error("Game Over Panel can ONLY be opened with GameOverPanelParams!");
        return;
    }
    // Written back into the record, so that the text, the roll and the payment use one number: a
    // draw of 137 makes 1370 coins.
    if (_params->Score == -1) {
        _params->Score = Engine::Random::Range(100, 200) * 10;
    }
    if (_scoreText) {
        _scoreText->SetText(KiloFormatter::KiloFormat(_params->Score));
    }
    SetContainers(_params->IsSuccess);
    Engine::Audio::Sound::Play(_params->IsSuccess ? Engine::Audio::SoundId::VictorySting
                                                  : Engine::Audio::SoundId::DefeatSting);
    // A click leaves its button disabled, so a panel that opens again has to enable it first.
    for (const auto& button : {_regularClaimButton, _regularRetryButton}) {
        if (button) {
            button->SetInteractable(true);
        }
    }
    // The argument can be moved away here because _params holds its own share of the record.
    GamePanelView::Open(std::move(params));
}

void GameOverPanel::SetContainers(bool isSuccess) {
    if (_victoryContainer) {
        _victoryContainer->GetGameObject().SetActive(isSuccess);
    }
    if (_defeatContainer) {
        _defeatContainer->GetGameObject().SetActive(!isSuccess);
    }
}

void GameOverPanel::OnRegularClaimButtonClicked() {
    OnButtonClicked(_regularClaimButton.Get());
}

void GameOverPanel::OnRegularRetryButtonClicked() {
    OnButtonClicked(_regularRetryButton.Get());
}

void GameOverPanel::OnButtonClicked(Engine::Ui::Button* clicked) {
    if (!_params) {
        return;
    }
    if (clicked != nullptr) {
        clicked->SetInteractable(false);
    }
    // The roll changes only the text; the record keeps its score, which the next call still pays
    // in full.
    PlayScoreAnimation(_params->Score, 0, nullptr, 0.0f);
    ButtonClickEventInvoker();
}

void GameOverPanel::PlayScoreAnimation(int startValue, int endValue,
                                       std::function<void()> onScoreAnimationCompleted,
                                       float /*completeDelay*/) {
    // On the heap, because both lambdas use it after this function has returned.
    auto score = std::make_shared<int>(startValue);
    Engine::Handle<Engine::Ui::Text> text = _scoreText;
    Engine::Tween::To<int>([score] { return *score; },
                           [score, text](int value) {
                               *score = value;
                               if (text) {
                                   text->SetText(KiloFormatter::KiloFormat(value));
                               }
                           },
                           endValue, ScoreRollTime)
        .SetEase(Engine::Ease::OutCubic)
        .SetTimeBase(Engine::TimeBase::Real)
        .SetLink(*this)
        .OnComplete([onScoreAnimationCompleted] {
            if (onScoreAnimationCompleted) {
                onScoreAnimationCompleted();
            }
        });
}

void GameOverPanel::ButtonClickEventInvoker() {
    // Copied out, so that the event raised later fits this click even if another record has been
    // opened by then.
    const bool isSuccess = _params->IsSuccess;
    PlayMovingCoinAnimation(_params->Score, nullptr, [isSuccess] {
        (isSuccess ? NextLevelButtonClicked : RetryButtonClicked).Invoke();
    });
}

void GameOverPanel::PlayMovingCoinAnimation(int coin, std::function<void()> onFirstCoinCollected,
                                            std::function<void()> onLastCoinCollected) {
    // Payment and completion both hang on the animator's callbacks, so neither follows without
    // one.
    if (!_movingCoin) {
        return;
    }
    // The completion belongs to the open that paid, even if the panel opens again meanwhile.
    std::shared_ptr<GameOverPanelParams> params = _params;
    _movingCoin->Move(
        [coin, onFirstCoinCollected] {
            Models::PlayerData& player = Models::PlayerData::Instance();
            // The whole score is paid in one go when the first coin lands, not a share per coin.
            player.SetCurrencyAmount(AddCoins(player.CurrencyAmount(), coin));
            // On the device at once: a kill never takes back coins the player saw land.
            Plugins::JexStats::PlayerStats::SaveDirtyStats();
            if (onFirstCoinCollected) {
                onFirstCoinCollected();
            }
        },
        [params, onLastCoinCollected] {
            BrixelCoroutine::CoroutineController::DoAfterGivenTime(
                CompletionDelay,
                [params, onLastCoinCollected] {
                    // The event goes out before the record's completion runs.
                    if (onLastCoinCollected) {
                        onLastCoinCollected();
                    }
                    if (params && params->OnCompleted) {
                        params->OnCompleted();
                    }
                },
                std::nullopt, false, false);
        });
}

Engine::FieldList<GameOverPanel> GameOverPanel::Fields() {
    // GamePanelView declares no field list of its own, so PanelView's is included directly.
    return Engine::FieldList<GameOverPanel>()
        .Include(PanelView::Fields())
        .Add("_victoryContainer", &GameOverPanel::_victoryContainer)
        .Add("_defeatContainer", &GameOverPanel::_defeatContainer)
        .Add("_scoreText", &GameOverPanel::_scoreText)
        .Add("_movingCoin", &GameOverPanel::_movingCoin)
        .Add("_regularClaimButton", &GameOverPanel::_regularClaimButton)
        .Add("_regularRetryButton", &GameOverPanel::_regularRetryButton);
}

namespace {
const bool kGameOverPanelRegistered =
    Engine::ComponentRegistry::Register<GameOverPanel>("GameOverPanel");
}  // namespace

}  // namespace Game::Scripts::Views::Panels
