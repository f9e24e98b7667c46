#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/EnumNames.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Component.h"
#include "engine/particles/FloatRange.h"
#include "engine/particles/Gradient.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleBurst.h"
#include "engine/particles/ParticleCurve.h"
#include "engine/particles/ParticleShape.h"

namespace Engine {

class Scene;

// Emits and simulates particles on the CPU in its frame update (game time), so
// that a headless run and the renderer see the same particles. Each play of a
// cycle of `_duration` seconds emits `_rateOverTime` particles a second plus
// its bursts; a looping system starts the next cycle at once. Stopping ends
// the emission and lets live particles finish; clearing removes them.
//
// Play, Stop, Clear and IsAlive act on the systems of the child objects too
// unless told otherwise, so an effect made of several systems acts as one.
class ParticleSystem : public Component {
public:
    enum class SimulationSpace { Local, World };
    // What the system does to its object once it has stopped and its last
    // particle has died: an effect object can remove itself.
    enum class StopAction { None, Disable, Destroy };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    // How the particles lay over what is behind them: blended by their alpha
    // (confetti, smoke) or added to it (sparks, glows).
    enum class BlendMode { Alpha, Additive };

    // No system holds more, whatever its data asks for.
    static constexpr int MaxParticlesLimit = 100000;

    static FieldList<ParticleSystem> Fields();

    // The enabled systems of active objects in that scene, in the order
    // they were enabled: drawing reads these instead of walking the scene.
    static const std::vector<ParticleSystem*>& Enabled(const Scene& scene);

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    // Playing: started and not yet finished (a non-looping system past its
    // duration plays on until its last particle dies). Stopped: not playing
    // and no particle left.
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsEmitting() const;
    bool IsStopped() const { return _state == State::Stopped; }
    // Live particles, or more to come.
    bool IsAlive(bool withChildren = true) const;

    // Seconds into the current cycle.
    float PlaybackTime() const { return static_cast<float>(_time); }
    size_t ParticleCount() const { return _particles.size(); }
    // In the simulation space: the system's local space or the world.
    std::span<const Particle> Particles() const { return _particles; }
    // From the simulation space to the world, for drawing.
    glm::mat4 SimulationToWorld() const;

    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    const FloatRange& StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(const FloatRange& seconds) { _startLifetime = seconds; }
    const FloatRange& StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(const FloatRange& speed) { _startSpeed = speed; }
    const FloatRange& StartSize() const { return _startSize; }
    void SetStartSize(const FloatRange& size) { _startSize = size; }
    const glm::vec4& StartColor() const { return _startColor; }
    void SetStartColor(const glm::vec4& color) { _startColor = color; }
    float GravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float modifier) { _gravityModifier = modifier; }
    SimulationSpace GetSimulationSpace() const { return _simulationSpace; }
    void SetSimulationSpace(SimulationSpace space) { _simulationSpace = space; }
    // Bounded by MaxParticlesLimit; particles beyond it are not emitted.
    int MaxParticles() const;
    void SetMaxParticles(int count) { _maxParticles = count; }
    float RateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float perSecond) { _rateOverTime = perSecond; }
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
    const ParticleShape& Shape() const { return _shape; }
    void SetShape(const ParticleShape& shape) { _shape = shape; }
    // Multiplies the start colour over each particle's life; empty is off.
    const Gradient& ColorOverLifetime() const { return _colorOverLifetime; }
    void SetColorOverLifetime(Gradient gradient) { _colorOverLifetime = std::move(gradient); }
    // Multiplies the start size over each particle's life; empty is off.
    const ParticleCurve& SizeOverLifetime() const { return _sizeOverLifetime; }
    void SetSizeOverLifetime(ParticleCurve curve) { _sizeOverLifetime = std::move(curve); }
    // Degrees about the line of sight at birth, and the turn per second after.
    const FloatRange& StartRotation() const { return _startRotation; }
    void SetStartRotation(const FloatRange& degrees) { _startRotation = degrees; }
    const FloatRange& RotationSpeed() const { return _rotationSpeed; }
    void SetRotationSpeed(const FloatRange& degreesPerSecond) { _rotationSpeed = degreesPerSecond; }
    BlendMode Blend() const { return _blend; }
    void SetBlend(BlendMode blend) { _blend = blend; }
    StopAction GetStopAction() const { return _stopAction; }
    void SetStopAction(StopAction action) { _stopAction = action; }
    // A fixed seed makes every play emit the same particles; otherwise each
    // play draws its seed from the engine's random source.
    void SetRandomSeed(uint32_t seed);
    void UseAutoRandomSeed() { _useAutoRandomSeed = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    enum class State { Stopped, Playing, Stopping };

    // The system alone, without its children.
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void ClearSelf();
    bool IsAliveSelf() const;
    template <class F>
    void ForEachInHierarchy(F&& visit, bool withChildren) const;

    void Simulate(float deltaTime);
    // Emits what falls in [from, to) of the current cycle; `after` is the part of
    // the frame that follows `to`, which the new particles live through as well.
    void EmitBetween(double from, double to, double after);
    void EmitAt(int count, double age);
    void UpdateAppearance(Particle& particle) const;
    float Draw(const FloatRange& range);
    // A constant range takes nothing from the random sequence, so systems
    // that do not turn their particles emit what they always did.
    float DrawIfRanged(const FloatRange& range);
    float Draw01();
    // Stops for good once nothing is left, and runs the stop action.
    void FinishIfDone();

    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    FloatRange _startLifetime{5.0f};
    FloatRange _startSpeed{5.0f};
    FloatRange _startSize{1.0f};
    glm::vec4 _startColor{1.0f};
    float _gravityModifier = 0.0f;
    SimulationSpace _simulationSpace = SimulationSpace::Local;
    int _maxParticles = 1000;
    float _rateOverTime = 10.0f;
    std::vector<ParticleBurst> _bursts;
    ParticleShape _shape;
    Gradient _colorOverLifetime;
    ParticleCurve _sizeOverLifetime;
    FloatRange _startRotation{0.0f};
    FloatRange _rotationSpeed{0.0f};
    BlendMode _blend = BlendMode::Alpha;
    StopAction _stopAction = StopAction::None;
    bool _useAutoRandomSeed = true;
    uint32_t _randomSeed = 0;

    State _state = State::Stopped;
    double _time = 0.0;
    // Particles owed by the rate but not yet whole.
    double _rateCarry = 0.0;
    std::vector<Particle> _particles;
    std::mt19937 _random;
};

template <>
struct EnumNames<ParticleSystem::SimulationSpace> {
    static constexpr EnumName<ParticleSystem::SimulationSpace> Names[] = {
        {ParticleSystem::SimulationSpace::Local, "Local"},
        {ParticleSystem::SimulationSpace::World, "World"}};
};

template <>
struct EnumNames<ParticleSystem::BlendMode> {
    static constexpr EnumName<ParticleSystem::BlendMode> Names[] = {
        {ParticleSystem::BlendMode::Alpha, "Alpha"},
        {ParticleSystem::BlendMode::Additive, "Additive"}};
};

template <>
struct EnumNames<ParticleSystem::StopAction> {
    static constexpr EnumName<ParticleSystem::StopAction> Names[] = {
        {ParticleSystem::StopAction::None, "None"},
        {ParticleSystem::StopAction::Disable, "Disable"},
        {ParticleSystem::StopAction::Destroy, "Destroy"}};
};

}  // namespace Engine
