// Delegates and events: order, ownership, equality, and events that change while they are invoked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Delegates.h"

namespace {

// Set to the fixture's m_trace in SetUp. Listeners append to it, so a test checks the call order
// as a list of strings.
std::vector<std::string>* g_trace = nullptr;
int g_destroyed = 0;

struct Listener {
    std::string name;
    void OnRender() { g_trace->push_back(name); }
    // dt enters as whole milliseconds through a truncating cast, so 0.25 is recorded as 250.
    void OnUpdate(float dt) { g_trace->push_back(name + ":" + std::to_string(static_cast<int>(dt * 1000))); }
    void OnClick(CFObject*, int button) { g_trace->push_back(name + "#" + std::to_string(button)); }
    void OnCapture(CFObject*, bool on) { g_trace->push_back(name + (on ? "+" : "-")); }
};

struct OtherListener {
    void OnUpdate(float) {}
};

// Counts its destruction, so the test sees each delegate deleted exactly once.
class CountingDelegate : public IDelegate0 {
public:
    ~CountingDelegate() override { ++g_destroyed; }
    void Invoke() override {}
    bool IsEqual(const IDelegate0*) const override { return false; }
};

class DelegatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace = &m_trace;
        // Reset for every test, so counts start at zero.
        g_destroyed = 0;
    }
    std::vector<std::string> m_trace;
};

TEST_F(DelegatesTest, EventCallsInInsertionOrderIncludingDuplicates) {
    Listener a{"A"}, b{"B"}, c{"C"};
    CEvent0 event;
    EXPECT_TRUE(event.IsEmpty());
    // Adding nullptr leaves the event empty. A delegate added twice is kept twice and called
    // twice, in insertion order.
    event += nullptr;
    EXPECT_TRUE(event.IsEmpty());
    event += MakeDelegate(&a, &Listener::OnRender);
    event += MakeDelegate(&b, &Listener::OnRender);
    event += MakeDelegate(&c, &Listener::OnRender);
    event += MakeDelegate(&a, &Listener::OnRender);
    event.Invoke();
    EXPECT_EQ(m_trace, (std::vector<std::string>{"A", "B", "C", "A"}));
}

TEST_F(DelegatesTest, ArgumentsReachEveryKind) {
    Listener a{"A"};
    // Each event kind is built straight from one delegate, and calling the event forwards its
    // arguments unchanged.
    CEvent1 update(MakeDelegate(&a, &Listener::OnUpdate));
    CEvent2 click(MakeDelegate(&a, &Listener::OnClick));
    CEvent2B capture(MakeDelegate(&a, &Listener::OnCapture));
    update(0.25f);
    click(nullptr, 2);
    capture(nullptr, true);
    capture(nullptr, false);
    EXPECT_EQ(m_trace, (std::vector<std::string>{"A:250", "A#2", "A+", "A-"}));
}

TEST_F(DelegatesTest, EachDelegateIsDeletedOnce) {
    {
        // The event owns its delegates: Clear deletes the three at once, and the destructor
        // deletes the one added after Clear, four in all.
        CEvent0 event(new CountingDelegate());
        event += new CountingDelegate();
        event += new CountingDelegate();
        event.Clear();
        EXPECT_EQ(g_destroyed, 3);
        EXPECT_TRUE(event.IsEmpty());
        event += new CountingDelegate();
    }
    EXPECT_EQ(g_destroyed, 4);
}

TEST_F(DelegatesTest, EqualityNeedsSameClassObjectAndMethod) {
    Listener a{"A"}, b{"B"};
    // MakeDelegate returns a heap delegate that nothing here owns, so the loop at the end deletes
    // each one.
    IDelegate1* first = MakeDelegate(&a, &Listener::OnUpdate);
    IDelegate1* same = MakeDelegate(&a, &Listener::OnUpdate);
    IDelegate1* otherObject = MakeDelegate(&b, &Listener::OnUpdate);
    // Another class at the very same address is never equal.
    IDelegate1* otherClass = MakeDelegate(reinterpret_cast<OtherListener*>(&a), &OtherListener::OnUpdate);
    EXPECT_TRUE(first->IsEqual(same));
    EXPECT_FALSE(first->IsEqual(otherObject));
    EXPECT_FALSE(first->IsEqual(otherClass));
    EXPECT_FALSE(otherClass->IsEqual(first));
    for (IDelegate1* d : {first, same, otherObject, otherClass}) {
        delete d;
    }
}

// A listener that appends to, clears, or deletes the event it is called from.
struct Mutator {
    CEvent0* event = nullptr;
    Listener* late = nullptr;
    // Appends a delegate to the event while that event is being invoked.
    void Append() {
        g_trace->push_back("append");
        *event += MakeDelegate(late, &Listener::OnRender);
    }
    void ClearIt() {
        g_trace->push_back("clear");
        event->Clear();
    }
    void DeleteIt() {
        g_trace->push_back("delete");
        delete event;
        event = nullptr;
    }
};

TEST_F(DelegatesTest, DelegateAppendedDuringThePassIsCalledInIt) {
    Listener late{"late"}, b{"B"};
    CEvent0 event;
    Mutator m{&event, &late};
    event += MakeDelegate(&m, &Mutator::Append);
    event += MakeDelegate(&b, &Listener::OnRender);
    event.Invoke();
    // A delegate appended during the pass is called in that same pass, after the ones already
    // present.
    EXPECT_EQ(m_trace, (std::vector<std::string>{"append", "B", "late"}));
}

TEST_F(DelegatesTest, EventDeletedOrClearedDuringThePassStopsSafely) {
    Listener b{"B"};
    for (bool deleteIt : {false, true}) {
        m_trace.clear();
        auto* event = new CEvent0();
        Mutator m{event, nullptr};
        *event += MakeDelegate(&m, deleteIt ? &Mutator::DeleteIt : &Mutator::ClearIt);
        *event += MakeDelegate(&b, &Listener::OnRender);
        event->Invoke();
        // Clearing or deleting the event mid-pass ends the pass, so B never runs.
        EXPECT_EQ(m_trace, (std::vector<std::string>{deleteIt ? "delete" : "clear"}));
        // After DeleteIt the event is already gone, so only the cleared event is checked, invoked
        // again and freed.
        if (!deleteIt) {
            EXPECT_TRUE(event->IsEmpty());
            event->Invoke(); // an empty event is safe to invoke
            delete event;
        }
    }
}

} // namespace
