#pragma once

#include <string_view>

namespace Engine::PhysicsCheck {

// Whether `value` is a number in [min, max]. Otherwise writes one error line
// naming the component, the field and the value, and the caller keeps what it had:
// a body with a negative mass or a NaN size would poison the whole simulation.
bool InRange(std::string_view component, std::string_view field, float value, float min, float max);

// Longest collider dimension and largest mass the simulation is asked to take.
inline constexpr float MaxLength = 1.0e4f;
inline constexpr float MaxMass = 1.0e6f;

}  // namespace Engine::PhysicsCheck
