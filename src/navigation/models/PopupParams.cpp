/*
 * Defines popup requests and their equality, which rests on the content type and ignores flags,
 * navigation type and sorting order.
 */
#include "navigation/models/PopupParams.h"

#include <typeinfo>

namespace BrixelNavigation::Models {

PopupParams::PopupParams(std::string contentType, Models::NavigationType navigationType,
                         bool forceShow, bool showBackgroundImage)
    : ContentParams(std::move(contentType)),
      ForceShow(forceShow),
      ShowBackgroundImage(showBackgroundImage),
      _navigationType(navigationType) {}

bool PopupParams::Equals(const PopupParams* other) const {
    if (other == nullptr) {
        return false;
    }
    return other == this || other->ContentType() == ContentType();
}

bool PopupParams::Equals(const ContentParams* other) const {
    if (other == nullptr) {
        return false;
    }
    if (other == this) {
        return true;
    }
    // Compares exact classes: an AsyncPopupParams and a PopupParams both naming "A" differ here,
    // yet are equal through the other overload.
    if (typeid(*other) != typeid(*this)) {
        return false;
    }
    return other->ContentType() == ContentType();
}

// Hashes only the content type, so equal requests get equal hashes.
size_t PopupParams::GetHashCode() const {
    return std::hash<std::string>{}(ContentType());
}

}  // namespace BrixelNavigation::Models
