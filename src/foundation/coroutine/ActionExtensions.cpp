/*
 * Forwards a delayed action to CoroutineController, putting the time first and fixing the last two
 * arguments to false and true.
 */
#include "foundation/coroutine/ActionExtensions.h"

#include "foundation/coroutine/CoroutineController.h"

namespace BrixelCoroutine {

void ActionExtensions::DoAfterGivenTime(std::function<void()> action, float time,
                                        std::optional<std::string> key) {
    CoroutineController::DoAfterGivenTime(time, std::move(action), std::move(key), false, true);
}

}  // namespace BrixelCoroutine
