// The script string type and its registration with the script engine.
#include "engine/assets/ScriptString.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include <angelscript.h>

using namespace AngelScript;

namespace {

constexpr const char* OUT_OF_RANGE = "Out of range";

// Constants go through the same reference count as script handles, so a constant a script still
// holds stays alive after the engine releases it.
void ScriptStringRelease(ScriptString* text) {
    text->Release();
}

// Constants of the compiled script. The compiler gives the literal's length, but a constant ends at its
// first 0 byte, as it always has for the resource script; nothing past the given length is read.
class CScriptStringFactory final : public asIStringFactory {
public:
    // For the bytes 'a', 'b', 0, 'c', 'd' with length 5, strnlen gives 2 and the constant is "ab";
    // each call makes a new string with one reference, which ReleaseStringConstant later drops.
    const void* GetStringConstant(const char* data, asUINT length) override {
        return new ScriptString(std::string(data, strnlen(data, length)));
    }

    // A null constant is answered with asERROR and left untouched; any other drops the reference
    // made by GetStringConstant.
    int ReleaseStringConstant(const void* constant) override {
        if (constant == nullptr) {
            return asERROR;
        }
        ScriptStringRelease(static_cast<ScriptString*>(const_cast<void*>(constant)));
        return asSUCCESS;
    }

    // Either pointer may be null and is then skipped, so a caller can ask the length first and the
    // bytes afterwards.
    int GetRawStringData(const void* constant, char* data, asUINT* length) const override {
        if (constant == nullptr) {
            return asERROR;
        }
        const std::string& text = static_cast<const ScriptString*>(constant)->GetText();
        if (length != nullptr) {
            *length = static_cast<asUINT>(text.size());
        }
        if (data != nullptr) {
            // The script engine takes raw bytes of the given length; no terminator is asked for.
            std::memcpy(data, text.data(), text.size()); // NOLINT(bugprone-not-null-terminated-result)
        }
        return asSUCCESS;
    }
};

// One factory for the whole program; it keeps no state, so every engine registered through
// RegisterStringType can share it.
CScriptStringFactory s_factory;

// A 32-bit pattern; shown as lower-case hexadecimal when joined to a string.
using Bits = std::uint32_t;

// Default stream formatting with six significant digits: 0.5 gives "0.5", 1234567.0 gives
// "1.23457e+06", 1e20 gives "1e+20".
template <typename T>
std::string NumberText(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// No prefix and no padding: 255 gives "ff", 4096 gives "1000".
std::string BitsText(Bits value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// The factory behaviour: a new empty string whose single reference passes to the script's handle.
ScriptString* Construct() {
    return new ScriptString();
}

// The identity check leaves "a = a" untouched instead of copying the text onto itself.
ScriptString& Assign(const ScriptString& other, ScriptString* self) {
    if (&other != self) {
        self->Text() = other.GetText();
    }
    return *self;
}

ScriptString& AddAssign(const ScriptString& other, ScriptString* self) {
    self->Text() += other.GetText();
    return *self;
}

bool Equals(const ScriptString& other, const ScriptString* self) {
    return self->GetText() == other.GetText();
}

// Byte-wise: std::string compares its characters as unsigned bytes.
int Compare(const ScriptString& other, const ScriptString* self) {
    // Only the sign of std::string::compare is used, so "ab" against "b" gives -1 and equal texts
    // give 0.
    int result = self->GetText().compare(other.GetText());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// A new string with one reference, handed to the script as a handle, so "a + b" leaves both
// operands as they were.
ScriptString* Add(const ScriptString& other, const ScriptString* self) {
    return new ScriptString(self->GetText() + other.GetText());
}

// The script sees a uint8 reference; past the end it gets the "Out of range" exception and a null
// reference, which the engine never dereferences once the exception is set.
std::uint8_t* Index(asUINT position, ScriptString* self) {
    // A position equal to the length is outside too: "abc"[3] raises the exception. Called with no
    // active context, only null is returned.
    if (position >= self->GetText().size()) {
        asIScriptContext* context = asGetActiveContext();
        if (context != nullptr) {
            context->SetException(OUT_OF_RANGE);
        }
        return nullptr;
    }
    // A write through the reference changes that byte in place; the length of the text stays the
    // same.
    return reinterpret_cast<std::uint8_t*>(&self->Text()[position]);
}

// Counts bytes, not characters.
asUINT Length(const ScriptString* self) {
    return static_cast<asUINT>(self->GetText().size());
}

// TEXT picks the formatting, NumberText for decimal or BitsText for hexadecimal; "s = 5" replaces
// the whole text with "5".
template <typename T, std::string (*TEXT)(T)>
ScriptString& AssignNumber(T value, ScriptString* self) {
    self->Text() = TEXT(value);
    return *self;
}

template <typename T, std::string (*TEXT)(T)>
ScriptString& AddAssignNumber(T value, ScriptString* self) {
    self->Text() += TEXT(value);
    return *self;
}

// "s + 5" puts the number after the text: "x" + 5 gives "x5".
template <typename T, std::string (*TEXT)(T)>
ScriptString* AddNumber(T value, const ScriptString* self) {
    return new ScriptString(self->GetText() + TEXT(value));
}

// Backs opAdd_r, used when the number stands on the left: 5 + "x" gives "5x".
template <typename T, std::string (*TEXT)(T)>
ScriptString* AddNumberReversed(T value, const ScriptString* self) {
    return new ScriptString(TEXT(value) + self->GetText());
}

// The engine provides the storage; bits(255) holds 255 and joins a string as "ff".
void ConstructBits(Bits value, Bits* self) {
    *self = value;
}

// Assignment, add-assignment and both additions for one number type.
template <typename T, std::string (*TEXT)(T)>
bool RegisterNumber(asIScriptEngine* engine, const char* type) {
    // Builds the signatures for one type, e.g. "string &opAssign(int)"; the &= chain goes on after
    // a failure, so each registration is still attempted.
    std::string t = type;
    bool ok = true;
    ok &= engine->RegisterObjectMethod("string", ("string &opAssign(" + t + ")").c_str(),
                                       asFUNCTION((AssignNumber<T, TEXT>)), asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", ("string &opAddAssign(" + t + ")").c_str(),
                                       asFUNCTION((AddAssignNumber<T, TEXT>)), asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", ("string@ opAdd(" + t + ") const").c_str(),
                                       asFUNCTION((AddNumber<T, TEXT>)), asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", ("string@ opAdd_r(" + t + ") const").c_str(),
                                       asFUNCTION((AddNumberReversed<T, TEXT>)), asCALL_CDECL_OBJLAST) >= 0;
    return ok;
}

} // namespace

// The destructor is private, so a string can only end here, when its last reference is dropped.
void ScriptString::Release() {
    if (--m_refCount == 0) {
        delete this;
    }
}

bool RegisterStringType(asIScriptEngine* engine) {
    bool ok = true;
    // The type goes first: the behaviours, methods and factory below all name "string" and need it
    // to exist already.
    ok &= engine->RegisterObjectType("string", 0, asOBJ_REF) >= 0;
    ok &= engine->RegisterObjectBehaviour("string", asBEHAVE_FACTORY, "string@ f()", asFUNCTION(Construct),
                                          asCALL_CDECL) >= 0;
    ok &= engine->RegisterObjectBehaviour("string", asBEHAVE_ADDREF, "void f()", asMETHOD(ScriptString, AddRef),
                                          asCALL_THISCALL) >= 0;
    ok &= engine->RegisterObjectBehaviour("string", asBEHAVE_RELEASE, "void f()", asMETHOD(ScriptString, Release),
                                          asCALL_THISCALL) >= 0;
    ok &= engine->RegisterObjectMethod("string", "string &opAssign(const string &in)", asFUNCTION(Assign),
                                       asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", "string &opAddAssign(const string &in)", asFUNCTION(AddAssign),
                                       asCALL_CDECL_OBJLAST) >= 0;
    // Registered once the type exists, so literals in the script compile to string handles built
    // by s_factory.
    ok &= engine->RegisterStringFactory("string", &s_factory) >= 0;
    // opEquals gives == and !=; opCmp gives <, <=, > and >=.
    ok &= engine->RegisterObjectMethod("string", "bool opEquals(const string &in) const", asFUNCTION(Equals),
                                       asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", "int opCmp(const string &in) const", asFUNCTION(Compare),
                                       asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", "string@ opAdd(const string &in) const", asFUNCTION(Add),
                                       asCALL_CDECL_OBJLAST) >= 0;
    // Both forms share Index; the const one only stops the script from writing through the
    // reference it gets.
    ok &= engine->RegisterObjectMethod("string", "uint8 &opIndex(uint)", asFUNCTION(Index), asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", "const uint8 &opIndex(uint) const", asFUNCTION(Index),
                                       asCALL_CDECL_OBJLAST) >= 0;
    ok &= engine->RegisterObjectMethod("string", "uint length() const", asFUNCTION(Length), asCALL_CDECL_OBJLAST) >= 0;

    // Each number type gets overloads of its own, so "s + 1" uses the int ones and "s + 1.5" the
    // double ones.
    ok &= RegisterNumber<double, NumberText<double>>(engine, "double");
    ok &= RegisterNumber<float, NumberText<float>>(engine, "float");
    ok &= RegisterNumber<int, NumberText<int>>(engine, "int");
    ok &= RegisterNumber<asUINT, NumberText<asUINT>>(engine, "uint");
    // uint already reads as decimal, so the hexadecimal pattern needs a type of its own.
    ok &= engine->RegisterObjectType("bits", sizeof(Bits), asOBJ_VALUE | asOBJ_POD | asOBJ_APP_PRIMITIVE) >= 0;
    ok &= engine->RegisterObjectBehaviour("bits", asBEHAVE_CONSTRUCT, "void f(uint)", asFUNCTION(ConstructBits),
                                          asCALL_CDECL_OBJLAST) >= 0;
    // A different TEXT makes different functions even if Bits and asUINT are the same C++ type, so
    // uint joins as decimal and bits as hexadecimal.
    ok &= RegisterNumber<Bits, BitsText>(engine, "bits");
    return ok;
}
