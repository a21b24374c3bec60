// Handle tables for the hosts: a handle is a slot index plus a generation, never a pointer, so it fits
// the 32-bit handles the game stores and a freed handle never reaches a newer object.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class CHandleTable {
public:
    // Stores the object and returns its handle (never 0).
    std::uint32_t Add(T value) {
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        Slot& slot = m_slots[index];
        slot.generation = static_cast<std::uint16_t>(slot.generation + 1 == 0 ? 1 : slot.generation + 1);
        slot.alive = true;
        slot.value = std::move(value);
        return MakeHandle(index, slot.generation);
    }

    // The object of a live handle, or null for 0 and stale handles.
    T* Get(std::uint32_t handle) {
        std::uint32_t index = (handle & 0xFFFFu) - 1u;
        if (handle == 0 || index >= m_slots.size()) {
            return nullptr;
        }
        Slot& slot = m_slots[index];
        if (!slot.alive || slot.generation != (handle >> 16)) {
            return nullptr;
        }
        return &slot.value;
    }

    // Frees the slot; false for 0 and stale handles.
    bool Remove(std::uint32_t handle) {
        if (Get(handle) == nullptr) {
            return false;
        }
        std::uint32_t index = (handle & 0xFFFFu) - 1u;
        m_slots[index].alive = false;
        m_slots[index].value = T();
        m_free.push_back(index);
        return true;
    }

    // Calls fn(handle, object) for every live object.
    template <typename Fn>
    void ForEach(Fn fn) {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i].alive) {
                fn(MakeHandle(i, m_slots[i].generation), m_slots[i].value);
            }
        }
    }

    std::size_t Count() const { return m_slots.size() - m_free.size(); }

    void Clear() {
        m_slots.clear();
        m_free.clear();
    }

private:
    struct Slot {
        std::uint16_t generation = 0;
        bool alive = false;
        T value{};
    };

    static std::uint32_t MakeHandle(std::uint32_t index, std::uint16_t generation) {
        return (static_cast<std::uint32_t>(generation) << 16) | (index + 1u);
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};
