#include "navigation/support/TestViews.h"

#include "engine/routines/Waits.h"

namespace NavigationTests {

Engine::Routine TestAsyncPopup::InitializeContent() {
    Engine::WaitUntil ready([this] { return ContentReady; });
    co_yield std::move(ready);
}

}  // namespace NavigationTests
