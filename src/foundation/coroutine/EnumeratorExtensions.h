#pragma once

#include <string>

#include "foundation/coroutine/CoroutineController.h"

namespace BrixelCoroutine {

// Scheduler operations called on a routine.
class EnumeratorExtensions {
public:
    static void StartCoroutine(Engine::Routine routine, bool overrideIfExists = false,
                               CoroutineController::Callback onFinished = {});
    static void StartCoroutine(Engine::Routine routine, const std::string& key,
                               bool overrideIfExists = false,
                               CoroutineController::Callback onFinished = {});
    static void StopCoroutine(const Engine::Routine& routine);
    // Stops the key; the routine itself plays no part.
    static void StopCoroutine(const Engine::Routine& routine, const std::string& key);
};

}  // namespace BrixelCoroutine
