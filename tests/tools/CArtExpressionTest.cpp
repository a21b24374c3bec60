// Recipe arithmetic: operators, precedence, functions and colours give the numbers the pictures are drawn
// with, and a mistake is reported instead of drawing something wrong.
#include <gtest/gtest.h>

#include <string>

#include "tools/artbuild/CArtExpression.h"
#include "tools/artbuild/CArtScope.h"

namespace {

// With an error pointer, a failed evaluation only stores its reason there (and success clears it),
// so a caller can check mistakes; without one, any failure fails the test.
CArtValue Eval(const std::string& text, const CArtScope& scope, std::string* error = nullptr) {
    CArtValue v;
    std::string reason;
    bool ok = CArtExpression::Evaluate(text, scope, &v, &reason);
    if (error != nullptr) {
        *error = ok ? std::string() : reason;
    } else {
        EXPECT_TRUE(ok) << text << ": " << reason;
    }
    return v;
}

} // namespace

// Several cases pin rules that differ from C++: -7 % 3 gives 2, so the remainder takes the
// divisor's sign; sin(90) + cos(180) = 1 + -1 = 0, so angles are degrees; round(2.5) + floor(-0.5)
// = 3 + -1 = 2; pick(2, 10, 20, 30) = 30, so pick counts from 0; comparisons and string equality
// give 1 or 0.
TEST(ArtExpression, NumbersFollowPrecedenceAndFunctions) {
    CArtScope scope;
    scope.Set("w", CArtValue::Number(200));
    scope.Set("look", CArtValue::Number(2));
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"w-8", 192},
        {"-w / 4", -50},
        {"7 % 3", 1},
        {"-7 % 3", 2},
        {"2 < 3 && 3 < 2", 0},
        {"2 < 3 || 3 < 2", 1},
        {"!(w == 200)", 0},
        {"w >= 200", 1},
        {"pick(look, 10, 20, 30)", 30},
        {"mix(0, 10, 0.25)", 2.5},
        {"min(3, 1, 2)", 1},
        {"max(3, 1, 2)", 3},
        {"clamp(15, 0, 10)", 10},
        {"round(2.5) + floor(-0.5)", 2},
        {"sin(90) + cos(180)", 0},
        {"sqrt(16)", 4},
        {"\"over\" == \"over\"", 1},
        {"\"over\" != \"down\"", 1},
        {".5 * 4", 2},
    };
    for (const Case& c : cases) {
        CArtValue v = Eval(c.text, scope);
        ASSERT_TRUE(v.IsNumber()) << c.text;
        EXPECT_NEAR(v.Num(), c.expected, 1e-9) << c.text;
    }
}

// Expected channels are 0..1: #abc doubles each digit to aa, bb, cc; eight digits carry alpha
// (0x80 = 128/255); shade(gold, -0.5) halves each channel while shade(gold, 1) reaches white; rgba
// takes channels in 0..255, so 51 becomes 0.2, with alpha given in 0..1.
TEST(ArtExpression, ColoursAndColourFunctions) {
    CArtScope scope;
    scope.Set("gold", CArtValue::Colour(1.0, 0.8, 0.0, 1.0));
    struct Case {
        const char* text;
        double r, g, b, a;
    } cases[] = {
        {"#ff8000", 1.0, 128 / 255.0, 0.0, 1.0},
        {"#abc", 0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0, 1.0},
        {"#00000080", 0.0, 0.0, 0.0, 128 / 255.0},
        {"fade(gold, 0.5)", 1.0, 0.8, 0.0, 0.5},
        {"shade(gold, -0.5)", 0.5, 0.4, 0.0, 1.0},
        {"shade(gold, 1)", 1.0, 1.0, 1.0, 1.0},
        {"mix(#000000, #ffffff, 0.25)", 0.25, 0.25, 0.25, 1.0},
        {"rgba(255, 0, 51, 0.5)", 1.0, 0.0, 0.2, 0.5},
        {"hsv(120, 1, 1)", 0.0, 1.0, 0.0, 1.0},
        {"pick(1, #000000, gold)", 1.0, 0.8, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        CArtValue v = Eval(c.text, scope);
        ASSERT_TRUE(v.IsColour()) << c.text;
        EXPECT_NEAR(v.R(), c.r, 1e-9) << c.text;
        EXPECT_NEAR(v.G(), c.g, 1e-9) << c.text;
        EXPECT_NEAR(v.B(), c.b, 1e-9) << c.text;
        EXPECT_NEAR(v.A(), c.a, 1e-9) << c.text;
    }
}

// Each reason is matched as a substring, so the full message may carry more text; pick(3, 1, 2)
// fails because two choices allow only indices 0 and 1.
TEST(ArtExpression, MistakesAreReportedWithTheReason) {
    CArtScope scope;
    scope.Set("gold", CArtValue::Colour(1.0, 0.8, 0.0, 1.0));
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"1 / 0", "division by zero"},
        {"widht - 2", "unknown name 'widht'"},
        {"#12345", "bad colour"},
        {"#12345g", "bad colour"},
        {"pick(3, 1, 2)", "outside 0..1"},
        {"1 +", "a value is missing"},
        {"(1 + 2", "')' is missing"},
        {"gold + 1", "'+' needs numbers"},
        {"wobble(3)", "unknown function 'wobble'"},
        {"fade(3, 1)", "fade() needs a colour"},
        {"sin(1, 2)", "sin() takes 1 argument, not 2"},
        {"1 2", "unexpected '2'"},
        {"\"open", "closing '\"' is missing"},
    };
    for (const Case& c : cases) {
        std::string error;
        Eval(c.text, scope, &error);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

// Hash must repeat for the same numbers, change when only the last number changes, and for inputs
// 0..999 stay in [0, 1) with a mean within 0.05 of 0.5.
TEST(ArtExpression, HashIsStableAndSpread) {
    double a[] = {11, 3, 1};
    double b[] = {11, 3, 2};
    EXPECT_EQ(CArtExpression::Hash(a, 3), CArtExpression::Hash(a, 3));
    EXPECT_NE(CArtExpression::Hash(a, 3), CArtExpression::Hash(b, 3));
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) {
        double v[] = {static_cast<double>(i)};
        double h = CArtExpression::Hash(v, 1);
        ASSERT_GE(h, 0.0);
        ASSERT_LT(h, 1.0);
        sum += h;
    }
    EXPECT_NEAR(sum / 1000.0, 0.5, 0.05);
}
