#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "screens/models/CoinBarPos.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Plugins::JexStats {
class BaseStat;
}  // namespace Plugins::JexStats

namespace Game::Scripts::Views::Elements {

// The coin counter: follows the stat "CurrencyAmount" with a rolling number,
// shakes when a purchase could not be paid, and can slide aside.
class CurrencyElement : public Engine::Component {
public:
    static Engine::FieldList<CurrencyElement> Fields();

    static constexpr float RollTime = 1.0f;
    static constexpr float SlideDistance = 300.0f;
    static constexpr float SlideTime = 0.75f;

    void OnCoinChanged();
    void UpdateCoin();
    void ShakeElement();
    void TweenLeftCoinView();
    void TweenRightCoinView();

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void Slide(Models::CoinBarPos position, float distance, Engine::Ease ease,
               Engine::Handle<Engine::RectTransform> restingPlace);
    void ShowAmount(int amount);

    Engine::Handle<Engine::Ui::Text> _currencyText;
    Engine::Handle<Engine::RectTransform> _coinContainer;
    Engine::Handle<Engine::RectTransform> _tweenLeftParent;
    Engine::Handle<Engine::RectTransform> _tweenRightParent;
    Models::CoinBarPos _coinBarPos = Models::CoinBarPos::None;
    int _currentCoin = 0;
    // The stat subscribed to, so that the same one is left on destruction.
    std::shared_ptr<Plugins::JexStats::BaseStat> _currencyStat;
};

}  // namespace Game::Scripts::Views::Elements
