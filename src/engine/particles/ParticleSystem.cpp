/*
 * Runs a particle system's playback and simulation on the CPU. Play seeds the generator and starts
 * a cycle; each update then ages, moves and removes the live particles, emits those that fell due
 * within the frame, moves the newborn by the time they have already lived, and checks whether the
 * system is finished. Emission hands each particle its age at the end of the frame, so births are
 * spread inside a frame instead of bunched at its edge. The public calls walk the object hierarchy
 * and apply a per-system step to each system found.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/random/Random.h"
#include "engine/core/EnabledList.h"

namespace Engine {

namespace {

const bool kParticleSystemRegistered =
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
// World space, along -Y; Simulate scales it by _gravityModifier and turns it into local space when
// needed.
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
// Below this a cycle would loop without end within one frame.
constexpr double kMinDuration = 0.05;
// Cycles one frame may run through, however short the duration.
constexpr int kMaxCyclesPerFrame = 64;
// Particles owed by the rate count once they are due within this fraction of
// one: frame steps are floats, and summing them must not lose a due particle.
constexpr double kDueTolerance = 1e-4;
constexpr float kMaxConeAngle = 89.0f;

// The comparison is written so that a zero, negative or NaN duration also yields the minimum.
double CycleLength(float duration) {
    return duration > kMinDuration ? static_cast<double>(duration) : kMinDuration;
}

// Used with the frame step for older particles and with the particle's own age for newborn ones.
void Advance(Particle& particle, float seconds, const glm::vec3& gravity) {
    // Exact for a constant pull, so the path does not depend on the frame steps.
    particle.position += particle.velocity * seconds + 0.5f * gravity * seconds * seconds;
    // Velocity changes after position, because the formula above needs the velocity at the start
    // of the step. From rest under -9.81, one step of 1 s and two of 0.5 s both end at -4.905.
    particle.velocity += gravity * seconds;
    particle.rotation += particle.angularVelocity * seconds;
}

}  // namespace

// Lists the settings only; playback state such as _state, _time, _rateCarry and the particles is
// left out.
FieldList<ParticleSystem> ParticleSystem::Fields() {
    return FieldList<ParticleSystem>()
        .Add("_duration", &ParticleSystem::_duration)
        .Add("_looping", &ParticleSystem::_looping)
        .Add("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Add("_startLifetime", &ParticleSystem::_startLifetime)
        .Add("_startSpeed", &ParticleSystem::_startSpeed)
        .Add("_startSize", &ParticleSystem::_startSize)
        .Add("_startColor", &ParticleSystem::_startColor)
        .Add("_gravityModifier", &ParticleSystem::_gravityModifier)
        .Add("_simulationSpace", &ParticleSystem::_simulationSpace)
        .Add("_maxParticles", &ParticleSystem::_maxParticles)
        .Add("_rateOverTime", &ParticleSystem::_rateOverTime)
        .Add("_bursts", &ParticleSystem::_bursts)
        .Add("_shape", &ParticleSystem::_shape)
        .Add("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Add("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
        .Add("_startRotation", &ParticleSystem::_startRotation)
        .Add("_rotationSpeed", &ParticleSystem::_rotationSpeed)
        .Add("_blend", &ParticleSystem::_blend)
        .Add("_stopAction", &ParticleSystem::_stopAction)
        .Add("_useAutoRandomSeed", &ParticleSystem::_useAutoRandomSeed)
        .Add("_randomSeed", &ParticleSystem::_randomSeed);
}

// With children, this visits every system on this object and below it, parents first; without,
// just this one system, even if its object holds others. The const_cast lets the const IsAlive
// share the walk with Play, Stop and Clear.
template <class F>
void ParticleSystem::ForEachInHierarchy(F&& visit, bool withChildren) const {
    // A lambda cannot name itself, so it receives itself as `self` in order to recurse.
    auto walk = [&visit](const Transform& node, auto& self) -> void {
        for (ParticleSystem* system : node.GetGameObject().GetComponents<ParticleSystem>()) {
            visit(*system);
        }
        for (const Transform* child : node.Children()) {
            self(*child, self);
        }
    };
    if (withChildren) {
        walk(GetTransform(), walk);
    } else {
        visit(const_cast<ParticleSystem&>(*this));
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInHierarchy([](ParticleSystem& system) { system.PlaySelf(); }, withChildren);
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEachInHierarchy([behavior](ParticleSystem& system) { system.StopSelf(behavior); },
                       withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachInHierarchy([](ParticleSystem& system) { system.ClearSelf(); }, withChildren);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForEachInHierarchy([&alive](const ParticleSystem& system) { alive |= system.IsAliveSelf(); },
                       withChildren);
    return alive;
}

bool ParticleSystem::IsEmitting() const {
    // A non-looping system past its cycle is still Playing but no longer emits.
    return _state == State::Playing && (_looping || _time < CycleLength(_duration));
}

// A negative setting counts as 0, which emits nothing.
int ParticleSystem::MaxParticles() const {
    return std::clamp(_maxParticles, 0, MaxParticlesLimit);
}

glm::mat4 ParticleSystem::SimulationToWorld() const {
    return _simulationSpace == SimulationSpace::Local ? GetTransform().LocalToWorldMatrix()
                                                      : glm::mat4(1.0f);
}

// Takes effect at the next play from Stopped, since PlaySelf seeds the generator only then.
void ParticleSystem::SetRandomSeed(uint32_t seed) {
    _randomSeed = seed;
    _useAutoRandomSeed = false;
}

const std::vector<ParticleSystem*>& ParticleSystem::Enabled(const Scene& scene) {
    return EnabledList<ParticleSystem>::In(scene);
}

// Playback state and particles are kept, so if the system is still Playing when enabled again,
// PlaySelf returns early and the cycle goes on.
void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Remove(*this);
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Add(*this);
    if (_playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnUpdate() {
    // Stopping is simulated too, so that the remaining particles can live out their time.
    if (_state != State::Stopped) {
        Simulate(Time::DeltaTime());
    }
}

void ParticleSystem::PlaySelf() {
    if (_state == State::Playing) {
        return;
    }
    // A restart while Stopping keeps the live particles and continues the random sequence; only a
    // start from Stopped reseeds.
    if (_state == State::Stopped) {
        uint32_t seed =
            _useAutoRandomSeed
                ? static_cast<uint32_t>(Random::Range(0, std::numeric_limits<int>::max()))
                : _randomSeed;
        _random.seed(seed);
    }
    _state = State::Playing;
    _time = 0.0;
    _rateCarry = 0.0;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    if (_state == State::Playing) {
        _state = State::Stopping;
    }
    if (behavior == StopBehavior::StopEmittingAndClear) {
        _particles.clear();
    }
    FinishIfDone();
}

void ParticleSystem::ClearSelf() {
    _particles.clear();
    // An emitting system carries on after a clear; one that was only waiting for its last
    // particles finishes here.
    FinishIfDone();
}

bool ParticleSystem::IsAliveSelf() const {
    return IsEmitting() || !_particles.empty();
}

void ParticleSystem::FinishIfDone() {
    if (_state == State::Stopped || IsEmitting() || !_particles.empty()) {
        return;
    }
    // Set before the action runs, so that a nested call returns at the test above and the action
    // runs once per play.
    _state = State::Stopped;
    switch (_stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            GetGameObject().SetActive(false);
            break;
        case StopAction::Destroy:
            GetGameObject().GetScene().Destroy(GetGameObject());
            break;
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    float dt = deltaTime > 0.0f ? deltaTime : 0.0f;
    glm::vec3 gravity = kGravity * _gravityModifier;
    if (_simulationSpace == SimulationSpace::Local) {
        // Local particles turn with the object, so the inverse rotation keeps their pull pointing
        // down in the world.
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    }

    // The dead are replaced by the last live one, so the pass stays one sweep.
    Particle* particles = _particles.data();
    size_t live = _particles.size();
    for (size_t i = 0; i < live;) {
        Particle& particle = particles[i];
        particle.age += dt;
        // Written as a negated test so that a NaN age or lifetime also counts as dead. The index
        // stays put after the swap, because the particle moved here has not been aged yet.
        if (!(particle.age < particle.lifetime)) {
            particle = particles[--live];
            continue;
        }
        Advance(particle, dt, gravity);
        UpdateAppearance(particle);
        ++i;
    }
    _particles.resize(live);

    // Emission appends, so everything from this index on is newborn. It may also reallocate the
    // vector, so the `particles` pointer must not be used from here on.
    size_t firstNew = _particles.size();
    if (IsEmitting()) {
        double cycle = CycleLength(_duration);
        double remaining = dt;
        // Each pass covers the part of the frame inside one cycle. With a cycle of 1, _time 0.9
        // and a frame of 0.25, the first emits [0.9, 1) with 0.15 left over, the second [0, 0.15).
        // Time left after the last permitted pass is dropped.
        for (int cycles = 0; cycles < kMaxCyclesPerFrame; ++cycles) {
            double step = std::min(remaining, cycle - _time);
            // Landing exactly on `cycle` keeps rounding from leaving _time just short of the end,
            // where the wrap below would be missed.
            double end = step == cycle - _time ? cycle : _time + step;
            EmitBetween(_time, end, remaining - step);
            _time = end;
            remaining -= step;
            if (_time < cycle || !_looping) {
                break;
            }
            _time = 0.0;
            if (remaining <= 0.0) {
                break;
            }
        }
    }
    for (size_t i = firstNew; i < _particles.size(); ++i) {
        Advance(_particles[i], _particles[i].age, gravity);
        UpdateAppearance(_particles[i]);
    }
    // Comes last because the stop action may disable or destroy the object.
    FinishIfDone();
}

void ParticleSystem::EmitBetween(double from, double to, double after) {
    for (const ParticleBurst& burst : _bursts) {
        // The half-open range fires a burst on a frame boundary once; a burst timed at or past the
        // cycle's end does not fire.
        if (burst.time >= from && burst.time < to) {
            EmitAt(burst.count, to - burst.time + after);
        }
    }
    if (!(_rateOverTime > 0.0f) || to <= from) {
        return;
    }
    double rate = _rateOverTime;
    double owed = _rateCarry + rate * (to - from);
    double whole = std::floor(owed + kDueTolerance);
    // Counted after the bursts, which take their room first. It goes negative if the limit was
    // lowered below the live count, hence the max with 0.
    double room = static_cast<double>(MaxParticles()) - static_cast<double>(_particles.size());
    auto count = static_cast<int>(std::clamp(whole, 0.0, std::max(room, 0.0)));
    for (int j = 1; j <= count; ++j) {
        // The j-th particle owed was due when the carry reached j.
        double due = from + (static_cast<double>(j) - _rateCarry) / rate;
        EmitAt(1, std::max(0.0, to - due) + after);
    }
    // When the system is full the debt is dropped, otherwise it would burst out as soon as room
    // appeared. The carry may be slightly negative after a particle let through by the tolerance.
    _rateCarry = whole > room ? 0.0 : owed - whole;
}

// The order of the draws below is part of what a fixed seed reproduces; reordering them changes
// the particles.
void ParticleSystem::EmitAt(int count, double age) {
    int room = MaxParticles() - static_cast<int>(_particles.size());
    count = std::clamp(count, 0, std::max(room, 0));
    const Transform& transform = GetTransform();
    for (int n = 0; n < count; ++n) {
        Particle particle;
        particle.lifetime = Draw(_startLifetime);
        float speed = Draw(_startSpeed);
        particle.startSize = Draw(_startSize);
        particle.startColor = _startColor;

        glm::vec3 position(0.0f);
        glm::vec3 direction(0.0f, 0.0f, 1.0f);
        switch (_shape.type) {
            case ParticleShapeType::Point:
                break;
            case ParticleShapeType::Sphere: {
                float z = 2.0f * Draw01() - 1.0f;
                float phi = 2.0f * std::numbers::pi_v<float> * Draw01();
                float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = glm::vec3(ring * std::cos(phi), ring * std::sin(phi), z);
                // The cube root spreads starts evenly through the volume: a draw of 0.125 gives
                // half the radius, which encloses an eighth of it.
                position = direction * (_shape.radius * std::cbrt(Draw01()));
                break;
            }
            case ParticleShapeType::Cone: {
                // The square root spreads starts evenly over the disc: a draw of 0.25 gives half
                // the radius, which encloses a quarter of the area.
                float reach = std::sqrt(Draw01());
                float theta = 2.0f * std::numbers::pi_v<float> * Draw01();
                glm::vec2 disc(reach * std::cos(theta), reach * std::sin(theta));
                float spread =
                    std::tan(glm::radians(std::clamp(_shape.angle, 0.0f, kMaxConeAngle)));
                position = glm::vec3(disc * _shape.radius, 0.0f);
                // The tilt grows with the distance from the axis: at 45 degrees the rim leans 45,
                // halfway out about 26.6.
                direction = glm::normalize(glm::vec3(disc * spread, 1.0f));
                break;
            }
        }
        if (_simulationSpace == SimulationSpace::World) {
            position = transform.TransformPoint(position);
            // Only rotated, so the object's scale does not alter the speed.
            direction = transform.Rotation() * direction;
        }
        particle.position = position;
        particle.velocity = direction * speed;
        particle.rotation = glm::radians(DrawIfRanged(_startRotation));
        particle.angularVelocity = glm::radians(DrawIfRanged(_rotationSpeed));
        particle.age = static_cast<float>(age);
        // Drawn all the same, so that what follows does not depend on who died.
        if (particle.age < particle.lifetime) {
            _particles.push_back(particle);
        }
    }
}

// Works from the start values each time, so the multipliers do not pile up over frames.
void ParticleSystem::UpdateAppearance(Particle& particle) const {
    float life = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
    particle.color = _colorOverLifetime.Empty()
                         ? particle.startColor
                         : particle.startColor * _colorOverLifetime.Evaluate(life);
    particle.size = particle.startSize * _sizeOverLifetime.Evaluate(life);
}

float ParticleSystem::Draw(const FloatRange& range) {
    return range.min + (range.max - range.min) * Draw01();
}

float ParticleSystem::DrawIfRanged(const FloatRange& range) {
    return range.min == range.max ? range.min : Draw(range);
}

// Both 0 and 1 can come out. The division is done in double because a float cannot hold every
// 32-bit value.
float ParticleSystem::Draw01() {
    return static_cast<float>(static_cast<double>(_random()) /
                              static_cast<double>(std::mt19937::max()));
}

}  // namespace Engine
