/*
 * Reads the move list from a JSON file and turns a record into a scene object. Load decodes the
 * records and passes them through Coverage before returning them, so later code can count on a
 * complete set. Create then builds a record's template and compares the type its Skill reports
 * with the record's.
 */
#include "match/skills/SkillCatalog.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/DataFile.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "match/skills/Skill.h"
#include "match/skills/SkillTypeName.h"

namespace Game::Scripts::Skills {

namespace {

// Coverage uses the move type as an array index, so the types must stay numbered 0 to 6 without
// gaps.
constexpr size_t MoveCount = 7;

void Fail(const std::string& message) {
    Engine::Log::Error("SkillCatalog: " + message);
}

}  // namespace

std::optional<std::vector<Models::SkillDataObject>> SkillCatalog::Load(
    std::string_view resourcePath) {
    const std::string path(resourcePath);
    std::string error;
    std::unique_ptr<const Engine::Json> document =
        Engine::DataFile::Read(path, MaxFileBytes, error);
    if (!document) {
        Fail(error);
        return std::nullopt;
    }
    const Engine::Json* list = Engine::FieldReader::IsObject(*document)
                                   ? Engine::FieldReader::Member(*document, "Skills")
                                   : nullptr;
    if (list == nullptr || !Engine::FieldReader::IsArray(*list)) {
        Fail(path + ".json: expected {\"Skills\": [...]}");
        return std::nullopt;
    }
    // The field readers work against a file of objects; the list names none.
    const Engine::Json& records = *list;
    // Moving the pointer passes on ownership without relocating the JSON, so `records` still
    // refers to the same node.
    Engine::Template source(path, std::move(document));
    Engine::FieldReader reader(source);
    std::vector<Models::SkillDataObject> skills;
    if (!reader.ReadPart(records, "Skills", skills)) {
        Fail(path + ".json: " + reader.Error());
        return std::nullopt;
    }
    if (std::string fault = Coverage(skills); !fault.empty()) {
        Fail(path + ".json: " + fault);
        return std::nullopt;
    }
    return skills;
}

Skill* SkillCatalog::Create(const Models::SkillDataObject& record, Engine::Transform* parent) {
    // The local shared_ptr keeps the template alive while it is being instantiated.
    std::shared_ptr<const Engine::Template> prefab = record.Skill.Get();
    Engine::GameObject* object = prefab ? Engine::Assets::Instantiate(*prefab, parent) : nullptr;
    if (object == nullptr) {
        Fail("move " + SkillTypeName(record.Type) + ": template \"" + record.Skill.Path() +
             "\" cannot be created");
        return nullptr;
    }
    auto* skill = object->GetComponent<Skill>();
    if (skill == nullptr || skill->SkillType() != record.Type) {
        Fail("move " + SkillTypeName(record.Type) + ": template \"" + record.Skill.Path() +
             (skill == nullptr ? "\" carries no Skill"
                               : "\" carries the move " + SkillTypeName(skill->SkillType())));
        // The object was already created under `parent`, so it would stay in the scene if it were
        // not destroyed here.
        object->GetScene().Destroy(*object);
        return nullptr;
    }
    return skill;
}

std::string SkillCatalog::Coverage(const std::vector<Models::SkillDataObject>& records) {
    std::array<int, MoveCount> seen{};
    for (const Models::SkillDataObject& record : records) {
        // A negative type wraps to a huge index, so the single comparison below rejects values on
        // either side of 0 to 6.
        const auto index = static_cast<size_t>(record.Type);
        if (index >= MoveCount) {
            return "a record has no move type";
        }
        if (++seen[index] > 1) {
            return "move " + SkillTypeName(record.Type) + " is listed twice";
        }
    }
    // Duplicates have already returned, so a count of 0 is the only fault left: six distinct
    // records leave exactly one.
    for (size_t i = 0; i < MoveCount; ++i) {
        if (seen[i] == 0) {
            return "move " + SkillTypeName(static_cast<Models::SkillType>(i)) + " is missing";
        }
    }
    return {};
}

}  // namespace Game::Scripts::Skills
