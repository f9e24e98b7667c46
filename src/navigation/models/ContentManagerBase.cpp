/*
 * Tracks which view is active and relays its events under its content type. Initialize looks the
 * view up, makes it active and subscribes to its Opened and Closed; ContentOpened and
 * ContentClosed pass those on as the manager's own events and unsubscribe. Close merely raises
 * Closing, and the active view stays set until ContentClosed clears it. CloseAndDo builds on that
 * chain by waiting for the manager's Closed.
 */
#include "navigation/models/ContentManagerBase.h"

#include "foundation/coroutine/CoroutineController.h"
#include "foundation/utils/SerializableDictionaryFields.h"
#include "foundation/utils/TypeName.h"

namespace BrixelNavigation::Models {

ContentManagerBase::ContentManagerBase() {
    Variations.Set(DefaultVariation, ContentDefinitionDictionary());
}

const ContentManagerBase::ContentDefinitionDictionary& ContentManagerBase::Definitions() const {
    // Static, because the function returns a reference that must outlive the call.
    static const ContentDefinitionDictionary kNone;
    const std::string variation = DefaultVariation;
    if (const ContentDefinitionDictionary* definitions = Variations.TryGetValue(variation)) {
        return *definitions;
    }
    Log.Error("Variation " + variation + " definitions does not exist. Fallback to Default.");
    return kNone;
}

void ContentManagerBase::OnFirstFrame() {
    for (const auto& [contentType, view] : Definitions()) {
        const ContentBase* content = view.Get();
        if (content == nullptr) {
            continue;
        }
        // typeid on the dereferenced view gives its concrete class, which is the key
        // GetDefinition<T> searches by. Views added after this pass are found by content type but
        // not by class.
        const std::type_info& viewClass = typeid(*content);
        auto [it, added] = _typeDictionary.emplace(std::type_index(viewClass), contentType);
        if (!added) {
            // The class map holds one content type per class: the first keeps it.
            Log.Warning("View class " + BrixelUtils::Demangle(viewClass.name()) +
                        " is registered as " + it->second + " and " + contentType +
                        "; GetDefinition finds " + it->second);
        }
    }
}

void ContentManagerBase::AddDefinition(const std::string& contentType, ContentBase* content,
                                       const std::string& variation) {
    if (!Variations.ContainsKey(variation)) {
        Log.Warning("Variation " + variation + " does not exist. Adding new.");
        Variations.Set(variation, ContentDefinitionDictionary());
    }
    // The variation exists by now, created just above if needed. A content type that is already
    // registered keeps its first view.
    ContentDefinitionDictionary& definitions = Variations[variation];
    if (!definitions.ContainsKey(contentType)) {
        definitions.Add(contentType, content);
        return;
    }
    Log.Error(contentType + " alreadys EXISTS in definitions!");
}

ContentBase* ContentManagerBase::Initialize(std::shared_ptr<ContentParams> params) {
    if (!params) {
        Log.Error("Content Params could NOT be found!");
        return nullptr;
    }
    const Engine::Handle<ContentBase>* definition =
        Definitions().TryGetValue(params->ContentType());
    if (definition == nullptr) {
        Log.Error("Content Definition could NOT be found!");
        return nullptr;
    }
    // Copied before `params` is moved into ActiveParams below, since the name is still needed for
    // the second event.
    const std::string contentType = params->ContentType();
    ContentBase* view = definition->Get();
    // Raised before the switch, so listeners still see the previous ActiveParams and ActiveView.
    Opening.Invoke(contentType);
    ActiveParams = std::move(params);
    ActiveView = view;
    ActiveViewChanged.Invoke(contentType);
    // A definition may hold an empty handle. Then there is nothing to subscribe to and the result
    // is null, although ActiveParams is already set.
    if (ActiveView) {
        ActiveView->Opened.Add({this, &ContentManagerBase::ContentOpened});
        ActiveView->Closed.Add({this, &ContentManagerBase::ContentClosed});
    }
    return ActiveView.Get();
}

void ContentManagerBase::Close() {
    if (!Closing.Empty() && ActiveView) {
        Closing.Invoke(ActiveView->ContentType);
    }
}

void ContentManagerBase::ContentOpened() {
    if (!ActiveView) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    // Subscribed anew by each Initialize, so it is dropped after one report; otherwise a reused
    // view would report twice.
    ActiveView->Opened.Remove({this, &ContentManagerBase::ContentOpened});
    const std::string contentType = ActiveParams->ContentType();
    Opened.Invoke(contentType);
    Log.Info("Content Opened: " + contentType);
}

void ContentManagerBase::ContentClosed(bool /*isSuccess*/) {
    if (!ActiveView) {
        Log.Error("ActiveView is NULL!");
        return;
    }
    // Read before ActiveParams is released below, because Closed still has to name the content.
    const std::string contentType = ActiveParams->ContentType();
    ActiveView->Closed.Remove({this, &ContentManagerBase::ContentClosed});
    // A view closed before it finished opening must not report to a later open.
    ActiveView->Opened.Remove({this, &ContentManagerBase::ContentOpened});
    // Both are cleared before Closed is raised, so a listener finds no active content and what it
    // opens from there is not wiped afterwards.
    ActiveParams.reset();
    ActiveView.Reset();
    Closed.Invoke(contentType);
}

void ContentManagerBase::CloseAndDo(std::function<void()> onClosed) {
    if (!ActiveView) {
        onClosed();
        return;
    }
    // One slot only: a second call before the close completes replaces the first action.
    _doAfterCloseAction = std::move(onClosed);
    // Subscribed before Close, so that a close completing within that call is not missed.
    Closed.Add({this, &ContentManagerBase::OnPreviousContentClosed});
    Close();
}

void ContentManagerBase::OnPreviousContentClosed(std::string /*closedContentType*/) {
    Closed.Remove({this, &ContentManagerBase::OnPreviousContentClosed});
    // The action runs later, when the manager may be gone; the handle lets the lambda check that.
    Engine::Handle<ContentManagerBase> self(this);
    BrixelCoroutine::CoroutineController::DoAfterFixedUpdate(
        [self] {
            if (!self || !self->_doAfterCloseAction) {
                return;
            }
            // Taken out of the slot before it runs, so the action may itself call CloseAndDo and
            // store a new one.
            std::function<void()> action = std::move(self->_doAfterCloseAction);
            self->_doAfterCloseAction = nullptr;
            action();
        },
        std::nullopt, true);
}

bool ContentManagerBase::CompareActiveContentType(const std::string& contentType) const {
    return ActiveView && ActiveView->ContentType == contentType;
}

Engine::FieldList<ContentManagerBase> ContentManagerBase::Fields() {
    return Engine::FieldList<ContentManagerBase>().Add("Variations",
                                                       &ContentManagerBase::Variations);
}

}  // namespace BrixelNavigation::Models
