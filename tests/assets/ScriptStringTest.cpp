// The script string type, exercised through real scripts compiled and run by the script engine:
// constants, assignment, concatenation with strings and numbers, comparison, indexing with its
// "Out of range" exception, and how handles given to application functions are released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <angelscript.h>

#include "engine/assets/ScriptString.h"

using namespace AngelScript;

namespace {

// What an application method sees of a string handle the script passes it.
struct Taken {
    std::string text;
    int refCount;
};

std::vector<Taken> g_taken;

// Behaves like a resource-manager method: reads the text and releases the handle before returning.
void Take(ScriptString* text) {
    g_taken.push_back({text->GetText(), text->GetRefCount()});
    text->Release();
}

void CollectMessage(const asSMessageInfo* message, void* out) {
    static_cast<std::vector<std::string>*>(out)->push_back(message->message);
}

class ScriptStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_taken.clear();
        m_engine = asCreateScriptEngine();
        ASSERT_NE(m_engine, nullptr);
        m_engine->SetMessageCallback(asFUNCTION(CollectMessage), &m_messages, asCALL_CDECL);
        ASSERT_TRUE(RegisterStringType(m_engine));
        ASSERT_GE(m_engine->RegisterGlobalFunction("void Take(string@)", asFUNCTION(Take), asCALL_CDECL), 0);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }
    void TearDown() override {
        if (m_module != nullptr) {
            m_module->Discard();
        }
        m_engine->ShutDownAndRelease();
    }

    // Builds a module of one function with the given declaration and body; null on a build error.
    asIScriptFunction* Build(const std::string& declaration, const std::string& body) {
        if (m_module != nullptr) {
            m_module->Discard();
        }
        m_module = m_engine->GetModule("test", asGM_ALWAYS_CREATE);
        std::string code = declaration + " {\n" + body + "\n}\n";
        m_module->AddScriptSection("test", code.c_str(), code.size());
        if (m_module->Build() < 0) {
            return nullptr;
        }
        return m_module->GetFunctionByDecl(declaration.c_str());
    }

    // Runs "string@ f()" with the body and returns its text; a build failure or exception is reported
    // in the text, so a table row shows what went wrong.
    std::string Text(const std::string& body) {
        asIScriptFunction* function = Build("string@ f()", body);
        if (function == nullptr) {
            return "<build error>";
        }
        asIScriptContext* context = m_engine->CreateContext();
        context->Prepare(function);
        std::string result;
        int r = context->Execute();
        if (r == asEXECUTION_FINISHED) {
            auto* text = static_cast<ScriptString*>(context->GetReturnObject());
            result = text != nullptr ? text->GetText() : "<null>";
        } else if (r == asEXECUTION_EXCEPTION) {
            result = std::string("<exception: ") + context->GetExceptionString() + ">";
        } else {
            result = "<execution " + std::to_string(r) + ">";
        }
        context->Release();
        return result;
    }

    // Runs "<type> f()" and returns the raw 32-bit result (bool, int, uint8 or uint), or the exception.
    int Value(const std::string& declaration, const std::string& body, std::string* exception = nullptr) {
        asIScriptFunction* function = Build(declaration, body);
        EXPECT_NE(function, nullptr) << body;
        if (function == nullptr) {
            return -1000;
        }
        asIScriptContext* context = m_engine->CreateContext();
        context->Prepare(function);
        int r = context->Execute();
        int value = -1000;
        if (r == asEXECUTION_FINISHED) {
            int typeId = function->GetReturnTypeId();
            value = typeId == asTYPEID_BOOL    ? context->GetReturnByte()
                    : typeId == asTYPEID_UINT8 ? context->GetReturnByte()
                                               : static_cast<int>(context->GetReturnDWord());
        } else if (r == asEXECUTION_EXCEPTION && exception != nullptr) {
            *exception = context->GetExceptionString();
        }
        context->Release();
        return value;
    }

    asIScriptEngine* m_engine = nullptr;
    asIScriptModule* m_module = nullptr;
    std::vector<std::string> m_messages;
};

TEST_F(ScriptStringTest, ConstantsAssignmentAndConcatenation) {
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"return \"a\" + \"b\";", "ab"},
        {"string s; return s;", ""},
        {"string s = \"abc\"; s += \"def\"; return s;", "abcdef"},
        {"string a = \"x\"; string b; b = a; a += \"y\"; return b;", "x"}, // a copy, not an alias
        {"string a = \"x\"; string@ h = a; h += \"z\"; return a;", "xz"},  // a handle is an alias
        {"string a = \"x\"; a = a; return a;", "x"},                       // self-assignment
        {"return \"a\\0b\";", "a"},                                        // a constant ends at 0
        {"string s = \"abc\"; s[1] = 65; return s;", "aAc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.body), c.expected) << c.body;
    }
}

// Numbers read as a standard output stream writes them: six significant digits for floating point,
// decimal for int and uint, lower-case hexadecimal without prefix for bits.
TEST_F(ScriptStringTest, NumbersBecomeText) {
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"string s; s = 0.5f; return s;", "0.5"},
        {"string s; s = 2.0f; return s;", "2"},
        {"string s; s = 1.0 / 3.0; return s;", "0.333333"},
        {"string s; s = 1e20; return s;", "1e+20"},
        {"string s; s = 123456789.0; return s;", "1.23457e+08"},
        {"string s; s = -7; return s;", "-7"},
        {"uint u = 4000000000; string s; s = u; return s;", "4000000000"},
        {"string s; s = bits(255); return s;", "ff"},
        {"string s; s = bits(0xDEADBEEF); return s;", "deadbeef"},
        {"string s = \"v\"; s += 2; s += bits(31); s += 0.25; s += 1.5f; s += uint(8); return s;", "v21f0.251.58"},
        {"return \"x\" + 1.5;", "x1.5"},
        {"return 1.5 + \"x\";", "1.5x"},
        {"return \"f\" + 0.5f;", "f0.5"},
        {"return 0.5f + \"f\";", "0.5f"},
        {"return \"n\" + 10;", "n10"},
        {"return -10 + \"n\";", "-10n"},
        {"return \"u\" + uint(7);", "u7"},
        {"return uint(7) + \"u\";", "7u"},
        {"return \"b\" + bits(10);", "ba"},
        {"return bits(171) + \"b\";", "abb"},
        {"string s = \"frame_\"; for (int i = 0; i < 3; i++) s += i; return s;", "frame_012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(c.body), c.expected) << c.body;
    }
}

TEST_F(ScriptStringTest, ComparisonsAreByteWise) {
    struct Case {
        const char* expression;
        bool expected;
    } cases[] = {
        {"\"ab\" < \"b\"", true},
        {"\"b\" < \"ab\"", false},
        {"\"ab\" == \"ab\"", true},
        {"\"ab\" != \"ab\"", false},
        {"\"ab\" != \"ac\"", true},
        {"\"b\" > \"ab\"", true},
        {"\"a\" <= \"a\"", true},
        {"\"a\" >= \"b\"", false},
        {"\"\" < \"a\"", true},
        {"\"a\" < \"ab\"", true},
        {"\"A\" < \"a\"", true},
        {"\"\\xFF\" > \"a\"", true}, // bytes above 0x7F compare above ASCII, not as negative values
    };
    for (const auto& c : cases) {
        std::string body = std::string("return ") + c.expression + ";";
        EXPECT_EQ(Value("bool f()", body), c.expected ? 1 : 0) << c.expression;
    }
}

TEST_F(ScriptStringTest, IndexingAndLength) {
    EXPECT_EQ(Value("uint8 f()", "string s = \"abc\"; return s[2];"), 'c');
    EXPECT_EQ(Value("uint8 f()", "const string s = \"abc\"; return s[0];"), 'a');
    EXPECT_EQ(Value("uint f()", "return \"abc\".length();"), 3);
    EXPECT_EQ(Value("uint f()", "string s; return s.length();"), 0);
    EXPECT_EQ(Value("uint f()", "string s = \"ab\"; s += s; return s.length();"), 4);
}

TEST_F(ScriptStringTest, IndexPastTheEndRaisesOutOfRange) {
    struct Case {
        const char* declaration;
        const char* body;
    } cases[] = {
        {"uint8 f()", "string s = \"abc\"; return s[3];"},
        {"uint8 f()", "const string s = \"abc\"; return s[100];"},
        {"uint8 f()", "string s; s[0] = 1; return 0;"},
        {"uint8 f()", "string s = \"abc\"; return s[uint(-1)];"},
    };
    for (const auto& c : cases) {
        std::string exception;
        Value(c.declaration, c.body, &exception);
        EXPECT_EQ(exception, "Out of range") << c.body;
    }
    // The exception stops the script: the statement after it never runs.
    EXPECT_EQ(Text("string s = \"abc\"; uint8 x = s[5]; return \"went on\";"), "<exception: Out of range>");
}

// Application methods receive their own reference with each handle and release it: a temporary the
// script no longer holds is deleted there, a string the script still holds lives on.
TEST_F(ScriptStringTest, HandlesPassedToTheApplicationAreReleasedThere) {
    asIScriptFunction* function = Build("void f()", "Take(\"literal\");\n"
                                                    "string held = \"held\";\n"
                                                    "Take(held);\n"
                                                    "Take(held + \"!\");\n"
                                                    "Take(held);\n");
    ASSERT_NE(function, nullptr);
    asIScriptContext* context = m_engine->CreateContext();
    context->Prepare(function);
    ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
    context->Release();
    ASSERT_EQ(g_taken.size(), 4u);
    EXPECT_EQ(g_taken[0].text, "literal");
    EXPECT_EQ(g_taken[0].refCount, 1); // a copy of the constant that only the method holds
    EXPECT_EQ(g_taken[1].text, "held");
    EXPECT_EQ(g_taken[1].refCount, 2); // the script's variable and the method's handle
    EXPECT_EQ(g_taken[2].text, "held!");
    EXPECT_EQ(g_taken[2].refCount, 1);
    EXPECT_EQ(g_taken[3].refCount, 2);
}

TEST(ScriptStringObject, ReferenceCounting) {
    ScriptString* text = new ScriptString("abc");
    EXPECT_EQ(text->GetRefCount(), 1);
    text->AddRef();
    EXPECT_EQ(text->GetRefCount(), 2);
    text->Text() += "d";
    text->Release();
    EXPECT_EQ(text->GetText(), "abcd");
    text->Release(); // deletes; the sanitizer build reports a leak or a double free here
}

} // namespace
