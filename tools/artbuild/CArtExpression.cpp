// Recursive-descent evaluation of recipe expressions: numbers, colours, quoted words, names, operators and
// a small library of functions for shapes (trigonometry, rounding, hash noise) and colours (mix, shade).
#include "tools/artbuild/CArtExpression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/artbuild/CArtScope.h"

namespace {

// Recipe angles are in degrees: sin, cos and atan2 convert with this factor.
constexpr double PI = 3.14159265358979323846;
constexpr double DEGREES_TO_RADIANS = PI / 180.0;
// Caps recursion: every unary operator and every parenthesised or argument sub-expression passes
// through ParseUnary once more, so deep nesting fails with a message instead of recursing without
// end.
constexpr int MAX_NESTING = 64;

// A single-use recursive-descent parser. Precedence runs from || (lowest) through &&, one
// comparison, + -, * / %, then unary operators, up to primaries. It holds references to the text
// and scope, which Evaluate keeps alive for the whole parse.
class CParser {
public:
    CParser(const std::string& text, const CArtScope& scope) : m_text(text), m_scope(scope) {}

    // After a complete parse, any leftover text is an error: "1 2" fails with "unexpected '2'",
    // and so does "a < b < c", because only one comparison is read.
    bool Run(CArtValue* result, std::string* error) {
        bool ok = ParseOr(result);
        if (ok) {
            SkipSpace();
            if (m_pos < m_text.size()) {
                ok = Fail("unexpected '" + m_text.substr(m_pos) + "'");
            }
        }
        if (!ok) {
            *error = m_error + " in '" + m_text + "'";
        }
        return ok;
    }

private:
    // Keeps only the first failure, which is the most specific. Callers higher in the recursion
    // may call Fail again as they unwind.
    bool Fail(const std::string& reason) {
        if (m_error.empty()) {
            m_error = reason;
        }
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
    }

    // Consumes the operator when it comes next (and is not the start of a longer one given in notFollowedBy).
    bool Accept(const char* op, char notFollowedBy = '\0') {
        SkipSpace();
        std::size_t n = std::strlen(op);
        if (m_text.compare(m_pos, n, op) != 0) {
            return false;
        }
        if (notFollowedBy != '\0' && m_pos + n < m_text.size() && m_text[m_pos + n] == notFollowedBy) {
            return false;
        }
        m_pos += n;
        return true;
    }

    bool NeedNumber(const CArtValue& v, const char* op) {
        if (!v.IsNumber()) {
            return Fail(std::string("'") + op + "' needs numbers, not the " + v.KindName() + " " + v.Describe());
        }
        return true;
    }

    bool ParseOr(CArtValue* out) {
        if (!ParseAnd(out)) {
            return false;
        }
        // Both sides are always evaluated and must be numbers; the result is 1 or 0.
        while (Accept("||")) {
            CArtValue rhs;
            if (!ParseAnd(&rhs) || !NeedNumber(*out, "||") || !NeedNumber(rhs, "||")) {
                return false;
            }
            *out = CArtValue::Number((out->Num() != 0.0 || rhs.Num() != 0.0) ? 1.0 : 0.0);
        }
        return true;
    }

    bool ParseAnd(CArtValue* out) {
        if (!ParseCompare(out)) {
            return false;
        }
        while (Accept("&&")) {
            CArtValue rhs;
            if (!ParseCompare(&rhs) || !NeedNumber(*out, "&&") || !NeedNumber(rhs, "&&")) {
                return false;
            }
            *out = CArtValue::Number((out->Num() != 0.0 && rhs.Num() != 0.0) ? 1.0 : 0.0);
        }
        return true;
    }

    bool ParseCompare(CArtValue* out) {
        if (!ParseAdd(out)) {
            return false;
        }
        // The two-character operators come first, so "<=" is not read as "<" followed by a stray
        // "=".
        static const char* const ops[] = {"==", "!=", "<=", ">=", "<", ">"};
        for (const char* op : ops) {
            if (!Accept(op)) {
                continue;
            }
            CArtValue rhs;
            if (!ParseAdd(&rhs)) {
                return false;
            }
            bool result = false;
            if (op[0] == '=' || op[0] == '!') {
                // == and != compare any kinds through Equals; the ordering operators accept
                // numbers only.
                result = out->Equals(rhs) == (op[0] == '=');
            } else {
                if (!NeedNumber(*out, op) || !NeedNumber(rhs, op)) {
                    return false;
                }
                double a = out->Num();
                double b = rhs.Num();
                // op[1] tells "<=" and ">=" apart from "<" and ">".
                result = op[1] == '=' ? (op[0] == '<' ? a <= b : a >= b) : (op[0] == '<' ? a < b : a > b);
            }
            *out = CArtValue::Number(result ? 1.0 : 0.0);
            return true;
        }
        return true;
    }

    bool ParseAdd(CArtValue* out) {
        if (!ParseMul(out)) {
            return false;
        }
        for (;;) {
            // Loops left to right, so 5 - 2 - 1 = 2.
            const char* op = Accept("+") ? "+" : Accept("-") ? "-" : nullptr;
            if (op == nullptr) {
                return true;
            }
            CArtValue rhs;
            if (!ParseMul(&rhs) || !NeedNumber(*out, op) || !NeedNumber(rhs, op)) {
                return false;
            }
            *out = CArtValue::Number(op[0] == '+' ? out->Num() + rhs.Num() : out->Num() - rhs.Num());
        }
    }

    bool ParseMul(CArtValue* out) {
        if (!ParseUnary(out)) {
            return false;
        }
        for (;;) {
            // '%' is the floored remainder a - b * floor(a / b), which takes the divisor's sign:
            // -1 % 3 = 2.
            const char* op = Accept("*") ? "*" : Accept("/") ? "/" : Accept("%") ? "%" : nullptr;
            if (op == nullptr) {
                return true;
            }
            CArtValue rhs;
            if (!ParseUnary(&rhs) || !NeedNumber(*out, op) || !NeedNumber(rhs, op)) {
                return false;
            }
            double a = out->Num();
            double b = rhs.Num();
            if (op[0] == '*') {
                *out = CArtValue::Number(a * b);
                continue;
            }
            // Both '/' and '%' refuse a zero divisor.
            if (b == 0.0) {
                return Fail("division by zero");
            }
            *out = CArtValue::Number(op[0] == '/' ? a / b : a - b * std::floor(a / b));
        }
    }

    bool ParseUnary(CArtValue* out) {
        if (++m_depth > MAX_NESTING) {
            return Fail("expression nested too deeply");
        }
        bool ok = false;
        if (Accept("-")) {
            // Operators stack by recursion: "--3" is 3 and "!!5" is 1.
            ok = ParseUnary(out) && NeedNumber(*out, "-");
            if (ok) {
                *out = CArtValue::Number(-out->Num());
            }
        } else if (Accept("!", '=')) {
            ok = ParseUnary(out) && NeedNumber(*out, "!");
            if (ok) {
                *out = CArtValue::Number(out->Num() == 0.0 ? 1.0 : 0.0);
            }
        } else {
            ok = ParsePrimary(out);
        }
        // Undone on every path, so the depth measures nesting, not the total count of operators.
        --m_depth;
        return ok;
    }

    bool ParsePrimary(CArtValue* out) {
        SkipSpace();
        if (m_pos >= m_text.size()) {
            // Reached when an operator has no operand, as in "1 +".
            return Fail("a value is missing");
        }
        char c = m_text[m_pos];
        if (c == '(') {
            ++m_pos;
            if (!ParseOr(out)) {
                return false;
            }
            // Fail always returns false, so this yields true only when the ')' is there.
            return Accept(")") || Fail("')' is missing");
        }
        if (c == '#') {
            return ParseColour(out);
        }
        if (c == '"') {
            // Quoted text has no escapes; it ends at the next '"'.
            std::size_t close = m_text.find('"', m_pos + 1);
            if (close == std::string::npos) {
                return Fail("the closing '\"' is missing");
            }
            *out = CArtValue::Text(m_text.substr(m_pos + 1, close - m_pos - 1));
            m_pos = close + 1;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const char* start = m_text.c_str() + m_pos;
            char* end = nullptr;
            // strtod also reads exponents, so "1e3" is 1000. A lone "." reads nothing and fails.
            double n = std::strtod(start, &end);
            if (end == start) {
                return Fail("bad number");
            }
            m_pos += static_cast<std::size_t>(end - start);
            *out = CArtValue::Number(n);
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = m_pos;
            while (m_pos < m_text.size() &&
                   (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) {
                ++m_pos;
            }
            std::string name = m_text.substr(start, m_pos - start);
            // A name followed by '(' is always a call, even when the scope has a value of that
            // name. The scope is searched before pi, so a scope entry named pi wins.
            if (Accept("(")) {
                return ParseCall(name, out);
            }
            if (const CArtValue* v = m_scope.Find(name)) {
                *out = *v;
                return true;
            }
            if (name == "pi") {
                *out = CArtValue::Number(PI);
                return true;
            }
            return Fail("unknown name '" + name + "'");
        }
        return Fail(std::string("unexpected '") + c + "'");
    }

    bool ParseColour(CArtValue* out) {
        std::size_t start = ++m_pos;
        while (m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
        std::string hex = m_text.substr(start, m_pos - start);
        // A letter or digit right after the hex run, as in "#12g", makes the colour an error
        // rather than ending it early.
        if (m_pos < m_text.size() && std::isalnum(static_cast<unsigned char>(m_text[m_pos]))) {
            return Fail("bad colour '#" + hex + m_text[m_pos] + "...'");
        }
        unsigned channel[4] = {0, 0, 0, 255};
        if (hex.size() == 3) {
            for (int i = 0; i < 3; ++i) {
                // Each short-form digit is doubled by * 17: "f" gives 255 and "8" gives 136.
                channel[i] = static_cast<unsigned>(std::strtoul(hex.substr(i, 1).c_str(), nullptr, 16)) * 17u;
            }
        } else if (hex.size() == 6 || hex.size() == 8) {
            for (std::size_t i = 0; i < hex.size() / 2; ++i) {
                channel[i] = static_cast<unsigned>(std::strtoul(hex.substr(i * 2, 2).c_str(), nullptr, 16));
            }
        } else {
            return Fail("bad colour '#" + hex + "' (write #rgb, #rrggbb or #rrggbbaa)");
        }
        *out = CArtValue::Colour(channel[0] / 255.0, channel[1] / 255.0, channel[2] / 255.0, channel[3] / 255.0);
        return true;
    }

    bool ParseCall(const std::string& name, CArtValue* out) {
        std::vector<CArtValue> args;
        // "f()" calls with no arguments; each argument is a full expression.
        if (!Accept(")")) {
            for (;;) {
                CArtValue v;
                if (!ParseOr(&v)) {
                    return false;
                }
                args.push_back(v);
                if (Accept(")")) {
                    break;
                }
                if (!Accept(",")) {
                    return Fail("',' or ')' is missing in the call of " + name);
                }
            }
        }
        return CallFunction(name, args, out);
    }

    bool Arity(const std::string& name, const std::vector<CArtValue>& args, std::size_t low, std::size_t high) {
        if (args.size() < low || args.size() > high) {
            // Words the range for the message: (2, 2) gives "2", (1, 16) gives "1 to 16", and a
            // high bound of 1000 gives "1 or more". Only an exact count of 1 reads "argument".
            std::string count = std::to_string(low) + (high == low ? std::string()
                                                       : high > 99 ? " or more"
                                                                   : " to " + std::to_string(high));
            return Fail(name + "() takes " + count + (count == "1" ? " argument" : " arguments") + ", not " +
                        std::to_string(args.size()));
        }
        return true;
    }

    // from lets fade and shade skip their leading colour argument; the message counts arguments
    // from 1.
    bool Numbers(const std::string& name, const std::vector<CArtValue>& args, std::size_t from = 0) {
        for (std::size_t i = from; i < args.size(); ++i) {
            if (!args[i].IsNumber()) {
                return Fail(name + "() needs a number as argument " + std::to_string(i + 1) + ", not " +
                            args[i].Describe());
            }
        }
        return true;
    }

    bool NeedColour(const std::string& name, const CArtValue& v) {
        if (!v.IsColour()) {
            return Fail(name + "() needs a colour, not " + v.Describe());
        }
        return true;
    }

    bool CallFunction(const std::string& name, const std::vector<CArtValue>& a, CArtValue* out) {
        struct SUnary {
            const char* name;
            double (*fn)(double);
        };
        // One-number functions. sqrt treats a negative input as 0 instead of returning NaN.
        static const SUnary unary[] = {
            {"sin", [](double x) { return std::sin(x * DEGREES_TO_RADIANS); }},
            {"cos", [](double x) { return std::cos(x * DEGREES_TO_RADIANS); }},
            {"sqrt", [](double x) { return std::sqrt(std::max(x, 0.0)); }},
            {"abs", [](double x) { return std::fabs(x); }},
            {"floor", [](double x) { return std::floor(x); }},
            {"ceil", [](double x) { return std::ceil(x); }},
            {"round", [](double x) { return std::round(x); }},
        };
        for (const SUnary& u : unary) {
            if (name == u.name) {
                if (!Arity(name, a, 1, 1) || !Numbers(name, a)) {
                    return false;
                }
                *out = CArtValue::Number(u.fn(a[0].Num()));
                return true;
            }
        }
        if (name == "atan2" || name == "pow") {
            if (!Arity(name, a, 2, 2) || !Numbers(name, a)) {
                return false;
            }
            // atan2 answers in degrees: atan2(1, 1) is 45.
            double v = name == "pow" ? std::pow(a[0].Num(), a[1].Num())
                                     : std::atan2(a[0].Num(), a[1].Num()) / DEGREES_TO_RADIANS;
            *out = CArtValue::Number(v);
            return true;
        }
        if (name == "min" || name == "max") {
            if (!Arity(name, a, 1, 1000) || !Numbers(name, a)) {
                return false;
            }
            double v = a[0].Num();
            // Starts from a[0] and folds over all arguments, so a single argument is returned as
            // it is.
            for (const CArtValue& x : a) {
                v = name == "min" ? std::min(v, x.Num()) : std::max(v, x.Num());
            }
            *out = CArtValue::Number(v);
            return true;
        }
        if (name == "clamp") {
            if (!Arity(name, a, 3, 3) || !Numbers(name, a)) {
                return false;
            }
            *out = CArtValue::Number(std::min(std::max(a[0].Num(), a[1].Num()), a[2].Num()));
            return true;
        }
        if (name == "hash") {
            if (!Arity(name, a, 1, 16) || !Numbers(name, a)) {
                return false;
            }
            // Sized to the 16-argument bound that Arity just enforced.
            double values[16];
            for (std::size_t i = 0; i < a.size(); ++i) {
                values[i] = a[i].Num();
            }
            *out = CArtValue::Number(CArtExpression::Hash(values, static_cast<int>(a.size())));
            return true;
        }
        if (name == "pick") {
            if (!Arity(name, a, 2, 1000)) {
                return false;
            }
            if (!a[0].IsNumber()) {
                return Fail("pick() needs a number as its index, not " + a[0].Describe());
            }
            // The index is floored and chooses among the values after it, which may be of any
            // kind: pick(1.7, "a", "b", "c") gives "b".
            double index = std::floor(a[0].Num());
            if (index < 0.0 || index >= static_cast<double>(a.size() - 1)) {
                return Fail("pick() index " + a[0].Describe() + " is outside 0.." + std::to_string(a.size() - 2));
            }
            *out = a[static_cast<std::size_t>(index) + 1];
            return true;
        }
        if (name == "mix") {
            if (!Arity(name, a, 3, 3) || !Numbers(name, a, 2)) {
                return false;
            }
            double t = a[2].Num();
            // Two numbers interpolate as numbers. A number paired with a colour falls through to
            // the colour checks and fails. t is not clamped, so 1.5 extrapolates.
            if (a[0].IsNumber() && a[1].IsNumber()) {
                *out = CArtValue::Number(a[0].Num() + (a[1].Num() - a[0].Num()) * t);
                return true;
            }
            if (!NeedColour(name, a[0]) || !NeedColour(name, a[1])) {
                return false;
            }
            auto lerp = [t](double x, double y) { return x + (y - x) * t; };
            *out = CArtValue::Colour(lerp(a[0].R(), a[1].R()), lerp(a[0].G(), a[1].G()), lerp(a[0].B(), a[1].B()),
                                     lerp(a[0].A(), a[1].A()));
            return true;
        }
        if (name == "rgb" || name == "rgba") {
            // rgb and rgba take channels in 0..255, but rgba's alpha is used as given, 0..1:
            // rgba(255, 0, 0, 0.5).
            std::size_t n = name == "rgb" ? 3 : 4;
            if (!Arity(name, a, n, n) || !Numbers(name, a)) {
                return false;
            }
            *out = CArtValue::Colour(a[0].Num() / 255.0, a[1].Num() / 255.0, a[2].Num() / 255.0,
                                     n == 4 ? a[3].Num() : 1.0);
            return true;
        }
        if (name == "hsv") {
            if (!Arity(name, a, 3, 4) || !Numbers(name, a)) {
                return false;
            }
            // Wraps the hue into [0, 360) even when negative (-30 becomes 330) and splits it into
            // six 60-degree sectors.
            double h = std::fmod(std::fmod(a[0].Num(), 360.0) + 360.0, 360.0) / 60.0;
            double s = std::clamp(a[1].Num(), 0.0, 1.0);
            double v = std::clamp(a[2].Num(), 0.0, 1.0);
            double c = v * s;
            double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
            double rgb[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
            // With hsv(120, 1, 1): h = 2, c = 1 and x = 0, so sector 2 gives (0, 1, 0). The min
            // guards the sector index.
            const double* p = rgb[std::min(static_cast<int>(h), 5)];
            double m = v - c;
            *out = CArtValue::Colour(p[0] + m, p[1] + m, p[2] + m, a.size() == 4 ? a[3].Num() : 1.0);
            return true;
        }
        if (name == "fade" || name == "shade") {
            if (!Arity(name, a, 2, 2) || !NeedColour(name, a[0]) || !Numbers(name, a, 1)) {
                return false;
            }
            const CArtValue& c = a[0];
            double t = a[1].Num();
            if (name == "fade") {
                *out = CArtValue::Colour(c.R(), c.G(), c.B(), c.A() * t);
                return true;
            }
            // shade moves each channel towards white for t >= 0 and towards black for t < 0, by
            // |t|: shade(c, -0.5) halves every channel. fade only scales alpha.
            double target = t >= 0.0 ? 1.0 : 0.0;
            double k = std::fabs(t);
            auto towards = [target, k](double x) { return x + (target - x) * k; };
            *out = CArtValue::Colour(towards(c.R()), towards(c.G()), towards(c.B()), c.A());
            return true;
        }
        if (name == "grey") {
            if (!Arity(name, a, 1, 1) || !NeedColour(name, a[0])) {
                return false;
            }
            const CArtValue& c = a[0];
            // Luma weights of Rec. 601; alpha is kept.
            double l = 0.299 * c.R() + 0.587 * c.G() + 0.114 * c.B();
            *out = CArtValue::Colour(l, l, l, c.A());
            return true;
        }
        return Fail("unknown function '" + name + "'");
    }

    const std::string& m_text;
    const CArtScope& m_scope;
    std::size_t m_pos = 0;
    int m_depth = 0;
    std::string m_error;
};

// A 64-bit mixing step: adds a constant, then xor-shifts and multiplies, so every input bit
// reaches every output bit.
std::uint64_t Mix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

// Each call builds a fresh parser, so no state carries over from one expression to the next.
bool CArtExpression::Evaluate(const std::string& text, const CArtScope& scope, CArtValue* result, std::string* error) {
    CParser parser(text, scope);
    return parser.Run(result, error);
}

double CArtExpression::Hash(const double* values, int count) {
    // Inputs are quantised to 1/65536 so that 0.1 + 0.2 and 0.3 hash alike.
    constexpr double QUANTUM = 65536.0;
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (int i = 0; i < count; ++i) {
        // For example, 0.1 becomes llround(6553.6) = 6554. Each value is folded into the running
        // h, so the order of the arguments changes the result.
        auto q = static_cast<std::int64_t>(std::llround(values[i] * QUANTUM));
        h = Mix64(h ^ static_cast<std::uint64_t>(q));
    }
    // The top 53 bits, divided by 2^53, give a double in [0, 1) with no rounding.
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}
