#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "navigation/models/ContentParams.h"
#include "navigation/models/NavigationType.h"

namespace BrixelNavigation::Models {

// The request for a popup. Two requests are equal when they name the same
// content type, whatever else differs: the waiting list holds one per type.
class PopupParams : public ContentParams {
public:
    PopupParams(std::string contentType, Models::NavigationType navigationType, bool forceShow,
                bool showBackgroundImage);

    Models::NavigationType NavigationType() const { return _navigationType; }
    void SetNavigationType(Models::NavigationType type) { _navigationType = type; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // May jump ahead of the blocking rules of the popup manager.
    bool ForceShow = false;
    // Carried for the screens; the navigation does not read it.
    bool ShowBackgroundImage = true;

    // False for no record; otherwise the same record or the same content type.
    bool Equals(const PopupParams* other) const;
    // As above, and false for a record of another class.
    bool Equals(const ContentParams* other) const;
    size_t GetHashCode() const;

private:
    Models::NavigationType _navigationType;
    int _sortingOrder = 0;
};

}  // namespace BrixelNavigation::Models

template <>
struct std::hash<BrixelNavigation::Models::PopupParams> {
    size_t operator()(const BrixelNavigation::Models::PopupParams& params) const {
        return params.GetHashCode();
    }
};
