/*
 * Supplies the components that the asset tests load from files. Each field list ties a name in the
 * file to a member, and the registration constant makes the types available by name during static
 * initialisation. Probes write their wake and enable calls to a shared journal, which the tests
 * read and clear. The codec at the end reads a list stored as two parallel arrays.
 */
#include "engine/assets/FieldCodec.h"


#include "engine/core/Scene.h"

#include "engine/assets/TestComponents.h"

namespace AssetsTest {

// The path is fixed at compile time, so the source tree must still be there when the tests run.
std::filesystem::path DataRoot() {
    return std::filesystem::path(__FILE__).parent_path() /
           "data";
}

Engine::FieldList<Batch> Batch::Fields() {
    return Engine::FieldList<Batch>()
        .Add("Delay", &Batch::Delay)
        .Add("Counts", &Batch::Counts)
        .Add("Target", &Batch::Target);
}

Engine::FieldList<Fighter> Fighter::Fields() {
    return Engine::FieldList<Fighter>()
        .Add("_playerHealth", &Fighter::_playerHealth)
        .Add("CrossfadeIn", &Fighter::CrossfadeIn)
        .Add("_precise", &Fighter::_precise)
        .Add("_rounds", &Fighter::_rounds)
        .Add("_title", &Fighter::_title)
        .Add("_isBot", &Fighter::_isBot)
        .Add("_tint", &Fighter::_tint)
        .Add("_glow", &Fighter::_glow)
        .Add("_offset", &Fighter::_offset)
        .Add("_mark", &Fighter::_mark)
        .Add("_turn", &Fighter::_turn)
        .Add("_facing", &Fighter::_facing)
        .Add("_move", &Fighter::_move)
        .Add("_levels", &Fighter::_levels)
        .Add("_batches", &Fighter::_batches)
        .Add("_opponent", &Fighter::_opponent)
        .Add("_home", &Fighter::_home)
        .Add("_rival", &Fighter::_rival)
        .Add("_healthBar", &Fighter::_healthBar)
        .Add("_skillButtonPrefab", &Fighter::_skillButtonPrefab)
        .Add("_sprite", &Fighter::_sprite)
        .Add("Variations", &Fighter::Variations);
}

Engine::FieldList<Marker> Marker::Fields() {
    return Engine::FieldList<Marker>().Add("_label", &Marker::_label);
}

// A base's fields are not picked up by themselves: without the Include, "_label" would be an
// unknown field on a Banner.
Engine::FieldList<Banner> Banner::Fields() {
    return Engine::FieldList<Banner>()
        .Include(Marker::Fields())
        .Add("_height", &Banner::_height)
        .Add("_sibling", &Banner::_sibling);
}

Engine::FieldList<Faulty> Faulty::Fields() {
    return Engine::FieldList<Faulty>().Add("_fault", &Faulty::_fault);
}

Engine::FieldList<WakeProbe> WakeProbe::Fields() {
    return Engine::FieldList<WakeProbe>()
        .Add("_name", &WakeProbe::_name)
        .Add("_peer", &WakeProbe::_peer);
}

// Runs while a scene is still being loaded, so roots that have not woken yet can vanish under the
// loader.
void Unloader::OnWake() {
    GetGameObject().GetScene().UnloadNonPersistent();
}

std::vector<std::string>& WakeProbe::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Reads the peer's name during the wake, so "root:wake peer=child" appears only if the child's
// fields were set before the root woke.
void WakeProbe::OnWake() {
    std::string note = _name + ":wake";
    if (_peer) {
        note += " peer=" + _peer->_name;
    }
    Journal().push_back(note);
}

void WakeProbe::OnEnable() {
    Journal().push_back(_name + ":enable");
}

namespace {
// The chain stops at the first registration that returns false, which leaves the types after it
// unregistered.
const bool kTestComponentsRegistered =
    Engine::ComponentRegistry::Register<Fighter>("Test.Fighter") &&
    Engine::ComponentRegistry::Register<Marker>("Test.Marker") &&
    Engine::ComponentRegistry::Register<Banner>("Test.Banner") &&
    Engine::ComponentRegistry::Register<Faulty>("Test.Faulty") &&
    Engine::ComponentRegistry::Register<Unloader>("Test.Unloader") &&
    Engine::ComponentRegistry::Register<WakeProbe>("Test.WakeProbe");
}  // namespace

}  // namespace AssetsTest

namespace Engine {

bool FieldCodec<AssetsTest::KeyedList>::Read(const Json& json, AssetsTest::KeyedList& out,
                                             FieldReader& reader) {
    const Json* keys = FieldReader::Member(json, "m_keys");
    const Json* values = FieldReader::Member(json, "m_values");
    if (keys == nullptr || values == nullptr) {
        return reader.Fail("expected {\"m_keys\": [...], \"m_values\": [...]}");
    }
    // Both arrays are read into a local list and moved out at the end, so a failure leaves the
    // caller's value untouched.
    AssetsTest::KeyedList list;
    if (!reader.ReadPart(*keys, "m_keys", list.keys) ||
        !reader.ReadPart(*values, "m_values", list.values)) {
        return false;
    }
    // keys[i] belongs to values[i], so one key with no values is an error and not a shorter list.
    if (list.keys.size() != list.values.size()) {
        return reader.Fail("m_keys and m_values differ in length");
    }
    out = std::move(list);
    return true;
}

}  // namespace Engine
