/*
 * Maps a start-up state to a string literal, so the returned view stays valid for the whole run.
 */
#include "backend/models/InitializationStatus.h"

namespace BrixelGM::Models {

std::string_view ToString(InitializationStatus status) {
    switch (status) {
        case InitializationStatus::Failed:
            return "Failed";
        case InitializationStatus::NotStarted:
            return "NotStarted";
        case InitializationStatus::Initializing:
            return "Initializing";
        case InitializationStatus::RetryingToSolveConnectionProblems:
            return "RetryingToSolveConnectionProblems";
        case InitializationStatus::WaitingToConnectInternet:
            return "WaitingToConnectInternet";
        case InitializationStatus::Initialized:
            return "Initialized";
    }
    // Reached only by a number outside the enum, such as 4 after a cast.
    return "Unknown";
}

}  // namespace BrixelGM::Models
