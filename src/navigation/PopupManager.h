#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/routines/Routine.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/SerializableDictionary.h"
#include "navigation/models/AssetReference.h"
#include "navigation/models/ContentManagerBase.h"
#include "navigation/models/PopupParams.h"
#include "navigation/models/StackQueue.h"
#include "navigation/views/PopupView.h"

namespace BrixelNavigation {

// Shows popups one at a time in front of the panel. Requests wait in a
// double-ended list (stack entries and restores at the front, queue entries at
// the back); the front one opens when no popup is open, the switch
// ShouldOpenPopup is on and the active panel admits it.
class PopupManager : public Models::ContentManagerBase {
public:
    // The fields that scene files set.
    static Engine::FieldList<PopupManager> Fields();

    // One waiting entry; two are equal when their records name one content type.
    struct ViewInfo {
        std::shared_ptr<Models::PopupParams> Params;
        bool Restore = false;
        std::any RestoreArgs;

        friend bool operator==(const ViewInfo& a, const ViewInfo& b) {
            return a.Params ? a.Params->Equals(b.Params.get()) : !b.Params;
        }
    };

    struct ListContainer {
        // The fields that scene files set.
        static Engine::FieldList<ListContainer> Fields();
        ListContainer() = default;
        explicit ListContainer(std::vector<std::string> list) : List(std::move(list)) {}
        friend bool operator==(const ListContainer&, const ListContainer&) = default;

        std::vector<std::string> List;
    };

    // Panel content type -> the popups allowed over that panel.
    class PanelBlackListDictionary
        : public BrixelUtils::SerializableDictionary<std::string, ListContainer> {};

    Engine::Event<> IncomingPopupScreen;
    Engine::Event<> AllPopupsClosed;

    // Held for the scene set-up; nothing here reads them.
    Engine::Handle<Engine::GameObject> MainCamera;
    Engine::Handle<Engine::GameObject> UiCamera;
    Models::AssetReference BlurMaterial;

    BrixelLog::BrixLog Log{"PopupManager", BrixelLog::DebugLevels::Info};
    // While false, no waiting popup opens, force-shown ones included.
    bool ShouldOpenPopup = true;

    // Editor data: a panel listed here admits only the popups of its list.
    PanelBlackListDictionary& PanelBlackList() { return _panelBlackListDictionary; }
    // Editor data: popup content types that may not wait twice.
    ListContainer& NoDuplicateList() { return _noDuplicateList; }

    PopupView* ActivePopupView() const;
    int CurrentOrder() const { return _parentOrder + 5; }
    bool IsQueueStackEmpty() const { return _waitStackQueue.Count() == 0; }

    void Close() override;
    void ContentClosed(bool isSuccess) override;

    void Register(const std::string& contentType, Models::NavigationType navigationType);
    // Queues a request; it opens when its turn comes. A request that cannot open
    // now becomes a stack entry (the caller's record is changed).
    void Register(std::shared_ptr<Models::PopupParams> popupToBeOpened);
    // Brings back a popup shown before, ahead of all others; false for one
    // never opened.
    bool Restore(const std::string& contentType, std::any restoreArgs);
    Models::ContentBase* Open(const std::string& contentType,
                              Models::NavigationType navigationType);
    // Opens now, bypassing the waiting list and the rules.
    Models::ContentBase* Open(std::shared_ptr<Models::PopupParams> popupParams);
    Models::ContentBase* Restore(const ViewInfo& info);

    void Close(const std::string& contentType);
    void CloseNow(const std::string& contentType);
    void CloseNow();
    void CloseButtonClicked();
    // The content type must be registered (KeyNotFoundException otherwise).
    PopupView* GetPopupView(const std::string& contentType) const;
    void EmptyQueue() { _waitStackQueue.Clear(); }
    bool ExistsInQueue(const std::string& contentType) const;

    bool IsBlacklisted(const std::shared_ptr<Models::PopupParams>& popupParams) const;
    bool ShouldOpen(bool shouldRegisterForPanelOpen);
    Engine::Routine OpenFromQueue(bool skipAnimations);
    void PanelOnOpened(std::string contentType);
    void OnAllPanelAnimationsFinished(bool isSkipped);

    static ViewInfo CreateOpenInfo(std::shared_ptr<Models::PopupParams> parameters);
    ViewInfo CreateRestoreInfo(const std::string& contentType, std::any restoreArgs) const;

protected:
    // Reads the sorting order of the canvas on this object.
    void OnFirstFrame() override;

private:
    // Made at the call, so that the manager's liveness is checked before each step.
    static Engine::Routine OpenFromQueueSteps(Engine::Handle<PopupManager> self,
                                              bool skipAnimations);
    bool IsBlocked(const std::string& contentType) const;
    // Waits for the panel manager's next Opened and stops the running routine.
    void WaitForPanelOpen();
    // Every start replaces the running routine: they share one scheduler key.
    void StartOpenFromQueue(bool skipAnimations);

    PanelBlackListDictionary _panelBlackListDictionary;
    ListContainer _noDuplicateList;
    Models::StackQueue<ViewInfo> _waitStackQueue;
    Models::AssetReference _tempTexture;
    // The scheduler key of the last started open-from-queue routine.
    std::string _openFromQueueCoroutine;
    int _parentOrder = 0;
};

}  // namespace BrixelNavigation
