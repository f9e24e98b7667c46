#pragma once

#include <string>
#include <vector>

#include "foundation/utils/SingletonBehaviour.h"
#include "screens/models/SkillDataObject.h"

namespace Engine {
template <class Owner>
class FieldList;
}  // namespace Engine

namespace Game::Scripts::Controllers {

// The moves that the game knows, one record per move; every level creates one
// move object per record and the action bar is built from the same list.
class AssetController : public BrixelUtils::SingletonBehaviour<AssetController> {
public:
    static Engine::FieldList<AssetController> Fields();

    const std::vector<Models::SkillDataObject>& Skills() const { return _skills; }
    // Why the list cannot serve a fight (the bot may pick any of the seven
    // moves, so each must be there exactly once); empty when it can.
    std::string Fault() const;

protected:
    void OnAwake() override {}

private:
    std::vector<Models::SkillDataObject> _skills;
};

}  // namespace Game::Scripts::Controllers
