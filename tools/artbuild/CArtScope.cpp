// Name lookup through the chain of recipe scopes.
#include "tools/artbuild/CArtScope.h"

const CArtValue* CArtScope::Find(const std::string& name) const {
    for (const CArtScope* scope = this; scope != nullptr; scope = scope->m_parent) {
        auto it = scope->m_values.find(name);
        if (it != scope->m_values.end()) {
            return &it->second;
        }
    }
    return nullptr;
}
