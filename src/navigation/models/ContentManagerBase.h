#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/ArgumentException.h"
#include "foundation/utils/SerializableDictionary.h"
#include "navigation/models/ContentBase.h"
#include "navigation/models/ContentParams.h"

namespace BrixelNavigation::Models {

// Knows the views of one kind by content type, makes one of them the active
// view at a time and tells listeners when content opens and closes. The
// concrete managers decide whether an open is allowed and how a view opens.
class ContentManagerBase : public Engine::Component {
public:
    // The fields that scene files set.
    static Engine::FieldList<ContentManagerBase> Fields();

    // Content type -> view.
    class ContentDefinitionDictionary
        : public BrixelUtils::SerializableDictionary<std::string, Engine::Handle<ContentBase>> {};
    // Variation name -> its definitions.
    class UiVariationsDictionary
        : public BrixelUtils::SerializableDictionary<std::string, ContentDefinitionDictionary> {};

    static constexpr const char* DefaultVariation = "Default";

    // Editor data: starts with one empty "Default" variation.
    UiVariationsDictionary Variations;
    std::shared_ptr<ContentParams> ActiveParams;
    Engine::Handle<ContentBase> ActiveView;

    Engine::Event<std::string> Opening;
    Engine::Event<std::string> Opened;
    Engine::Event<std::string> Closing;
    Engine::Event<std::string> Closed;
    Engine::Event<std::string> ActiveViewChanged;

    BrixelLog::BrixLog Log{"ContentManagerBase", BrixelLog::DebugLevels::Info};

    // The definitions of the selected variation; none (after an error line)
    // when the variation is missing.
    const ContentDefinitionDictionary& Definitions() const;

    // The view registered for class T, or empty; a class that is not registered
    // throws KeyNotFoundException.
    template <class T>
    T* GetDefinition() const {
        auto it = _typeDictionary.find(std::type_index(typeid(T)));
        if (it == _typeDictionary.end()) {
            throw BrixelUtils::KeyNotFoundException(
                "The given key was not present in the "
                "dictionary.");
        }
        return dynamic_cast<T*>(Definitions().Get(it->second).Get());
    }

    void AddDefinition(const std::string& contentType, ContentBase* content,
                       const std::string& variation);
    // Makes the view of params' content type the active view, without opening it.
    virtual ContentBase* Initialize(std::shared_ptr<ContentParams> params);
    virtual void Close();
    virtual void ContentOpened();
    virtual void ContentClosed(bool isSuccess);

    // Closes the active content and runs `onClosed` one fixed step (real time)
    // after the manager's Closed; at once when nothing is active.
    void CloseAndDo(std::function<void()> onClosed);
    void OnPreviousContentClosed(std::string closedContentType);
    bool CompareActiveContentType(const std::string& contentType) const;

protected:
    ContentManagerBase();

    // Fills the class map from the definitions.
    void OnFirstFrame() override;

private:
    std::unordered_map<std::type_index, std::string> _typeDictionary;
    std::function<void()> _doAfterCloseAction;
};

}  // namespace BrixelNavigation::Models
