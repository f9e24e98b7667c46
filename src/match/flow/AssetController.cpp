/*
 * Exposes the move list to the field system as "_skills" and checks it by handing it to
 * SkillCatalog::Coverage, whose text Fault returns unchanged.
 */
#include "match/flow/AssetController.h"

#include "engine/assets/FieldCodec.h"
#include "match/skills/SkillCatalog.h"

namespace Game::Scripts::Controllers {

std::string AssetController::Fault() const {
    return Skills::SkillCatalog::Coverage(_skills);
}

Engine::FieldList<AssetController> AssetController::Fields() {
    return Engine::FieldList<AssetController>().Add("_skills", &AssetController::_skills);
}

namespace {
const bool kAssetControllerRegistered =
    Engine::ComponentRegistry::Register<AssetController>("AssetController");
}  // namespace

}  // namespace Game::Scripts::Controllers
