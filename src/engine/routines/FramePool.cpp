#include "engine/routines/FramePool.h"

#include <array>
#include <new>

namespace Engine {

namespace {

constexpr std::size_t kGranule = 16;  // fine enough that a small frame wastes little cache
constexpr std::size_t kClasses = 64;  // frames up to 1 KiB are pooled
constexpr std::size_t kMaxFreePerClass = 4096;

struct FreeNode {
    FreeNode* next;
};

struct FreeLists {
    std::array<FreeNode*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};

    ~FreeLists() {
        for (FreeNode* head : heads) {
            while (head) {
                FreeNode* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
};

// Per thread, so that no lock is needed; routines live on the main thread.
thread_local FreeLists lists;

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    std::size_t index = ClassOf(size);
    if (index >= kClasses) {
        return ::operator new(size);
    }
    if (FreeNode* node = lists.heads[index]) {
        lists.heads[index] = node->next;
        --lists.counts[index];
        return node;
    }
    return ::operator new((index + 1) * kGranule);
}

void FramePool::Release(void* frame, std::size_t size) noexcept {
    std::size_t index = ClassOf(size);
    if (index >= kClasses || lists.counts[index] >= kMaxFreePerClass) {
        ::operator delete(frame);
        return;
    }
    auto* node = static_cast<FreeNode*>(frame);
    node->next = lists.heads[index];
    lists.heads[index] = node;
    ++lists.counts[index];
}

}  // namespace Engine
