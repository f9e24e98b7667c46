/*
 * Pins down the value rules of the navigation records and of the container that orders them, with
 * no scene and no running engine. The container cases drive one list from both ends. The popup
 * cases compare records through two overloads of Equals and through a hash set, and the async
 * cases check which settings survive wrapping and which fall back to defaults. The last case
 * copies a record through the virtual CreateShallowCopy, which keeps a derived class's members
 * even when the caller holds just a PanelParams pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "navigation/models/AsyncPopupParams.h"
#include "navigation/models/LoadingOverlayParams.h"
#include "navigation/models/PanelParams.h"
#include "navigation/models/PopupParams.h"
#include "navigation/models/StackQueue.h"

namespace {

using BrixelNavigation::Models::AsyncPopupParams;
using BrixelNavigation::Models::ContentParams;
using BrixelNavigation::Models::NavigationType;
using BrixelNavigation::Models::PanelParams;
using BrixelNavigation::Models::PopupParams;
using BrixelNavigation::Models::StackQueue;

TEST(StackQueueTest, StackEntriesGoToTheFrontQueueEntriesToTheBack) {
    StackQueue<std::string> list;
    list.Push("a");
    list.Push("b");
    list.Enqueue("c");
    // Push puts an entry in front of the earlier ones and Enqueue puts it behind them, so pushing
    // a and b and enqueuing c iterates as b, a, c.
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
              (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(list.PeekStack(), "b");
    EXPECT_EQ(list.PeekQueue(), "c");
    EXPECT_TRUE(list.CheckIfExists("a"));
    EXPECT_FALSE(list.CheckIfExists("d"));
    EXPECT_EQ(list.Pop(), "b");
    // Pop and Dequeue remove from opposite ends: b has left the front, c leaves the back, and a
    // remains.
    EXPECT_EQ(list.Dequeue(), "c");
    EXPECT_EQ(list.Count(), 1u);
    list.Clear();
    EXPECT_EQ(list.Pop(), "");
    EXPECT_EQ(list.Dequeue(), "");
    EXPECT_EQ(list.PeekStack(), "");

    StackQueue<std::shared_ptr<int>> pointers;
    // An empty list hands back a default-constructed value instead of throwing. For a smart
    // pointer that is null, which a caller can test for.
    EXPECT_EQ(pointers.Pop(), nullptr);
}

// A hash set needs its equality to agree with its hash: records equal here must hash alike, which
// the test below checks before it builds the set.
struct SameRecord {
    bool operator()(const PopupParams& a, const PopupParams& b) const { return a.Equals(&b); }
};

TEST(PopupParamsTest, EqualityAndHashFollowTheContentTypeOnly) {
    PopupParams queued("Shop", NavigationType::Queue, false, true);
    PopupParams stacked("Shop", NavigationType::Stack, true, false);
    PopupParams other("Daily", NavigationType::Queue, false, true);
    AsyncPopupParams async("Shop", -1, true, "", NavigationType::Queue, {}, false);

    EXPECT_TRUE(queued.Equals(&stacked));
    EXPECT_EQ(std::hash<PopupParams>{}(queued), std::hash<PopupParams>{}(stacked));
    EXPECT_FALSE(queued.Equals(&other));
    EXPECT_FALSE(queued.Equals(static_cast<const PopupParams*>(nullptr)));
    EXPECT_TRUE(queued.Equals(&queued));
    // Compared as popup records, an async record of the same type is equal; as
    // plain objects, a record of another class is not.
    EXPECT_TRUE(queued.Equals(static_cast<const PopupParams*>(&async)));
    // The static type of the argument selects the overload. This one also compares the class, so
    // the async object that was equal a moment ago is now unequal.
    EXPECT_FALSE(queued.Equals(static_cast<const ContentParams*>(&async)));
    EXPECT_TRUE(queued.Equals(static_cast<const ContentParams*>(&stacked)));
    EXPECT_FALSE(queued.Equals(static_cast<const ContentParams*>(nullptr)));

    // queued and stacked share the type Shop and collapse into one element, while Daily stays
    // apart, so three inserts leave two.
    std::unordered_set<PopupParams, std::hash<PopupParams>, SameRecord> set{queued, stacked, other};
    EXPECT_EQ(set.size(), 2u);
}

TEST(AsyncPopupParamsTest, WrappingAPlainRecordKeepsTypeForceShowAndNavigationOnly) {
    PopupParams plain("Reward", NavigationType::Stack, true, false);
    // The order and the callback are set to something other than a fresh record's values, so that
    // their loss in the wrapper shows.
    plain.SetSortingOrder(33);
    plain.SetCloseCallback([](bool) {});
    AsyncPopupParams wrapped(plain, -1);
    EXPECT_EQ(wrapped.ContentType(), "Reward");
    EXPECT_TRUE(wrapped.ForceShow);
    EXPECT_EQ(wrapped.NavigationType(), NavigationType::Stack);
    EXPECT_EQ(wrapped.SortingOrder(), 0);
    EXPECT_FALSE(wrapped.CloseCallback());
    EXPECT_TRUE(wrapped.ShowBackgroundImage);
    EXPECT_TRUE(wrapped.ShowLoadingOverlay);
    EXPECT_EQ(wrapped.LoadingOverlayContentType, "LoadingOverlay");
    EXPECT_EQ(wrapped.WaitTimeInSeconds, -1);

    AsyncPopupParams blank("Reward", 5, false, "", NavigationType::Queue, {}, false);
    EXPECT_EQ(blank.LoadingOverlayContentType, "LoadingOverlay");
    AsyncPopupParams custom("Reward", 5, true, "Spinner", NavigationType::Queue, {}, false);
    EXPECT_EQ(custom.LoadingOverlayContentType, "Spinner");

    BrixelNavigation::Models::LoadingOverlayParams loading(false);
    EXPECT_EQ(loading.ContentType(), "LoadingOverlay");
    EXPECT_FALSE(loading.IgnoreCloseButton);
    EXPECT_TRUE(loading.ShowBackgroundImage);
    EXPECT_FALSE(loading.AnimationEnabled);
}

// A record class of the game's own, as the game-over panel has.
class ScoreParams : public PanelParams {
public:
    ScoreParams() : PanelParams("GameOverPanel") {}
    // make_shared fixes the class of the copy, so a record class that adds members needs an
    // override naming itself; Score and the callbacks held by the base part then come along.
    std::shared_ptr<PanelParams> CreateShallowCopy() const override {
        return std::make_shared<ScoreParams>(*this);
    }
    int Score = 0;
};

TEST(PanelParamsTest, AShallowCopyKeepsClassMembersAndCallbacks) {
    ScoreParams original;
    original.Score = 150;
    int closes = 0;
    original.SetCloseCallback([&closes](bool) { ++closes; });
    std::shared_ptr<PanelParams> copy = original.CreateShallowCopy();
    ASSERT_NE(copy.get(), &original);
    auto* score = dynamic_cast<ScoreParams*>(copy.get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->Score, 150);
    EXPECT_EQ(score->ContentType(), "GameOverPanel");
    // The copied callback still refers to the same local counter, so calling it through the copy
    // raises closes from 0 to 1.
    copy->CloseCallback()(true);
    EXPECT_EQ(closes, 1);
}

}  // namespace
