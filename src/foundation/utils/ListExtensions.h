#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/random/Random.h"

namespace Game::Scripts::Helpers {

class ListExtensions {
public:
    template <class T>
    using Predicate = std::function<bool(const T&)>;

    // In place, uniformly.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count - 1; ++i) {
            int j = Engine::Random::Range(i, count);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // The first index holding that very object (not an equal one); -1 when none.
    template <class T>
    static int IndexOf(const std::vector<T*>& list, const T* object) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] == object) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    template <class T>
    static int IndexOf(const std::vector<std::shared_ptr<T>>& list, const T* object) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == object) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Up to 100 draws for an element the predicate accepts; after that, or
    // without a predicate, one more drawn element, untested.
    template <class T>
    static T GetRandomElement(const std::vector<T>& list, Predicate<T> predicate = {}) {
        return GetRandomElement(list, 0, static_cast<int>(list.size()), std::move(predicate));
    }

    // Draws from [startIndex, endIndex).
    template <class T>
    static T GetRandomElement(const std::vector<T>& list, int startIndex, int endIndex,
                              Predicate<T> predicate = {}) {
        if (predicate) {
            for (int attempt = 0; attempt < 100; ++attempt) {
                const T& candidate =
                    list.at(static_cast<size_t>(Engine::Random::Range(startIndex, endIndex)));
                if (predicate(candidate)) {
                    return candidate;
                }
            }
        }
        return list.at(static_cast<size_t>(Engine::Random::Range(startIndex, endIndex)));
    }

    // The elements from startIndex up to, not including, `count`: the third
    // argument is an end index (Subset(list, 2, 5) holds three elements).
    template <class T>
    static std::vector<T> Subset(const std::vector<T>& list, int startIndex, int count) {
        std::vector<T> result;
        for (int i = startIndex; i < count; ++i) {
            result.push_back(list.at(static_cast<size_t>(i)));
        }
        return result;
    }
};

}  // namespace Game::Scripts::Helpers
