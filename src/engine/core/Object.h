#pragma once

#include <memory>

namespace Engine {

// Base of everything the scene owns (game objects and components). Each object
// carries a liveness token, so that a Handle can tell when its target is gone.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Expires when this object is deleted.
    std::weak_ptr<const void> Liveness() const { return _life; }

private:
    std::shared_ptr<const void> _life = std::make_shared<int>(0);
};

}  // namespace Engine
