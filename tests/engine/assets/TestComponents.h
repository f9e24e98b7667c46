#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetFile.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/RectTransform.h"

// Component types that only the asset tests use, registered in TestComponents.cpp.
namespace AssetsTest {

// The fixture files under data/.
std::filesystem::path DataRoot();

enum class Move { SpinMaster, PunchMachine, Chokeslam };

// A record with its own field list, references included.
struct Batch {
    float Delay = 0.0f;
    std::vector<int> Counts;
    Engine::Handle<Engine::Transform> Target;

    static Engine::FieldList<Batch> Fields();
};

// Keys and values kept in two arrays ({"m_keys": [...], "m_values": [...]}), the
// way a higher layer's dictionary is stored; readable through its own codec.
struct KeyedList {
    std::vector<std::string> keys;
    std::vector<Engine::Handle<Engine::GameObject>> values;
};

// Carries one field of every kind the engine reads.
class Fighter : public Engine::Component {
public:
    static Engine::FieldList<Fighter> Fields();

    int PlayerHealth() const { return _playerHealth; }
    void SetPlayerHealth(int health) { _playerHealth = health; }

    float CrossfadeIn = 0.0f;
    double _precise = 0.0;
    unsigned _rounds = 0;
    std::string _title;
    bool _isBot = false;
    glm::vec4 _tint{0.0f};
    glm::vec4 _glow{0.0f};
    glm::vec2 _offset{0.0f};
    glm::vec3 _mark{0.0f};
    glm::quat _turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _facing{1.0f, 0.0f, 0.0f, 0.0f};
    Move _move = Move::SpinMaster;
    std::vector<int> _levels;
    std::vector<Batch> _batches;
    Engine::Handle<Engine::GameObject> _opponent;
    Engine::Handle<Engine::Transform> _home;
    Engine::Handle<Fighter> _rival;
    Engine::Handle<Engine::RectTransform> _healthBar;
    Engine::TemplateRef _skillButtonPrefab;
    Engine::AssetFile _sprite;
    KeyedList Variations;

private:
    int _playerHealth = 0;
};

// A second type, so that references can miss the component they want.
class Marker : public Engine::Component {
public:
    static Engine::FieldList<Marker> Fields();
    std::string _label;
};

// A derived type: its list takes over the base's fields.
class Banner : public Marker {
public:
    static Engine::FieldList<Banner> Fields();
    int _height = 0;
    Engine::Handle<Marker> _sibling;
};

// A value that loads but cannot be copied: the one way a copy can fail after
// its template loaded.
struct CopyFault {};

class Faulty : public Engine::Component {
public:
    static Engine::FieldList<Faulty> Fields();
    CopyFault _fault;
};

// Changes the scene when it wakes, the way a game-flow component may.
class Unloader : public Engine::Component {
protected:
    void OnWake() override;
};

// Writes its hooks into Journal() and notes, at wake, whether what it refers to
// is already complete.
class WakeProbe : public Engine::Component {
public:
    static Engine::FieldList<WakeProbe> Fields();
    static std::vector<std::string>& Journal();

    std::string _name;
    Engine::Handle<WakeProbe> _peer;

protected:
    void OnWake() override;
    void OnEnable() override;
};

}  // namespace AssetsTest

namespace Engine {

template <>
struct EnumNames<AssetsTest::Move> {
    static constexpr EnumName<AssetsTest::Move> Names[] = {
        {AssetsTest::Move::SpinMaster, "SpinMaster"},
        {AssetsTest::Move::PunchMachine, "PunchMachine"},
        {AssetsTest::Move::Chokeslam, "Chokeslam"}};
};

template <>
struct FieldCodec<AssetsTest::CopyFault> {
    static bool Read(const Json&, AssetsTest::CopyFault&, FieldReader& reader) {
        return reader.Checking() || reader.Fail("cannot be copied");
    }
};

template <>
struct FieldCodec<AssetsTest::KeyedList> {
    static bool Read(const Json& json, AssetsTest::KeyedList& out, FieldReader& reader);
};

}  // namespace Engine
