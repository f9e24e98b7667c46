/*
 * Adds no behaviour to the base overlay: it passes on the base's fields and registers the
 * component by name during static initialisation.
 */
#include "screens/common/LoadingOverlay.h"

#include "engine/assets/FieldCodec.h"

namespace Game::BrixelTemplates::UI::Common::Scripts {

Engine::FieldList<LoadingOverlay> LoadingOverlay::Fields() {
    return Engine::FieldList<LoadingOverlay>().Include(OverlayView::Fields());
}

namespace {
const bool kLoadingOverlayRegistered =
    Engine::ComponentRegistry::Register<LoadingOverlay>("LoadingOverlay");
}  // namespace

}  // namespace Game::BrixelTemplates::UI::Common::Scripts
