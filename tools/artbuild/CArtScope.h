// The variables visible at one point of an art recipe: a block's own names over its parent's. A call of a
// sub-recipe sees its parameters over the recipe's top-level names only, so sub-recipes never depend on
// where they are called from.
#pragma once

#include <map>
#include <string>

#include "tools/artbuild/CArtValue.h"

class CArtScope {
public:
    // parent: the enclosing scope, or null for the recipe's top level; not owned, must outlive this one.
    explicit CArtScope(const CArtScope* parent = nullptr) : m_parent(parent) {}

    // Defines or replaces a name in this scope (never in a parent).
    void Set(const std::string& name, const CArtValue& value) { m_values[name] = value; }
    // The value of the innermost definition of the name; null when no scope defines it.
    const CArtValue* Find(const std::string& name) const;

private:
    const CArtScope* m_parent;
    std::map<std::string, CArtValue> m_values;
};
