#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/models/SkillDataObject.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Game::Scripts::Skills {

class Skill;

// The moves as asset data: a file {"Skills": [SkillDataObject, ...]} that
// lists each of the seven moves exactly once, and the creation of a move's
// scene object from its record.
class SkillCatalog {
public:
    static constexpr size_t MaxFileBytes = 64 * 1024;
    static constexpr const char* DefaultResourcePath = "Skills/Skills";

    // The records in file order; empty with one error line when the file cannot
    // be read or a move is missing or listed twice.
    static std::optional<std::vector<Models::SkillDataObject>> Load(
        std::string_view resourcePath = DefaultResourcePath);

    // Why the records do not hold each of the seven moves exactly once (the bot
    // may pick any of them); empty when they do.
    static std::string Coverage(const std::vector<Models::SkillDataObject>& records);

    // The record's template created under `parent`; empty with one error line
    // (and nothing left in the scene) when its object carries no Skill or a
    // Skill of another type than the record says.
    static Skill* Create(const Models::SkillDataObject& record, Engine::Transform* parent);
};

}  // namespace Game::Scripts::Skills
