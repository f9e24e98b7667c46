/*
 * Queues popup requests and opens them one after another when the current panel permits it.
 * Register and Restore add an entry to _waitStackQueue and start a routine, which waits until
 * ShouldOpen agrees and then pops one entry, or raises AllPopupsClosed if none is left.
 * ContentClosed starts the routine again, which moves the queue along. When the panel blocks a
 * popup or is still animating, the routine gives way to a subscription on that side, whose handler
 * starts a new one. A direct call to Open bypasses the queue.
 */
#include "navigation/PopupManager.h"

#include <algorithm>

#include "engine/routines/Waits.h"
#include "engine/ui/Canvas.h"
#include "foundation/coroutine/CoroutineController.h"
#include "foundation/utils/SerializableDictionaryFields.h"
#include "foundation/utils/TypeName.h"
#include "navigation/Nav.h"
#include "navigation/PanelManager.h"
#include "navigation/models/IPanelAnimationsHandler.h"

namespace BrixelNavigation {

using BrixelCoroutine::CoroutineController;
using Models::NavigationType;
using Models::PopupParams;

namespace {

std::string ClassName(const Models::ContentParams& record) {
    return BrixelUtils::Demangle(typeid(record).name());
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void PopupManager::OnFirstFrame() {
    ContentManagerBase::OnFirstFrame();
    // Without a canvas of its own the manager counts from the bottom order.
    if (auto* canvas = GetGameObject().GetComponent<Engine::Ui::Canvas>()) {
        _parentOrder = canvas->SortingOrder();
    }
}

PopupView* PopupManager::ActivePopupView() const {
    return dynamic_cast<PopupView*>(ActiveView.Get());
}

PopupManager::ViewInfo PopupManager::CreateOpenInfo(std::shared_ptr<PopupParams> parameters) {
    return ViewInfo{std::move(parameters), false, {}};
}

// Reuses the record the view still holds from its last opening. A view without one gives an entry
// with empty Params, which Restore must refuse before queueing, because ShouldOpen reads the top
// entry's Params unchecked.
PopupManager::ViewInfo PopupManager::CreateRestoreInfo(const std::string& contentType,
                                                       std::any restoreArgs) const {
    PopupView* view = GetPopupView(contentType);
    std::shared_ptr<PopupParams> last =
        view != nullptr ? std::dynamic_pointer_cast<PopupParams>(view->Params()) : nullptr;
    return ViewInfo{std::move(last), true, std::move(restoreArgs)};
}

bool PopupManager::IsBlocked(const std::string& contentType) const {
    PanelManager* panels = Nav::Panel();
    PanelView* panel = panels != nullptr ? panels->ActivePanelView() : nullptr;
    if (panel == nullptr) {
        return false;
    }
    // Despite its name the dictionary lists what a panel allows. If a panel's entry holds only
    // "Shop", then "Shop" passes and "News" is blocked; an entry with an empty list blocks every
    // popup, and a panel without an entry blocks none.
    const ListContainer* allowed = _panelBlackListDictionary.TryGetValue(panel->ContentType);
    return allowed != nullptr && !Contains(allowed->List, contentType);
}

bool PopupManager::IsBlacklisted(const std::shared_ptr<PopupParams>& popupParams) const {
    return popupParams != nullptr && IsBlocked(popupParams->ContentType());
}

// Swaps polling for an event: PanelOnOpened will start a new routine, so the one last started is
// stopped by its key.
void PopupManager::WaitForPanelOpen() {
    if (PanelManager* panels = Nav::Panel()) {
        panels->Opened.Add({this, &PopupManager::PanelOnOpened});
    }
    CoroutineController::StopCoroutine(_openFromQueueCoroutine);
}

// Weighs the rules in order: a top entry with ForceShow passes over the panel's list, then a
// blocked active popup refuses, then the top entry itself is tested. Even ForceShow needs
// ShouldOpenPopup to be set. The queue routine passes true, so that a block also subscribes to the
// next panel opening; Register passes false because it only wants the answer.
bool PopupManager::ShouldOpen(bool shouldRegisterForPanelOpen) {
    const ViewInfo* top = _waitStackQueue.Count() > 0 ? &*_waitStackQueue.begin() : nullptr;
    if (ShouldOpenPopup && top != nullptr && top->Params->ForceShow) {
        return true;
    }
    if (PopupView* active = ActivePopupView();
        active != nullptr && IsBlocked(active->ContentType)) {
        if (shouldRegisterForPanelOpen) {
            WaitForPanelOpen();
        }
        return false;
    }
    // An empty queue must be able to pass, or the routine would never get as far as raising
    // AllPopupsClosed.
    if (top == nullptr) {
        return ShouldOpenPopup;
    }
    const bool blocked = IsBlacklisted(top->Params);
    if (blocked && shouldRegisterForPanelOpen) {
        WaitForPanelOpen();
        return false;
    }
    return ShouldOpenPopup && !blocked;
}

void PopupManager::Register(const std::string& contentType, NavigationType navigationType) {
    Register(std::make_shared<PopupParams>(contentType, navigationType, false, true));
}

void PopupManager::Register(std::shared_ptr<PopupParams> popupToBeOpened) {
    if (!popupToBeOpened) {
        Log.Error("Content Params could NOT be found!");
        return;
    }
    Log.Debug("REGISTER POPUP: " + ClassName(*popupToBeOpened));
    ViewInfo info = CreateOpenInfo(popupToBeOpened);
    const std::string& contentType = popupToBeOpened->ContentType();
    // Only types in _noDuplicateList are held to one popup, counting the active one and those
    // waiting; other types may be queued repeatedly.
    if (Contains(_noDuplicateList.List, contentType) &&
        (CompareActiveContentType(contentType) || _waitStackQueue.CheckIfExists(info))) {
        Log.Error("Same content with type " + contentType + " exists in queue. Discarding...");
        return;
    }
    IncomingPopupScreen.Invoke();
    // Must come before the choice between Push and Enqueue below, which reads the type set here.
    // The record is shared, so the queued entry and the caller see the change as well.
    if (IsBlacklisted(popupToBeOpened) || !ShouldOpen(false)) {
        popupToBeOpened->SetNavigationType(NavigationType::Stack);
    }
    if (popupToBeOpened->NavigationType() == NavigationType::Stack) {
        _waitStackQueue.Push(std::move(info));
    } else {
        _waitStackQueue.Enqueue(std::move(info));
    }
    StartOpenFromQueue(false);
}

bool PopupManager::Restore(const std::string& contentType, std::any restoreArgs) {
    ViewInfo info = CreateRestoreInfo(contentType, std::move(restoreArgs));
    if (!info.Params) {
        Log.Error("ATTEMPTED TO RESTORE A POPUP NEVER OPENED BEFORE! THIS IS NOT ALLOWED!");
        return false;
    }
    Log.Debug("REGISTER POPUP FOR RESTORE: " + ClassName(*info.Params));
    IncomingPopupScreen.Invoke();
    // Pushed whatever navigation type the old record holds, and without the duplicate test that
    // Register makes.
    _waitStackQueue.Push(std::move(info));
    StartOpenFromQueue(false);
    return true;
}

void PopupManager::StartOpenFromQueue(bool skipAnimations) {
    Engine::Routine routine = OpenFromQueue(skipAnimations);
    // The key has to be taken before the routine is moved away; WaitForPanelOpen uses it to stop
    // the routine.
    _openFromQueueCoroutine = CoroutineController::GenerateKey(routine);
    CoroutineController::StartCoroutine(std::move(routine), true);
}

Engine::Routine PopupManager::OpenFromQueue(bool skipAnimations) {
    return OpenFromQueueSteps(this, skipAnimations);
}

Engine::Routine PopupManager::OpenFromQueueSteps(Engine::Handle<PopupManager> self,
                                                 bool skipAnimations) {
    // The routine runs on the scheduler's lasting worker: it ends once this
    // manager has gone with its scene.
    bool ready = false;
    // Yields at least once even when ready at the first check, so a popup never opens inside the
    // Register or Restore call that asked for it.
    do {
        if (!self) {
            co_return;
        }
        ready = self->ShouldOpen(true);
        co_yield Engine::WaitEndOfFrame();
    } while (!ready);
    // The manager can go away during the yield, so the handle is tested again. With a view active
    // the routine just ends, since ContentClosed starts another one later.
    if (!self || self->ActiveView) {
        co_return;
    }
    // OnAllPanelAnimationsFinished passes true, so the new routine does not wait once more for the
    // animations that have just been reported as finished.
    if (!skipAnimations) {
        PanelManager* panels = Nav::Panel();
        // A cast across to the interface: a panel that does not implement it, or no panel at all,
        // gives null and causes no wait.
        auto* animated = dynamic_cast<Models::IPanelAnimationsHandler*>(
            panels != nullptr ? panels->ActivePanelView() : nullptr);
        if (animated != nullptr && !animated->IsAnimationsFinished()) {
            animated->AllAnimationsFinished().Add(
                {self.Get(), &PopupManager::OnAllPanelAnimationsFinished});
            co_return;
        }
    }
    if (self->_waitStackQueue.Count() > 0) {
        // Taken out before the opening, so code that runs during it finds only the entries still
        // waiting.
        ViewInfo info = self->_waitStackQueue.Pop();
        if (info.Restore) {
            self->Restore(info);
        } else {
            self->Open(info.Params);
        }
        co_return;
    }
    // Reached only with no active view and an empty queue; BlackenManager then hides its backdrop
    // unless an overlay is active.
    self->AllPopupsClosed.Invoke();
}

void PopupManager::PanelOnOpened(std::string /*contentType*/) {
    if (PanelManager* panels = Nav::Panel()) {
        // Unsubscribes first, so that one block leads to one restart and not to a restart at each
        // later panel opening.
        panels->Opened.Remove({this, &PopupManager::PanelOnOpened});
    }
    StartOpenFromQueue(false);
}

void PopupManager::OnAllPanelAnimationsFinished(bool /*isSkipped*/) {
    PanelManager* panels = Nav::Panel();
    if (auto* animated = dynamic_cast<Models::IPanelAnimationsHandler*>(
            panels != nullptr ? panels->ActivePanelView() : nullptr)) {
        animated->AllAnimationsFinished().Remove(
            {this, &PopupManager::OnAllPanelAnimationsFinished});
    }
    StartOpenFromQueue(true);
}

Models::ContentBase* PopupManager::Open(const std::string& contentType,
                                        NavigationType navigationType) {
    return Open(std::make_shared<PopupParams>(contentType, navigationType, false, true));
}

Models::ContentBase* PopupManager::Open(std::shared_ptr<PopupParams> popupParams) {
    if (Initialize(popupParams) == nullptr) {
        return nullptr;
    }
    // Written only after Initialize has succeeded, and before OpenPopup, so the view finds its
    // order in the record.
    popupParams->SetSortingOrder(CurrentOrder());
    PopupView* popup = ActivePopupView();
    return popup != nullptr && popup->OpenPopup(std::move(popupParams)) ? popup : nullptr;
}

// Unlike Open it passes the view only the restore arguments, because the record in this entry came
// from the view itself.
Models::ContentBase* PopupManager::Restore(const ViewInfo& info) {
    if (Initialize(info.Params) == nullptr) {
        return nullptr;
    }
    info.Params->SetSortingOrder(CurrentOrder());
    PopupView* popup = ActivePopupView();
    return popup != nullptr && popup->RestorePopup(info.RestoreArgs) ? popup : nullptr;
}

void PopupManager::Close(const std::string& contentType) {
    // With no active view the call goes on to Close as well; the warning is kept for the case
    // where a different popup is active.
    if (!ActiveView || ActiveView->ContentType == contentType) {
        Close();
        return;
    }
    Log.Warning("Popup is NOT active: " + contentType);
}

void PopupManager::Close() {
    Log.Debug("Closing...");
    ContentManagerBase::Close();
    if (PopupView* popup = ActivePopupView()) {
        Log.Warning("Closing active view...", "Close");
        popup->ClosePopup();
    }
}

void PopupManager::CloseNow(const std::string& contentType) {
    if (!ActiveView || ActiveView->ContentType == contentType) {
        CloseNow();
        return;
    }
    Log.Warning("Popup is NOT active: " + contentType);
}

// Takes the same path as Close up to the last step, where the view gets ClosePopupNow instead of
// ClosePopup.
void PopupManager::CloseNow() {
    Log.Debug("Closing Now!");
    ContentManagerBase::Close();
    if (PopupView* popup = ActivePopupView()) {
        Log.Warning("Closing active view Now!", "Close");
        popup->ClosePopupNow();
    }
}

void PopupManager::CloseButtonClicked() {
    PopupView* popup = ActivePopupView();
    if (popup == nullptr) {
        Log.Error("ActivePopupView is NULL!");
        return;
    }
    popup->CloseButtonClicked();
}

void PopupManager::ContentClosed(bool isSuccess) {
    // The base class deals with the closed view first; the queue moves on only after the next
    // fixed update. The manager may be destroyed in between, hence the handle.
    ContentManagerBase::ContentClosed(isSuccess);
    Engine::Handle<PopupManager> self(this);
    CoroutineController::DoAfterFixedUpdate(
        [self] {
            if (self) {
                self->StartOpenFromQueue(false);
            }
        },
        std::nullopt, true);
}

PopupView* PopupManager::GetPopupView(const std::string& contentType) const {
    return dynamic_cast<PopupView*>(Definitions().Get(contentType).Get());
}

// Covers waiting entries only: a popup opened from the queue was popped first and no longer
// counts.
bool PopupManager::ExistsInQueue(const std::string& contentType) const {
    return std::any_of(_waitStackQueue.begin(), _waitStackQueue.end(), [&](const ViewInfo& info) {
        return info.Params && info.Params->ContentType() == contentType;
    });
}

Engine::FieldList<PopupManager::ListContainer> PopupManager::ListContainer::Fields() {
    return Engine::FieldList<ListContainer>().Add("List", &ListContainer::List);
}

Engine::FieldList<PopupManager> PopupManager::Fields() {
    return Engine::FieldList<PopupManager>()
        .Include(ContentManagerBase::Fields())
        .Add("_panelBlackListDictionary", &PopupManager::_panelBlackListDictionary)
        .Add("_noDuplicateList", &PopupManager::_noDuplicateList)
        .Add("MainCamera", &PopupManager::MainCamera)
        .Add("UiCamera", &PopupManager::UiCamera)
        .Add("BlurMaterial", &PopupManager::BlurMaterial)
        .Add("ShouldOpenPopup", &PopupManager::ShouldOpenPopup);
}

namespace {
const bool kPopupManagerRegistered =
    Engine::ComponentRegistry::Register<PopupManager>("PopupManager");
}  // namespace

}  // namespace BrixelNavigation
