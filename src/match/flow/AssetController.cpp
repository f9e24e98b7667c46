/*
 * Checks that the configured move list holds each move exactly once, and reports the first problem
 * as text. One pass counts the records by type, and a second looks for counts left at zero.
 */
#include "match/flow/AssetController.h"

#include <array>

#include "engine/assets/FieldCodec.h"
#include "match/skills/SkillTypeName.h"

namespace Game::Scripts::Controllers {

namespace {
// The move types must be numbered 0 to 6, since their values index the count array.
constexpr size_t MoveCount = 7;
}  // namespace

std::string AssetController::Fault() const {
    std::array<int, MoveCount> seen{};
    for (const Models::SkillDataObject& record : _skills) {
        const auto index = static_cast<size_t>(record.Type);
        // The cast to an unsigned type turns a negative value into a huge one, so this one test
        // catches both ends before the array is indexed.
        if (index >= MoveCount) {
            return "a move record has no move type";
        }
        if (++seen[index] > 1) {
            return "move " + Skills::SkillTypeName(record.Type) + " is listed twice";
        }
    }
    // Run after the duplicates check, so each count here is 0 or 1.
    for (size_t i = 0; i < MoveCount; ++i) {
        if (seen[i] == 0) {
            return "move " + Skills::SkillTypeName(static_cast<Models::SkillType>(i)) +
                   " is missing";
        }
    }
    return {};
}

Engine::FieldList<AssetController> AssetController::Fields() {
    return Engine::FieldList<AssetController>().Add("_skills", &AssetController::_skills);
}

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<AssetController>("AssetController");
}  // namespace

}  // namespace Game::Scripts::Controllers
