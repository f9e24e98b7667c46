/*
 * Numbers the start-up states, with failure below zero; the values jump from 3 to 5, so they are
 * not consecutive.
 */
#pragma once

#include <string_view>

namespace BrixelGM::Models {

enum class InitializationStatus : int {
    Failed = -1,
    NotStarted = 0,
    Initializing = 1,
    RetryingToSolveConnectionProblems = 2,
    WaitingToConnectInternet = 3,
    Initialized = 5,
};

// The member's name ("RetryingToSolveConnectionProblems").
std::string_view ToString(InitializationStatus status);

}  // namespace BrixelGM::Models
