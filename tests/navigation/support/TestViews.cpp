#include "navigation/support/TestViews.h"

#include "engine/core/Handle.h"
#include "engine/routines/Waits.h"

namespace NavigationTests {

Engine::Routine TestAsyncPopup::InitializeContent() {
    // The view may go with its scene while the routine waits.
    Engine::Handle<TestAsyncPopup> self(this);
    Engine::WaitUntil ready([self] { return !self || self->ContentReady; });
    co_yield std::move(ready);
}

}  // namespace NavigationTests
