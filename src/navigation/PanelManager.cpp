/*
 * Keeps one panel open at a time and switches by closing the old panel before opening the new one.
 * All ways of opening end in the Open that takes a record, and since it refuses while a view is
 * active, ChangePanel hands it to CloseAndDo to run after the close. ContentClosed notes the panel
 * that closed.
 */
#include "navigation/PanelManager.h"

#include <fmt/format.h>

#include "engine/assets/FieldCodec.h"
#include "foundation/utils/ArgumentException.h"

namespace BrixelNavigation {

PanelView* PanelManager::ActivePanelView() const {
    return dynamic_cast<PanelView*>(ActiveView.Get());
}

Models::ContentBase* PanelManager::Open(const std::string& contentType) {
    return Open(std::make_shared<Models::PanelParams>(contentType));
}

Models::ContentBase* PanelManager::Open(std::shared_ptr<Models::PanelParams> params) {
    // Tests ActiveView rather than ActivePanelView, so an active view that is not a panel blocks
    // the opening too.
    if (ActiveView) {
        Log.Error(ActiveView->ContentType + " is ALREADY opened. Close it or use ChangePanel");
        return nullptr;
    }
    if (params) {
        Log.Debug("Opening Panel: " + params->ContentType());
    }
    if (Initialize(params) == nullptr) {
        return nullptr;
    }
    if (PanelView* panel = ActivePanelView()) {
        panel->OpenPanel(std::move(params));
    }
    return ActivePanelView();
}

void PanelManager::ChangePanel(const std::string& contentType) {
    ChangePanel(std::make_shared<Models::PanelParams>(contentType));
}

void PanelManager::ChangePanel(std::shared_ptr<Models::PanelParams> params) {
    // A request for the panel already on screen ends here, so that panel is neither closed nor
    // opened again.
    if (ActivePanelView() != nullptr && params &&
        ActivePanelView()->ContentType == params->ContentType()) {
        return;
    }
    if (params) {
        Log.Debug("Changing Panel To: " + params->ContentType());
    }
    // The deferred step keeps a handle and its own share of the record, because the manager may be
    // gone by then and the caller may have released the record.
    Engine::Handle<PanelManager> self(this);
    CloseAndDo([self, params] {
        if (self) {
            self->Open(params);
        }
    });
}

void PanelManager::Close() {
    ContentManagerBase::Close();
    if (PanelView* panel = ActivePanelView()) {
        Log.Debug("Closing Panel: " + panel->ContentType);
        panel->ClosePanel();
    }
}

void PanelManager::ContentClosed(bool isSuccess) {
    if (PanelView* panel = ActivePanelView()) {
        PreviousPanelView = panel;
        Log.Debug("Panel Closed: " + panel->ContentType);
    }
    ContentManagerBase::ContentClosed(isSuccess);
}

PanelView* PanelManager::GetPanelView(const std::string& contentType) const {
    // TryGetValue separates a type that is not registered, which throws, from a registered view
    // that is no panel, for which the cast gives null.
    const Engine::Handle<Models::ContentBase>* definition = Definitions().TryGetValue(contentType);
    if (definition == nullptr) {
        throw BrixelUtils::ArgumentException(
            fmt::format("Content type {} is not defined as a panel!", contentType));
    }
    return dynamic_cast<PanelView*>(definition->Get());
}

Engine::FieldList<PanelManager> PanelManager::Fields() {
    return Engine::FieldList<PanelManager>().Include(ContentManagerBase::Fields());
}

namespace {
const bool kPanelManagerRegistered =
    Engine::ComponentRegistry::Register<PanelManager>("PanelManager");
}  // namespace

}  // namespace BrixelNavigation
