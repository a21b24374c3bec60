// The resource script's "string": a reference-counted narrow text that the script builds from
// constants, concatenation and numbers and hands to the resource manager's methods as string@ handles.
// RegisterStringType makes it known to a script engine (AngelScript 2.35).
#pragma once

#include <string>
#include <utility>

namespace AngelScript {
class asIScriptEngine;
}

class ScriptString {
public:
    // A new string with one reference, owned by the caller (drop it with Release).
    ScriptString() = default;
    explicit ScriptString(std::string text) : m_text(std::move(text)) {}
    ScriptString(const ScriptString&) = delete;
    ScriptString& operator=(const ScriptString&) = delete;

    void AddRef() { ++m_refCount; }
    // Drops one reference; the last one deletes the string.
    void Release();
    int GetRefCount() const { return m_refCount; }

    // The text, bytes as the script wrote them (ASCII in the resource script).
    const std::string& GetText() const { return m_text; }
    // The text for changing in place (the script's assignments and indexing).
    std::string& Text() { return m_text; }

private:
    ~ScriptString() = default;

    std::string m_text;
    int m_refCount = 1;
};

// Registers "string" as a reference type with handles (string@), its constants, assignment and
// concatenation (also with double, float, int, uint and bits), comparison, indexing (a script exception
// "Out of range" past the end), length(), and the small value type "bits" (a 32-bit pattern made with
// bits(uint), written as lower-case hexadecimal). Call once per engine, before building scripts.
// Returns false when the engine refuses a registration (the engine's message stream says which).
bool RegisterStringType(AngelScript::asIScriptEngine* engine);
