// Arithmetic of art recipes: one argument such as "w-8", "(h / 2 + 1)", "#f0d890", "mix(gold, ink, 0.3)"
// or "pick(look, 0, 1, 2)" evaluated against the recipe's variables. Angles are in degrees.
#pragma once

#include <string>

#include "tools/artbuild/CArtValue.h"

class CArtScope;

class CArtExpression {
public:
    // Evaluates text with the names of scope. Returns false with a reason in error (no file or line: the
    // caller adds them) on a syntax error, an unknown name or function, a wrong kind of operand.
    static bool Evaluate(const std::string& text, const CArtScope& scope, CArtValue* result, std::string* error);

    // A deterministic pseudo-random number in [0, 1) from any list of numbers (the recipe's hash()).
    static double Hash(const double* values, int count);
};
