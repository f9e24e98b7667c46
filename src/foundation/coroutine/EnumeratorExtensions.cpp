/*
 * Forwards calls made on a routine to the CoroutineController, which does all the work and holds
 * all the state.
 */
#include "foundation/coroutine/EnumeratorExtensions.h"

namespace BrixelCoroutine {

void EnumeratorExtensions::StartCoroutine(Engine::Routine routine, bool overrideIfExists,
                                          CoroutineController::Callback onFinished) {
    CoroutineController::StartCoroutine(std::move(routine), overrideIfExists,
                                        std::move(onFinished));
}

void EnumeratorExtensions::StartCoroutine(Engine::Routine routine, const std::string& key,
                                          bool overrideIfExists,
                                          CoroutineController::Callback onFinished) {
    // Wrapped in an optional, the key counts as given, so the controller does not derive one on
    // this path.
    CoroutineController::StartCoroutine(std::move(routine), std::optional<std::string>(key),
                                        overrideIfExists, std::move(onFinished));
}

// Looks under the key derived from the routine's definition; a routine started with a key of its
// own has to be stopped through the overload below.
void EnumeratorExtensions::StopCoroutine(const Engine::Routine& routine) {
    CoroutineController::StopCoroutine(routine);
}

void EnumeratorExtensions::StopCoroutine(const Engine::Routine& /*routine*/,
                                         const std::string& key) {
    CoroutineController::StopCoroutine(key);
}

}  // namespace BrixelCoroutine
