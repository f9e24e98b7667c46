#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Engine::Ui {

// The component that handles one kind of pointer notification (one of the
// handler interfaces) for an element, kept across the frames of a gesture.
template <class Handler>
class HandlerRef {
public:
    HandlerRef() = default;

    // The nearest active and enabled component implementing Handler, on
    // `element` or above it in the hierarchy; empty when none or no element.
    static HandlerRef Find(const GameObject* element) {
        for (const GameObject* object = element; object != nullptr;) {
            for (const auto& component : object->Components()) {
                auto* handler = dynamic_cast<Handler*>(component.get());
                if (handler != nullptr && component->IsActiveAndEnabled()) {
                    return HandlerRef(component.get(), handler);
                }
            }
            const Transform* parent = object->GetTransform().Parent();
            object = parent ? &parent->GetGameObject() : nullptr;
        }
        return HandlerRef();
    }

    // The handler while its component lives, is enabled and active.
    Handler* Get() const {
        const Component* owner = _owner.Get();
        return owner != nullptr && owner->IsActiveAndEnabled() ? _handler : nullptr;
    }
    // The component found, while it lives; compares gestures' targets.
    const Component* Owner() const { return _owner.Get(); }

private:
    HandlerRef(Component* owner, Handler* handler) : _owner(owner), _handler(handler) {}

    Handle<Component> _owner;
    Handler* _handler = nullptr;
};

}  // namespace Engine::Ui
