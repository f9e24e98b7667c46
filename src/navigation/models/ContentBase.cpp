/*
 * Runs one view through its open and close. Open stores the record, activates the object and
 * raises Opening; OnOpened and OnClosed later raise the matching event first and then the record's
 * callback. Close does not call OnClosed.
 */
#include "navigation/models/ContentBase.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"

namespace BrixelNavigation::Models {

void ContentBase::Open(std::shared_ptr<ContentParams> params) {
    Initialize(std::move(params));
    InternalActivateContent();
}

void ContentBase::Close() {
    GetGameObject().SetActive(false);
}

void ContentBase::OnOpened() {
    Opened.Invoke();
    // A copy: the callback may open this view again, which replaces the member.
    if (ContentParams::OpenAction callback = OpenCallback) {
        callback();
    }
}

void ContentBase::OnClosed() {
    Closed.Invoke(IsSuccess);
    // Copied for the same reason as in OnOpened: the callback may reopen this view and replace the
    // member while it runs.
    if (ContentParams::CloseAction callback = CloseCallback) {
        callback(IsSuccess);
    }
}

void ContentBase::Initialize(std::shared_ptr<ContentParams> params) {
    // After the move `params` is empty, so the lines below read through _params.
    _params = std::move(params);
    OpenCallback = _params->OpenCallback();
    CloseCallback = _params->CloseCallback();
    ContentType = _params->ContentType();
}

void ContentBase::InternalActivateContent() {
    GetGameObject().SetActive(true);
    OnOpening();
}

void ContentBase::OnOpening() {
    Opening.Invoke();
}

Engine::FieldList<ContentBase> ContentBase::Fields() {
    return Engine::FieldList<ContentBase>()
        .Add("ContentType", &ContentBase::ContentType)
        .Add("OpeningAudioClip", &ContentBase::OpeningAudioClip)
        .Add("ClosingAudioClip", &ContentBase::ClosingAudioClip);
}

}  // namespace BrixelNavigation::Models
