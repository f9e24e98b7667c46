/*
 * Exercises Engine::Event by recording what each handler saw and comparing the record after every
 * Invoke. The tests cover member-function and lambda handlers, changes made to the event while it
 * is dispatching, handlers that detach themselves, and a handler whose component is destroyed.
 * Handlers write to locals of the test, so order, repeats and omissions all show up in plain
 * vectors or counters. Only the component test needs a scene, which it gets from the engine
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Event;

// The record lives outside the component, so it can still be read after the component has been
// destroyed.
class Listener : public Engine::Component {
public:
    std::vector<int>* calls = nullptr;
    void OnValue(int v) { calls->push_back(v); }
};

struct Receiver {
    std::vector<int> calls;
    void OnValue(int v) { calls.push_back(v); }
    // The negated value tells this handler's calls from those of OnValue in the same vector.
    void OnOther(int v) { calls.push_back(-v); }
};

TEST(Event, MemberDelegatesCompareByObjectAndFunction) {
    Event<int> event;
    Receiver a, b;
    event.Add({&a, &Receiver::OnValue});
    event.Add({&a, &Receiver::OnValue});  // twice: called twice
    event.Add({&a, &Receiver::OnOther});
    event.Add({&b, &Receiver::OnValue});
    event.Invoke(1);
    EXPECT_EQ(a.calls, (std::vector<int>{1, 1, -1}));

    event.Remove({&a, &Receiver::OnValue});  // takes out one of the two
    event.Remove({&b, &Receiver::OnOther});  // never added: nothing happens
    a.calls.clear();
    b.calls.clear();
    event.Invoke(2);
    EXPECT_EQ(a.calls, (std::vector<int>{2, -2}));
    EXPECT_EQ(b.calls, (std::vector<int>{2}));
}

TEST(Event, LambdaDelegatesAreRemovedByTheReturnedHandle) {
    Event<> event;
    int calls = 0;
    auto handle = event.Add([&] { ++calls; });
    // The two handlers add different amounts, so the total names the one that ran: 10 is this one
    // alone, 1 the removed one, 11 both.
    event.Add([&] { calls += 10; });
    event.Remove(handle);
    event.Invoke();
    EXPECT_EQ(calls, 10);
}

// What each dispatch-time change does to the dispatch in progress and the next.
struct DispatchCase {
    const char* name;
    // Called from the first handler ("A") during the first dispatch.
    std::function<void(Event<>&, std::vector<std::string>&, Event<>::Handler& self,
                       Event<>::Handler& b)>
        duringA;
    std::vector<std::string> firstDispatch;
    std::vector<std::string> secondDispatch;
};

TEST(Event, ChangesDuringDispatchFollowSnapshotRules) {
    std::vector<DispatchCase> cases = {
        {"nothing", [](auto&, auto&, auto&, auto&) {}, {"A", "B"}, {"A", "B"}},
        {"A removes itself",
         [](Event<>& e, auto&, Event<>::Handler& self, auto&) { e.Remove(self); },
         {"A", "B"},
         {"B"}},
        {"A removes B before B ran",
         [](Event<>& e, auto&, auto&, Event<>::Handler& b) { e.Remove(b); },
         {"A"},
         {"A"}},
        {"A adds C",
         [](Event<>& e, std::vector<std::string>& log, auto&, auto&) {
             e.Add([&log] { log.push_back("C"); });
         },
         {"A", "B"},
         {"A", "B", "C"}},
        {"A clears the event", [](Event<>& e, auto&, auto&, auto&) { e.Clear(); }, {"A"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> log;
        // Limits the change to the first dispatch. Without it, "A adds C" would add another C in
        // the second dispatch as well.
        bool first = true;
        // Declared before the handlers because A captures both by reference; they are filled in
        // before the first Invoke runs A.
        Event<>::Handler self, b;
        self = event.Add([&] {
            log.push_back("A");
            if (first) {
                first = false;
                c.duringA(event, log, self, b);
            }
        });
        b = event.Add([&] { log.push_back("B"); });
        event.Invoke();
        EXPECT_EQ(log, c.firstDispatch);
        log.clear();
        event.Invoke();
        EXPECT_EQ(log, c.secondDispatch);
    }
}

TEST(Event, OneShotAndConditionalHandlersDetachThemselves) {
    Event<bool> event;
    int once = 0, untilTrue = 0;
    event.AddOnce([&](bool) { ++once; });
    event.AddUntil([&](bool v) {
        ++untilTrue;
        return v;
    });
    // The false leaves the conditional handler attached, and the following true detaches it, so
    // the third Invoke reaches neither handler: once stays at 1 and untilTrue at 2.
    event.Invoke(false);
    event.Invoke(true);
    event.Invoke(true);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(untilTrue, 2);
    EXPECT_TRUE(event.Empty());
}

class EventWithScene : public TestSupport::EngineFixture {};

TEST_F(EventWithScene, HandlerOfADestroyedComponentIsSkipped) {
    Event<int> event;
    std::vector<int> calls;
    auto& object = scene().CreateGameObject("listener");
    auto& listener = object.AddComponent<Listener>();
    listener.calls = &calls;
    event.Add({&listener, &Listener::OnValue});
    event.Invoke(1);
    scene().Destroy(object);
    // A frame passes between Destroy and the next Invoke, which gives a destruction that waits for
    // the frame time to happen.
    RunFrames(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    EXPECT_TRUE(event.Empty());
}

}  // namespace
