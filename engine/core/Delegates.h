// Delegates and events: how the game wires behaviour. An object that wants to hear an event (a frame
// update, a render pass, a click on a widget) binds itself and one of its member functions into a
// delegate and appends it to the event, which owns the delegate from then on.
#pragma once

#include <vector>

class CFObject;

// A call target with a fixed signature; deleting through the interface frees the concrete delegate.
template <typename... Args>
class IDelegate {
public:
    virtual ~IDelegate() = default;
    virtual void Invoke(Args... args) = 0;
    // True only for a delegate of exactly the same kind bound to the same object and member.
    virtual bool IsEqual(const IDelegate* other) const = 0;
};

using IDelegate0 = IDelegate<>;                 // render events
using IDelegate1 = IDelegate<float>;            // update events: the frame time in seconds
using IDelegate2 = IDelegate<CFObject*, int>;   // widget events: sender and mouse button (or -1)
using IDelegate2B = IDelegate<CFObject*, bool>; // capture changed: sender and captured flag

// A delegate bound to an object (not owned) and one of its member functions.
template <typename T, typename... Args>
class CMethodDelegate final : public IDelegate<Args...> {
public:
    using Method = void (T::*)(Args...);

    CMethodDelegate(T* object, Method method) : m_object(object), m_method(method) {}

    // The call is the last thing done here: the called member may delete this delegate's event.
    void Invoke(Args... args) override { (m_object->*m_method)(args...); }

    bool IsEqual(const IDelegate<Args...>* other) const override {
        const auto* same = dynamic_cast<const CMethodDelegate*>(other);
        return same != nullptr && same->m_object == m_object && same->m_method == m_method;
    }

private:
    T* m_object;
    Method m_method;
};

template <typename T>
using CMethodDelegate0 = CMethodDelegate<T>;
template <typename T>
using CMethodDelegate1 = CMethodDelegate<T, float>;
template <typename T>
using CMethodDelegate2 = CMethodDelegate<T, CFObject*, int>;
template <typename T>
using CMethodDelegate2B = CMethodDelegate<T, CFObject*, bool>;

// A new delegate binding object and method; the caller hands it to an event at once.
template <typename T, typename... Args>
IDelegate<Args...>* MakeDelegate(T* object, void (T::*method)(Args...)) {
    return new CMethodDelegate<T, Args...>(object, method);
}

// An ordered list of owned delegates, all called in insertion order by Invoke.
template <typename... Args>
class CEvent {
public:
    using Delegate = IDelegate<Args...>;

    explicit CEvent(Delegate* first = nullptr) {
        if (first != nullptr) {
            m_delegates.push_back(first);
        }
    }
    ~CEvent() {
        // A pass running further up the stack must stop touching this event.
        for (Pass* pass = m_pass; pass != nullptr; pass = pass->outer) {
            pass->destroyed = true;
        }
        Clear();
    }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Appends a delegate and takes ownership; null is ignored. Duplicates are allowed.
    CEvent& operator+=(Delegate* delegate) {
        if (delegate != nullptr) {
            m_delegates.push_back(delegate);
        }
        return *this;
    }

    bool IsEmpty() const { return m_delegates.empty(); }
    std::size_t Count() const { return m_delegates.size(); }

    // Calls every delegate in order. A delegate appended during the pass is called in it too; the pass
    // stops at once when a delegate deletes the event (or its owner) or clears it.
    void Invoke(Args... args) {
        if (m_delegates.empty()) {
            return;
        }
        Pass pass{false, m_pass};
        m_pass = &pass;
        for (std::size_t i = 0; i + 1 < m_delegates.size(); ++i) {
            m_delegates[i]->Invoke(args...);
            if (pass.destroyed) {
                return;
            }
        }
        if (!m_delegates.empty()) {
            m_delegates.back()->Invoke(args...);
            if (pass.destroyed) {
                return;
            }
        }
        m_pass = pass.outer;
    }
    void operator()(Args... args) { Invoke(args...); }

    // Deletes every delegate, then empties the list.
    void Clear() {
        std::vector<Delegate*> doomed;
        doomed.swap(m_delegates);
        for (Delegate* delegate : doomed) {
            delete delegate;
        }
    }

private:
    struct Pass {
        bool destroyed;
        Pass* outer;
    };

    std::vector<Delegate*> m_delegates;
    Pass* m_pass = nullptr;
};

using CEvent0 = CEvent<>;
using CEvent1 = CEvent<float>;
using CEvent2 = CEvent<CFObject*, int>;
using CEvent2B = CEvent<CFObject*, bool>;
