/*
 * Looks at the scene once per call and turns what is shown into at most one pointer tap. Act tries
 * the game-over panel, then the action bar, then the gauge, and stops at the first that taps. Each
 * tap goes through Tap, which starts a cooldown during which Act looks at nothing. One random
 * generator serves both the choice of aim and the choice of move, so the order of calls affects
 * what a seed produces.
 */
#include "app/game/ScriptedPlayer.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/UiInput.h"
#include "match/behaviours/PowerBarBehaviour.h"
#include "match/controllers/InputController.h"
#include "screens/elements/ActionBar.h"
#include "screens/elements/SkillButton.h"
#include "screens/panels/GameOverPanel.h"

namespace BrixelFight {

using Game::Scripts::Behaviours::PowerBarBehaviour;
using Game::Scripts::Controllers::InputController;
using Game::Scripts::Views::Elements::ActionBar;
using Game::Scripts::Views::Elements::SkillButton;
using Game::Scripts::Views::Panels::GameOverPanel;

namespace {

// Every component of type T on the objects below `root` (and on it) that are
// active in the hierarchy, in hierarchy order.
template <class T>
std::vector<T*> ShownBelow(const Engine::GameObject& root) {
    std::vector<T*> found;
    // An inactive or dying object ends the walk for its whole subtree. The lambda is held in a
    // std::function so that it can call itself.
    std::function<void(const Engine::Transform&)> visit = [&](const Engine::Transform& node) {
        Engine::GameObject& object = node.GetGameObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyPending()) {
            return;
        }
        for (T* component : object.GetComponents<T>()) {
            found.push_back(component);
        }
        for (const Engine::Transform* child : node.Children()) {
            visit(*child);
        }
    };
    visit(root.GetTransform());
    return found;
}

// A pressable button: shown, interactable and laid out with some size.
bool IsPressable(const Engine::Ui::Button* button) {
    if (button == nullptr || !button->IsActiveAndEnabled() || !button->Interactable()) {
        return false;
    }
    const Engine::RectTransform* rect = button->GetGameObject().GetRectTransform();
    if (rect == nullptr) {
        return false;
    }
    // An element not yet laid out can have no size, and its middle would then be no useful place
    // to tap.
    const glm::vec2 size = Engine::Ui::Layout::ScreenRect(*rect).size;
    return size.x > 0.0f && size.y > 0.0f;
}

// The rect transform is used unchecked, so callers first pass the object's button through
// IsPressable.
glm::vec2 Middle(const Engine::Component& component) {
    return Engine::Ui::Layout::ScreenRect(*component.GetGameObject().GetRectTransform()).Center();
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(std::optional<uint32_t> seed, double winRate)
    : _random(seed ? *seed : std::random_device{}()), _winRate(winRate) {}

void ScriptedPlayer::BeginLevel() {
    // The draw lies in [0, 1), so a win rate of 0 never aims to win and a rate of 1 always does.
    _aimsToWin = std::uniform_real_distribution<double>(0.0, 1.0)(_random) < _winRate;
    _swing.reset();
}

void ScriptedPlayer::Act(Engine::Runtime& runtime) {
    // After a tap sets the cooldown to 6, the next six calls only count down and the seventh looks
    // again. Neither the bar's frame count nor the swing advances meanwhile.
    if (_cooldown > 0) {
        --_cooldown;
        return;
    }
    if (PressGameOverButton(runtime) || PickMove(runtime)) {
        return;
    }
    TimeGauge(runtime);
}

bool ScriptedPlayer::PressGameOverButton(Engine::Runtime& runtime) {
    const GameOverPanel* panel = _panel.Find(runtime.GetScene());
    if (panel == nullptr || !panel->Record()) {
        return false;
    }
    for (const Engine::Ui::Button* button :
         ShownBelow<Engine::Ui::Button>(panel->GetGameObject())) {
        if (IsPressable(button)) {
            Tap(runtime, Middle(*button));
            ++_panelTaps;
            return true;
        }
    }
    return false;
}

// Returning false while the reaction time runs lets Act go on to the gauge in the same frame. The
// 19 first looks at a shown bar only count, and the 20th taps.
bool ScriptedPlayer::PickMove(Engine::Runtime& runtime) {
    const ActionBar* bar = _bar.Find(runtime.GetScene());
    if (bar == nullptr) {
        return false;
    }
    std::vector<const SkillButton*> shown;
    for (const SkillButton* button : ShownBelow<SkillButton>(bar->GetGameObject())) {
        if (IsPressable(button->GetGameObject().GetComponent<Engine::Ui::Button>())) {
            shown.push_back(button);
        }
    }
    if (shown.empty()) {
        _barFrames = 0;
        return false;
    }
    if (++_barFrames < ReactionFrames) {
        return false;
    }
    _barFrames = 0;
    // Both bounds are inclusive, hence the minus one; the empty check above keeps it from wrapping
    // around.
    const size_t pick = std::uniform_int_distribution<size_t>(0, shown.size() - 1)(_random);
    Tap(runtime, Middle(*shown[pick]));
    ++_moveTaps;
    return true;
}

bool ScriptedPlayer::TimeGauge(Engine::Runtime& runtime) {
    PowerBarBehaviour* gauge = _gauge.Find(runtime.GetScene());
    // A gauge that cannot move ends the swing, so extremes seen in one swing do not carry over to
    // the next.
    if (gauge == nullptr || !gauge->CanMove()) {
        _swing.reset();
        return false;
    }
    if (!WantsToStop(*gauge)) {
        return false;
    }
    // When no point is found the swing is kept, and the next call can try again with what it has
    // learned.
    const std::optional<glm::vec2> point = CatcherPoint(runtime.GetScene());
    if (!point) {
        return false;
    }
    Tap(runtime, *point);
    ++_gaugeTaps;
    _swing.reset();
    return true;
}

// Works in two stages: first it learns where the aim lies, then it waits for the value to return
// there. Aiming to win, the values 10, 40, 80, 100, 90 mark 100 as the highest once 90 turns away,
// and that frame still answers false. The first value only starts the swing and is not counted in
// its frames.
bool ScriptedPlayer::WantsToStop(const PowerBarBehaviour& gauge) {
    const int value = gauge.GetValue();
    if (!_swing) {
        _swing = Swing{.highest = value, .lowest = value, .previous = value};
        return false;
    }
    Swing& swing = *_swing;
    ++swing.frames;
    // The value is highest on the centre line and lowest at the edges. Heading for
    // the aim and then turning away from it has passed it, and the extreme seen
    // then marks it; a swing that starts by turning away tells nothing yet.
    const int towardsAim = _aimsToWin ? value - swing.previous : swing.previous - value;
    if (!swing.passedAim) {
        swing.highest = std::max(swing.highest, value);
        swing.lowest = std::min(swing.lowest, value);
        if (towardsAim > 0) {
            swing.heading = true;
        } else if (towardsAim < 0 && swing.heading) {
            swing.passedAim = true;
        }
        swing.previous = value;
        return swing.frames >= MaxAimFrames;
    }
    // The extreme on the aim's side is now fixed; only the opposite one may still widen, which can
    // enlarge the slack.
    swing.highest = std::max(swing.highest, _aimsToWin ? swing.highest : value);
    swing.lowest = std::min(swing.lowest, _aimsToWin ? value : swing.lowest);
    // With extremes of 100 and 10 the slack is 90 / 8 = 11, so a winning aim accepts 89 and above
    // and a losing one 21 and below. At least 1 is allowed for narrow ranges, since the value may
    // jump over the exact extreme between two frames.
    const int slack = std::max(1, (swing.highest - swing.lowest) / 8);
    const bool atAim = _aimsToWin ? value >= swing.highest - slack : value <= swing.lowest + slack;
    return atAim || swing.frames >= MaxAimFrames;
}

std::optional<glm::vec2> ScriptedPlayer::CatcherPoint(const Engine::Scene& scene) {
    const InputController* input = _input.Find(scene);
    if (input == nullptr) {
        return std::nullopt;
    }
    const Engine::Platform& platform = Engine::Platform::Current();
    const auto width = static_cast<float>(platform.ScreenWidth());
    const auto height = static_cast<float>(platform.ScreenHeight());
    const Engine::Transform& catcher = input->GetTransform();
    // From the middle of the screen outwards, where a thumb taps first.
    constexpr int kMiddle = CatcherProbeRows / 2;
    // With 16 probe rows the middle is row 8, and the search widens to 7 and 9, then 6 and 10, out
    // to 0 and 16.
    for (int offset = 0; offset <= kMiddle; ++offset) {
        for (const int row : {kMiddle - offset, kMiddle + offset}) {
            if (offset == 0 && row != kMiddle - offset) {
                continue;
            }
            for (int column = 0; column <= CatcherProbeColumns; ++column) {
                const glm::vec2 point{width * static_cast<float>(column) / CatcherProbeColumns,
                                      height * static_cast<float>(row) / CatcherProbeRows};
                const Engine::Ui::Graphic* hit = Engine::Ui::Raycaster::Raycast(scene, point);
                // A point counts only if the graphic hit there belongs to the catcher; where
                // something else is hit, the tap would not reach it.
                if (hit != nullptr && hit->GetTransform().IsChildOf(catcher)) {
                    return point;
                }
            }
        }
    }
    return std::nullopt;
}

void ScriptedPlayer::Tap(Engine::Runtime& runtime, glm::vec2 position) {
    Engine::Ui::UiInput& input = runtime.Ui();
    // Press and release share one position and one call, so the pointer is never left down between
    // frames.
    input.PointerDown(0, position);
    input.PointerUp(0, position);
    _cooldown = FramesBetweenTaps;
}

}  // namespace BrixelFight
