#pragma once

#include <memory>
#include <string>

#include "engine/assets/FieldListFwd.h"
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "navigation/models/AssetReference.h"
#include "navigation/models/ContentParams.h"

namespace BrixelNavigation::Models {

// The base of every view: a component placed in the scene in advance, inactive,
// that its manager opens by activating it and closes by deactivating it. A view
// tells its manager through OnOpened and OnClosed that it has finished opening
// or closing.
class ContentBase : public Engine::Component {
public:
    // The fields that scene files set.
    static Engine::FieldList<ContentBase> Fields();

    // Overwritten from the record on every open.
    std::string ContentType;
    // Editor-set; the navigation does not play them.
    AssetReference OpeningAudioClip;
    AssetReference ClosingAudioClip;
    ContentParams::CloseAction CloseCallback;
    ContentParams::OpenAction OpenCallback;

    // The record of the last open.
    const std::shared_ptr<ContentParams>& Params() const { return _params; }

    Engine::Event<> Opened;
    Engine::Event<bool> Closed;
    Engine::Event<> Opening;

    // Reported on close; each view sets it itself.
    bool IsSuccess = false;

    virtual void Open(std::shared_ptr<ContentParams> params);
    // Deactivates the view's object, nothing else.
    virtual void Close();
    virtual void OnOpened();
    virtual void OnClosed();

    // Takes the record, its callbacks and its content type; `params` must be given.
    void Initialize(std::shared_ptr<ContentParams> params);
    void InternalActivateContent();
    void OnOpening();

protected:
    ContentBase() = default;

private:
    std::shared_ptr<ContentParams> _params;
};

}  // namespace BrixelNavigation::Models
