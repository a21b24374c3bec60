// Runs art recipes on Cairo: blocks and scopes, shapes into the current path, paints onto the picture,
// sheets of frames, and the PNG files the game loads.
#include "tools/artbuild/CArtPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "tools/artbuild/ArtImageOps.h"
#include "tools/artbuild/CArtExpression.h"
#include "tools/artbuild/CArtRecipe.h"
#include "tools/artbuild/CArtStatement.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGREES_TO_RADIANS = PI / 180.0;
// Upper bound on a picture's width and height, checked in RunPicture before any surface is made.
constexpr int MAX_PICTURE_SIZE = 8192;
// Limit on nested sub-recipe calls, counted by the size of m_calls in RunCall, so a recipe that
// calls itself stops with an error instead of recursing without end.
constexpr int MAX_CALL_DEPTH = 32;
// A double so it compares directly with the floored step count that RunFor computes.
constexpr double MAX_LOOP_STEPS = 100000.0;
// Largest blur radius that shadow, glow and inner accept; the same bound appears in their error
// text.
constexpr double MAX_BLUR = 200.0;
// Largest octave count that noise accepts; octaves are truncated to an int before use.
constexpr int MAX_OCTAVES = 8;
// How far a blur of radius r still shows, in multiples of r (three box passes reach about 3 sigma).
constexpr double BLUR_REACH = 1.5;
// Tolerance when counting loop steps, so "0 to 1 step 0.1" includes 1 despite rounding.
constexpr double LOOP_EPSILON = 1e-9;

// Pairs a recipe word with a Cairo operator; OptionOperator searches OPERATORS in order, and that
// order is also the order of names in its error message.
struct SOperator {
    const char* name;
    cairo_operator_t op;
};

// Blend operators a paint may name with op=...: "erase" cuts the shape out of what is already drawn.
const SOperator OPERATORS[] = {
    {"over", CAIRO_OPERATOR_OVER},       {"add", CAIRO_OPERATOR_ADD},         {"multiply", CAIRO_OPERATOR_MULTIPLY},
    {"screen", CAIRO_OPERATOR_SCREEN},   {"overlay", CAIRO_OPERATOR_OVERLAY}, {"soft", CAIRO_OPERATOR_SOFT_LIGHT},
    {"lighten", CAIRO_OPERATOR_LIGHTEN}, {"darken", CAIRO_OPERATOR_DARKEN},   {"atop", CAIRO_OPERATOR_ATOP},
    {"erase", CAIRO_OPERATOR_DEST_OUT},  {"source", CAIRO_OPERATOR_SOURCE},   {"dodge", CAIRO_OPERATOR_COLOR_DODGE},
};

// A token counts as an option only if it has a non-empty identifier before '=' (letter or
// underscore first, then letters, digits or underscores) and a non-empty value that does not start
// with another '='. So "alpha=0.5" is an option, while "a==b", "x<=3", "=3", "x=" and "w-8" stay
// positional. This keeps comparisons inside expressions positional.
bool IsOptionToken(const std::string& token, std::string* key, std::string* value) {
    std::size_t eq = token.find('=');
    // The check for '=' right after the first '=' rejects "==" comparisons, and the check for eq +
    // 1 rejects an empty value.
    if (eq == std::string::npos || eq == 0 || eq + 1 >= token.size() || token[eq + 1] == '=') {
        return false;
    }
    for (std::size_t i = 0; i < eq; ++i) {
        char c = token[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= '9');
        if (!ok) {
            return false;
        }
    }
    *key = token.substr(0, eq);
    *value = token.substr(eq + 1);
    return true;
}

// The arguments of one command: positional ones and key=value options, evaluated on demand. Every
// getter returns false with the reason in Error().
class CCommandArgs {
public:
    // Splits the tokens once, keeping the order within each kind. Options are not checked here;
    // Expect rejects unknown names later. The scope and statement are held by reference, so the
    // object must not outlive either of them.
    CCommandArgs(const CArtStatement& s, const CArtScope& scope) : m_statement(s), m_scope(scope) {
        for (const std::string& token : s.args) {
            std::string key;
            std::string value;
            if (IsOptionToken(token, &key, &value)) {
                m_options.emplace_back(key, value);
            } else {
                m_positional.push_back(token);
            }
        }
    }

    // Holds only the first failure reason recorded by Fail.
    const std::string& Error() const { return m_error; }
    std::size_t Count() const { return m_positional.size(); }
    // No evaluation: the source text of positional i, which must be below Count(). The path
    // command uses it to read step letters.
    const std::string& Raw(std::size_t i) const { return m_positional[i]; }

    // Checks the number of positional arguments and that every option is one of those named.
    bool Expect(std::size_t low, std::size_t high, std::initializer_list<const char*> options, const char* usage) {
        // On a count mismatch the usage string is the whole message, e.g. "write 'circle CX CY
        // R'".
        if (m_positional.size() < low || m_positional.size() > high) {
            return Fail(std::string("write '") + usage + "'");
        }
        // names is rebuilt for each option so that the error can list every allowed name. An empty
        // list means the command takes no options. A repeated option passes this check, and Option
        // then returns its first occurrence.
        for (const auto& option : m_options) {
            bool known = false;
            std::string names;
            for (const char* name : options) {
                known = known || option.first == name;
                names += names.empty() ? name : std::string(", ") + name;
            }
            if (!known) {
                return Fail("unknown option '" + option.first + "' for '" + m_statement.command + "'" +
                            (names.empty() ? std::string(" (it takes none)") : " (it takes " + names + ")"));
            }
        }
        return true;
    }

    // Positional arguments are evaluated on every call against the scope given at construction;
    // nothing is cached.
    bool Value(std::size_t i, CArtValue* out) { return Evaluate(m_positional[i], out); }

    bool Number(std::size_t i, double* out) { return EvaluateNumber(m_positional[i], out); }

    // Evaluates first and then checks the kind. The error quotes both the value and the recipe
    // text it came from.
    bool Colour(std::size_t i, CArtValue* out) {
        if (!Evaluate(m_positional[i], out)) {
            return false;
        }
        if (!out->IsColour()) {
            return Fail("a colour is expected, not the " + std::string(out->KindName()) + " " + out->Describe() +
                        " ('" + m_positional[i] + "')");
        }
        return true;
    }

    // The fallback is stored first, so out holds the default when the option is absent. When the
    // option is present but not a finite number, EvaluateNumber leaves out unchanged and the call
    // returns false.
    bool OptionNumber(const char* name, double fallback, double* out) {
        *out = fallback;
        const std::string* text = Option(name);
        return text == nullptr || EvaluateNumber(*text, out);
    }

    // The first allowed word is the default, e.g. "butt" for cap, "miter" for join and "winding"
    // for rule. Any other text fails and lists the allowed words.
    bool OptionWord(const char* name, std::initializer_list<const char*> allowed, std::string* out) {
        *out = *allowed.begin();
        const std::string* text = Option(name);
        if (text == nullptr) {
            return true;
        }
        std::string names;
        for (const char* word : allowed) {
            if (*text == word) {
                *out = word;
                return true;
            }
            names += names.empty() ? word : std::string(", ") + word;
        }
        return Fail(std::string(name) + "=" + *text + " is not one of " + names);
    }

    // OVER is the default. The names are matched exactly, so "Erase" is rejected.
    bool OptionOperator(cairo_operator_t* out) {
        *out = CAIRO_OPERATOR_OVER;
        const std::string* text = Option("op");
        if (text == nullptr) {
            return true;
        }
        std::string names;
        for (const SOperator& op : OPERATORS) {
            if (*text == op.name) {
                *out = op.op;
                return true;
            }
            names += names.empty() ? op.name : std::string(", ") + op.name;
        }
        return Fail("op=" + *text + " is not one of " + names);
    }

    // Only "evenodd" selects the even-odd rule; an absent option and "winding" both give winding.
    bool OptionRule(cairo_fill_rule_t* out) {
        std::string rule;
        if (!OptionWord("rule", {"winding", "evenodd"}, &rule)) {
            return false;
        }
        *out = rule == "evenodd" ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
        return true;
    }

    // A paint from positional argument first to the last: a colour, or
    // "linear X0 Y0 X1 Y1 OFFSET COLOUR OFFSET COLOUR..." or "radial CX CY R0 R1 OFFSET COLOUR...".
    // The caller owns the returned pattern.
    bool Pattern(std::size_t first, cairo_pattern_t** out) {
        *out = nullptr;
        // first may equal the number of positional arguments when a paint command has none left
        // after its own arguments.
        if (first >= m_positional.size()) {
            return Fail("a colour or gradient is missing");
        }
        const std::string& kind = m_positional[first];
        // Any token other than the two gradient keywords is taken as a colour expression, and it
        // must be the last positional argument.
        if (kind != "linear" && kind != "radial") {
            CArtValue c;
            if (first + 1 != m_positional.size()) {
                return Fail("a plain colour takes one argument; write 'linear' or 'radial' for gradients");
            }
            if (!Colour(first, &c)) {
                return false;
            }
            *out = cairo_pattern_create_rgba(c.R(), c.G(), c.B(), c.A());
            return true;
        }
        // stops indexes the first OFFSET: the kind word plus four geometry numbers come before it.
        std::size_t stops = first + 5;
        // Two stops or more (four tokens) are required, in pairs. Example: "linear 0 0 10 0 0 red
        // 1 blue" at first = 0 has 9 positional arguments; stops is 5, 9 >= 9, and (9 - 5) is
        // even, so it passes.
        if (m_positional.size() < stops + 4 || (m_positional.size() - stops) % 2 != 0) {
            return Fail("write '" + kind + (kind == "linear" ? " X0 Y0 X1 Y1" : " CX CY R0 R1") +
                        " OFFSET COLOUR OFFSET COLOUR...' (two stops or more)");
        }
        double g[4];
        for (std::size_t i = 0; i < 4; ++i) {
            if (!Number(first + 1 + i, &g[i])) {
                return false;
            }
        }
        // The radial form uses one centre (CX, CY) for both circles, with inner radius R0 and
        // outer radius R1.
        cairo_pattern_t* pattern = kind == "linear" ? cairo_pattern_create_linear(g[0], g[1], g[2], g[3])
                                                    : cairo_pattern_create_radial(g[0], g[1], g[2], g[0], g[1], g[3]);
        for (std::size_t i = stops; i < m_positional.size(); i += 2) {
            double offset = 0.0;
            CArtValue c;
            // On a bad stop the half-built pattern is released, so out stays nullptr and nothing
            // leaks.
            if (!Number(i, &offset) || !Colour(i + 1, &c)) {
                cairo_pattern_destroy(pattern);
                return false;
            }
            // Offsets outside 0..1 are pulled to the nearest end, e.g. 1.2 becomes 1 and -0.5
            // becomes 0.
            cairo_pattern_add_color_stop_rgba(pattern, std::clamp(offset, 0.0, 1.0), c.R(), c.G(), c.B(), c.A());
        }
        *out = pattern;
        return true;
    }

    // Only the first reason is kept, so later failures in a chain of && calls do not hide the
    // cause.
    bool Fail(const std::string& reason) {
        if (m_error.empty()) {
            m_error = reason;
        }
        return false;
    }

private:
    // Linear search that returns the first option with this name, or nullptr when it is absent.
    const std::string* Option(const char* name) const {
        for (const auto& option : m_options) {
            if (option.first == name) {
                return &option.second;
            }
        }
        return nullptr;
    }

    // Passes the expression evaluator's reason into m_error through Fail.
    bool Evaluate(const std::string& text, CArtValue* out) {
        std::string reason;
        if (!CArtExpression::Evaluate(text, m_scope, out, &reason)) {
            return Fail(reason);
        }
        return true;
    }

    // Rejects non-numbers and also NaN and infinities, so the Cairo calls that follow only see
    // finite values. out is written only on success.
    bool EvaluateNumber(const std::string& text, double* out) {
        CArtValue v;
        if (!Evaluate(text, &v)) {
            return false;
        }
        if (!v.IsNumber() || !std::isfinite(v.Num())) {
            return Fail("a number is expected, not the " + std::string(v.KindName()) + " " + v.Describe() + " ('" +
                        text + "')");
        }
        *out = v.Num();
        return true;
    }

    const CArtStatement& m_statement;
    const CArtScope& m_scope;
    std::vector<std::string> m_positional;
    std::vector<std::pair<std::string, std::string>> m_options;
    std::string m_error;
};

// Device-space box of integers.
struct SBox {
    // A half-open box: x1 and y1 lie one past the last pixel. {2, 3, 5, 3} is empty because its
    // height is 0.
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Boxes that do not overlap give an inverted result, which Empty() reports.
SBox Intersect(const SBox& a, const SBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Pad on every side; a negative pad would shrink the box.
SBox Grow(const SBox& a, int pad) {
    return {a.x0 - pad, a.y0 - pad, a.x1 + pad, a.y1 + pad};
}

SBox Shift(const SBox& a, int dx, int dy) {
    return {a.x0 + dx, a.y0 + dy, a.x1 + dx, a.y1 + dy};
}

// Extents of the current path and of the clip in device pixels.
SBox DevicePathBox(cairo_t* cr) {
    // The identity matrix makes the extents come out in device pixels. Cairo keeps the path in
    // device space, so changing the matrix does not move it. floor and ceil round outward, so
    // pixels that are only partly covered are included. An empty path gives the empty box {0, 0,
    // 0, 0}.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
            static_cast<int>(std::ceil(y1))};
}

// The same outward rounding as DevicePathBox, applied to the clip.
SBox DeviceClipBox(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
            static_cast<int>(std::ceil(y1))};
}

// The A8 surface's bytes as 0..1 floats and back.
std::vector<float> ReadMask(cairo_surface_t* mask, int w, int h) {
    // Flushes so pending Cairo drawing is in memory before the raw bytes are read. A8 has one byte
    // per pixel, and rows advance by stride, which can exceed w because of padding.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    std::vector<float> values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            values[static_cast<std::size_t>(y) * w + x] = data[y * stride + x] / 255.0f;
        }
    }
    return values;
}

// Values are clamped and rounded, e.g. 0.5 becomes lround(127.5) = 128. mark_dirty tells Cairo
// that the bytes changed behind its back.
void WriteMask(cairo_surface_t* mask, const std::vector<float>& values, int w, int h) {
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float v = std::clamp(values[static_cast<std::size_t>(y) * w + x], 0.0f, 1.0f);
            data[y * stride + x] = static_cast<unsigned char>(std::lround(v * 255.0f));
        }
    }
    cairo_surface_mark_dirty(mask);
}

// Paints the source through cr's current path with an alpha and operator, keeping the path.
template <typename TDraw>
void PaintWith(cairo_t* cr, double alpha, cairo_operator_t op, TDraw draw) {
    // Opaque OVER needs no extra state and draws directly.
    if (alpha >= 1.0 && op == CAIRO_OPERATOR_OVER) {
        draw();
        return;
    }
    // An opaque paint with another operator only needs the operator scoped by save and restore.
    if (alpha >= 1.0) {
        cairo_save(cr);
        cairo_set_operator(cr, op);
        draw();
        cairo_restore(cr);
        return;
    }
    // Partial alpha: the paint is drawn into a group, which is then laid on with the alpha. The
    // extra reference keeps the caller's source alive while pop_group_to_source replaces it, so it
    // can be put back at the end. Cairo's path is not part of the saved state, so the preserving
    // draw calls keep it across the group. A negative alpha paints nothing.
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
    cairo_push_group(cr);
    cairo_set_source(cr, source);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, std::max(alpha, 0.0));
    cairo_restore(cr);
    cairo_set_source(cr, source);
    cairo_pattern_destroy(source);
}

} // namespace

CArtPainter::CArtPainter(const CArtRecipe& recipe) : m_recipe(recipe) {}

// Releases a context or surface that is still held; RunPicture normally releases both itself.
CArtPainter::~CArtPainter() {
    if (m_cr != nullptr) {
        cairo_destroy(m_cr);
    }
    if (m_surface != nullptr) {
        cairo_surface_destroy(m_surface);
    }
}

// Runs every picture in the recipe and writes each one as a PNG under outDir. m_written counts the
// files that were successfully renamed into place.
bool CArtPainter::Build(const std::string& outDir) {
    m_written = 0;
    return RunTopLevel(std::string(), outDir, nullptr);
}

// Runs only the named picture and hands its surface to the caller, who owns it. Returns nullptr
// with m_error set on failure, or when no picture has that name.
cairo_surface_t* CArtPainter::Render(const std::string& picturePath) {
    cairo_surface_t* rendered = nullptr;
    if (!RunTopLevel(picturePath, std::string(), &rendered)) {
        return nullptr;
    }
    if (rendered == nullptr) {
        m_error = "the recipe has no picture '" + picturePath + "'";
    }
    return rendered;
}

// Prefixes the statement's file and line, then appends the call chain from the innermost call
// outward, e.g. "a.art:12: reason (in 'leaf' called at a.art:30) (in 'tree' called at a.art:41)".
// Only the first error is kept.
bool CArtPainter::Fail(const CArtStatement& s, const std::string& reason) {
    if (m_error.empty()) {
        m_error = s.file + ":" + std::to_string(s.line) + ": " + reason;
        for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
            m_error +=
                " (in '" + it->name + "' called at " + it->site->file + ":" + std::to_string(it->site->line) + ")";
        }
    }
    return false;
}

// Shapes pile up in one path until something paints it, so "rect ... circle ... fill" fills both.
// The first shape after a paint starts a new path.
void CArtPainter::BeginShape() {
    if (m_pathPainted) {
        cairo_new_path(m_cr);
        m_pathPainted = false;
    }
}

// Top-level lets run in order with the pictures, so a picture sees only the lets above it. When
// only is set, the run stops after the first matching picture, and lets below it are never
// evaluated.
bool CArtPainter::RunTopLevel(const std::string& only, const std::string& outDir, cairo_surface_t** rendered) {
    m_error.clear();
    // The global scope is rebuilt on each run, so Build and Render do not see each other's values.
    m_global = CArtScope();
    for (const CArtStatement& s : m_recipe.Statements()) {
        if (s.command == "let") {
            CArtValue v;
            std::string reason;
            if (!CArtExpression::Evaluate(s.args[1], m_global, &v, &reason)) {
                return Fail(s, reason);
            }
            m_global.Set(s.args[0], v);
        } else if (s.command == "picture" && (only.empty() || s.args[0] == only)) {
            if (!RunPicture(s, outDir, rendered)) {
                return false;
            }
            if (!only.empty()) {
                return true;
            }
        }
    }
    return true;
}

bool CArtPainter::RunPicture(const CArtStatement& s, const std::string& outDir, cairo_surface_t** rendered) {
    CCommandArgs args(s, m_global);
    double w = 0.0;
    double h = 0.0;
    if (!args.Number(1, &w) || !args.Number(2, &h)) {
        return Fail(s, args.Error());
    }
    // Whole numbers from 1 to MAX_PICTURE_SIZE; 12.5 and 0 are rejected.
    if (w < 1.0 || h < 1.0 || w > MAX_PICTURE_SIZE || h > MAX_PICTURE_SIZE || w != std::floor(w) ||
        h != std::floor(h)) {
        return Fail(s, "a picture is 1 to " + std::to_string(MAX_PICTURE_SIZE) + " whole pixels wide and high");
    }
    // A fresh surface and context for each picture. Both members are null here because the
    // previous picture released them.
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    m_cr = cairo_create(m_surface);
    m_width = w;
    m_height = h;
    // Resets the sheet and path state so that one picture's sheet or unpainted path does not carry
    // into the next.
    m_cellWidth = m_cellHeight = 0.0;
    m_columns = m_rows = 0;
    m_pathPainted = false;
    m_calls.clear();

    // The picture's own scope adds W and H on top of the globals.
    CArtScope scope(&m_global);
    scope.Set("W", CArtValue::Number(w));
    scope.Set("H", CArtValue::Number(h));
    bool ok = RunBlock(s.body, scope);
    // Cairo errors stay in the context, so one check after the whole body catches a failure in any
    // drawing call.
    if (ok && cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        ok = Fail(s, std::string("drawing failed: ") + cairo_status_to_string(cairo_status(m_cr)));
    }
    // The context is destroyed before the surface is flushed and either handed over or written.
    cairo_destroy(m_cr);
    m_cr = nullptr;
    cairo_surface_t* surface = m_surface;
    m_surface = nullptr;
    cairo_surface_flush(surface);

    if (ok && rendered != nullptr) {
        *rendered = surface;
        return true;
    }
    if (ok) {
        // Written beside the target and renamed over it, so an interrupted build never leaves half a file.
        std::filesystem::path target = std::filesystem::path(outDir) / s.args[0];
        std::error_code ec;
        // The error is ignored here; a directory that cannot be made shows up as the PNG write
        // failing.
        std::filesystem::create_directories(target.parent_path(), ec);
        std::filesystem::path temp = target;
        temp += ".tmp";
        cairo_status_t status = cairo_surface_write_to_png(surface, temp.string().c_str());
        if (status != CAIRO_STATUS_SUCCESS) {
            ok = Fail(s, "cannot write '" + temp.string() + "': " + cairo_status_to_string(status));
        } else {
            std::filesystem::rename(temp, target, ec);
            if (ec) {
                std::filesystem::remove(temp, ec);
                ok = Fail(s, "cannot write '" + target.string() + "'");
            } else {
                ++m_written;
            }
        }
    }
    // Every outcome except the hand-over to Render releases the surface.
    cairo_surface_destroy(surface);
    return ok;
}

// Stops at the first failing statement, whose Fail call has already recorded the error.
bool CArtPainter::RunBlock(const std::vector<CArtStatement>& body, CArtScope& scope) {
    for (const CArtStatement& s : body) {
        if (!RunStatement(s, scope)) {
            return false;
        }
    }
    return true;
}

// Built-in commands are tested before defines, so a define with the name of a built-in is never
// reached.
bool CArtPainter::RunStatement(const CArtStatement& s, CArtScope& scope) {
    const std::string& c = s.command;
    if (c == "let") {
        CArtValue v;
        std::string reason;
        if (!CArtExpression::Evaluate(s.args[1], scope, &v, &reason)) {
            return Fail(s, reason);
        }
        scope.Set(s.args[0], v);
        return true;
    }
    if (c == "if") {
        CArtValue v;
        std::string reason;
        if (!CArtExpression::Evaluate(s.args[0], scope, &v, &reason)) {
            return Fail(s, reason);
        }
        // Only numbers are conditions; any non-zero value, including a negative one, picks the
        // body.
        if (!v.IsNumber()) {
            return Fail(s, "a condition is a number (0 is false), not " + v.Describe());
        }
        // Conditions are transparent: their lines act as if written in the enclosing block.
        return RunBlock(v.Num() != 0.0 ? s.body : s.elseBody, scope);
    }
    if (c == "for") {
        return RunFor(s, scope);
    }
    if (c == "group") {
        return RunGroup(s, scope);
    }
    if (c == "sheet") {
        return RunSheet(s, scope);
    }
    if (c == "cell") {
        return RunCell(s, scope);
    }
    if (c == "translate" || c == "rotate" || c == "scale") {
        return RunTransform(s, scope);
    }
    if (c == "rect" || c == "rrect" || c == "circle" || c == "ellipse" || c == "poly" || c == "line" || c == "ngon" ||
        c == "star" || c == "arc" || c == "path") {
        return RunShape(s, scope);
    }
    if (c == "fill" || c == "stroke" || c == "shadow" || c == "glow" || c == "inner" || c == "noise" || c == "clip" ||
        c == "background") {
        return RunPaint(s, scope);
    }
    // Any other command must name a sub-recipe, whose definition comes from the recipe.
    if (const CArtStatement* define = m_recipe.FindDefine(c)) {
        return RunCall(s, *define, scope);
    }
    return Fail(s, "unknown command '" + c + "'");
}

// Two forms. "in" lists the values directly after the name. Otherwise the start and end come from
// positions 2 and 4 and an optional step from position 6, with a default of 1.
bool CArtPainter::RunFor(const CArtStatement& s, CArtScope& scope) {
    const std::string& name = s.args[0];
    std::vector<CArtValue> values;
    if (s.args[1] == "in") {
        // A copy without the name and "in", so CCommandArgs sees only the list items as its
        // arguments.
        CArtStatement list = s;
        list.args.erase(list.args.begin(), list.args.begin() + 2);
        CCommandArgs args(list, scope);
        for (std::size_t i = 0; i < args.Count(); ++i) {
            CArtValue v;
            if (!args.Value(i, &v)) {
                return Fail(s, args.Error());
            }
            values.push_back(v);
        }
    } else {
        CArtStatement range = s;
        range.args = {s.args[2], s.args[4], s.args.size() == 7 ? s.args[6] : std::string("1")};
        CCommandArgs args(range, scope);
        double first = 0.0;
        double last = 0.0;
        double step = 1.0;
        if (!args.Number(0, &first) || !args.Number(1, &last) || !args.Number(2, &step)) {
            return Fail(s, args.Error());
        }
        // A zero step is rejected because the step count divides by it.
        if (step == 0.0) {
            return Fail(s, "a loop step of 0 never ends");
        }
        // Example: "0 to 1 step 0.1" gives (1 - 0) / 0.1 = 9.999999999999998, which rounds up with
        // the epsilon to 10 steps and so 11 values ending at 1. "5 to 1 step -1" gives 4 steps, 5
        // values. "1 to 5 step -1" gives -4, so no values and the body never runs.
        double steps = std::floor((last - first) / step + LOOP_EPSILON);
        if (steps > MAX_LOOP_STEPS) {
            return Fail(s, "a loop of more than 100000 steps");
        }
        for (double k = 0.0; k <= steps; k += 1.0) {
            // Each value is computed as first + k * step rather than by adding the step
            // repeatedly, so rounding does not drift across turns.
            values.push_back(CArtValue::Number(first + k * step));
        }
    }
    // All values are computed before the first turn, so the body cannot change the range.
    for (const CArtValue& value : values) {
        // Each turn has its own names and its own transforms and clip; the path carries over, so a loop
        // can build one shape from many pieces.
        CArtScope turn(&scope);
        turn.Set(name, value);
        cairo_save(m_cr);
        bool ok = RunBlock(s.body, turn);
        cairo_restore(m_cr);
        if (!ok) {
            return false;
        }
    }
    return true;
}

// m_width and m_height become W and H for sub-recipes called inside the block, and are restored
// afterwards.
bool CArtPainter::RunIsolated(const std::vector<CArtStatement>& body, CArtScope& scope, double width, double height) {
    double savedWidth = m_width;
    double savedHeight = m_height;
    m_width = width;
    m_height = height;
    // Transforms and clips end with the block; the path does not, so a sub-recipe can build a shape
    // that its caller paints.
    cairo_save(m_cr);
    bool ok = RunBlock(body, scope);
    cairo_restore(m_cr);
    m_width = savedWidth;
    m_height = savedHeight;
    return ok;
}

// define.args[0] is the sub-recipe's name and the rest are its parameter names. A call needs
// exactly that many arguments and takes no options.
bool CArtPainter::RunCall(const CArtStatement& s, const CArtStatement& define, CArtScope& scope) {
    CCommandArgs args(s, scope);
    std::size_t params = define.args.size() - 1;
    std::string usage = define.args[0];
    for (std::size_t i = 1; i < define.args.size(); ++i) {
        usage += " " + define.args[i];
    }
    if (!args.Expect(params, params, {}, usage.c_str())) {
        return Fail(s, args.Error());
    }
    // m_calls holds the calls in progress, so its size is the current depth.
    if (m_calls.size() >= static_cast<std::size_t>(MAX_CALL_DEPTH)) {
        return Fail(s, "sub-recipes call each other more than " + std::to_string(MAX_CALL_DEPTH) + " deep");
    }
    // A sub-recipe sees its parameters, the size of the picture or cell it draws in, and the top level.
    CArtScope local(&m_global);
    local.Set("W", CArtValue::Number(m_width));
    local.Set("H", CArtValue::Number(m_height));
    for (std::size_t i = 0; i < params; ++i) {
        CArtValue v;
        if (!args.Value(i, &v)) {
            return Fail(s, args.Error());
        }
        local.Set(define.args[i + 1], v);
    }
    // Pushed after the arguments are evaluated, so an argument error is reported without this call
    // in the chain. The pointer to s stays valid for the duration of the call.
    m_calls.push_back({define.args[0], &s});
    bool ok = RunIsolated(define.body, local, m_width, m_height);
    m_calls.pop_back();
    return ok;
}

bool CArtPainter::RunGroup(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    double alpha = 1.0;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    if (!args.Expect(0, 0, {"alpha", "op"}, "group [alpha=A] [op=OP]") || !args.OptionNumber("alpha", 1.0, &alpha) ||
        !args.OptionOperator(&op)) {
        return Fail(s, args.Error());
    }
    // A group is a layer of its own: "op=erase" inside it cuts only what the group drew, and the layer
    // is laid on the picture at its end with its alpha and operator.
    CArtScope local(&scope);
    // Drawing goes into an offscreen layer until pop_group_to_source.
    cairo_push_group(m_cr);
    bool ok = RunIsolated(s.body, local, m_width, m_height);
    // Popped even when the body failed, so Cairo's group nesting stays balanced.
    cairo_pop_group_to_source(m_cr);
    cairo_save(m_cr);
    cairo_set_operator(m_cr, op);
    // Alpha is clamped, so 1.5 paints as 1 and -1 paints nothing.
    cairo_paint_with_alpha(m_cr, std::clamp(alpha, 0.0, 1.0));
    cairo_restore(m_cr);
    return ok;
}

// Arguments are cell width, cell height, columns and rows. Cell sizes may be fractional; the
// counts must be whole.
bool CArtPainter::RunSheet(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!args.Number(i, &v[i])) {
            return Fail(s, args.Error());
        }
    }
    if (v[0] < 1.0 || v[1] < 1.0 || v[2] < 1.0 || v[3] < 1.0 || v[2] != std::floor(v[2]) || v[3] != std::floor(v[3])) {
        return Fail(s, "a sheet has cells of 1 pixel or more and whole numbers of columns and rows");
    }
    double pictureWidth = cairo_image_surface_get_width(m_surface);
    double pictureHeight = cairo_image_surface_get_height(m_surface);
    // Example: 32x32 cells in 4 columns and 2 rows need at least a 128x64 picture.
    if (v[0] * v[2] > pictureWidth || v[1] * v[3] > pictureHeight) {
        char size[128];
        std::snprintf(size, sizeof(size), "%gx%g cells of %gx%g do not fit the %gx%g picture", v[2], v[3], v[0], v[1],
                      pictureWidth, pictureHeight);
        return Fail(s, size);
    }
    // Stored for later cell commands; a later sheet replaces the grid.
    m_cellWidth = v[0];
    m_cellHeight = v[1];
    m_columns = static_cast<int>(v[2]);
    m_rows = static_cast<int>(v[3]);
    return true;
}

bool CArtPainter::RunCell(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    double index = 0.0;
    if (!args.Number(0, &index)) {
        return Fail(s, args.Error());
    }
    if (m_columns == 0) {
        return Fail(s, "'cell' needs a 'sheet' before it");
    }
    // Valid cells run from 0 to columns * rows - 1 and must be whole numbers.
    if (index < 0.0 || index != std::floor(index) || index >= static_cast<double>(m_columns) * m_rows) {
        return Fail(s, "cell " + args.Raw(0) + " is outside the sheet's cells 0.." +
                           std::to_string(m_columns * m_rows - 1));
    }
    int i = static_cast<int>(index);
    // Cells sit on the picture's own grid, whatever transforms are in force around them.
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    // Example: with 4 columns, cell 5 is in row 1, column 1, so its origin is (m_cellWidth,
    // m_cellHeight).
    const int row = i / m_columns; // whole rows of the sheet
    cairo_translate(m_cr, (i % m_columns) * m_cellWidth, row * m_cellHeight);
    // The path is cleared before the clip rectangle, so earlier unpainted shapes do not join the
    // clip.
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, 0.0, 0.0, m_cellWidth, m_cellHeight);
    cairo_clip(m_cr);
    CArtScope local(&scope);
    local.Set("W", CArtValue::Number(m_cellWidth));
    local.Set("H", CArtValue::Number(m_cellHeight));
    local.Set("CELL", CArtValue::Number(index));
    // The path was just cleared, so the first shape in the cell does not need to start a new one.
    m_pathPainted = false;
    bool ok = RunIsolated(s.body, local, m_cellWidth, m_cellHeight);
    // Restore drops the cell's clip and offset. The path is then cleared so unpainted cell shapes
    // do not leak into what follows.
    cairo_restore(m_cr);
    cairo_new_path(m_cr);
    m_pathPainted = false;
    return ok;
}

bool CArtPainter::RunTransform(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    const std::string& c = s.command;
    double v[3] = {0.0, 0.0, 0.0};
    std::size_t low = c == "translate" ? 2 : 1;
    // translate takes exactly 2 arguments, rotate takes 1 or 3 (2 is rejected below), and scale
    // takes 1 or 2.
    std::size_t high = c == "translate" ? 2 : c == "rotate" ? 3 : 2;
    const char* usage = c == "translate" ? "translate DX DY"
                        : c == "rotate"  ? "rotate DEGREES [CX CY]"
                                         : "scale SX [SY]";
    if (!args.Expect(low, high, {}, usage)) {
        return Fail(s, args.Error());
    }
    if (c == "rotate" && args.Count() == 2) {
        return Fail(s, "write 'rotate DEGREES [CX CY]'");
    }
    for (std::size_t i = 0; i < args.Count(); ++i) {
        if (!args.Number(i, &v[i])) {
            return Fail(s, args.Error());
        }
    }
    if (c == "translate") {
        cairo_translate(m_cr, v[0], v[1]);
    } else if (c == "rotate") {
        // Rotates about (CX, CY) by moving there, rotating and moving back. With one argument v[1]
        // and v[2] stay 0, so the rotation is about the origin. Degrees are converted to radians.
        cairo_translate(m_cr, v[1], v[2]);
        cairo_rotate(m_cr, v[0] * DEGREES_TO_RADIANS);
        cairo_translate(m_cr, -v[1], -v[2]);
    } else {
        // A single argument scales both axes equally.
        double sy = args.Count() == 2 ? v[1] : v[0];
        // A zero factor would make the matrix singular, so it is refused here rather than left to
        // Cairo.
        if (v[0] == 0.0 || sy == 0.0) {
            return Fail(s, "a scale of 0 flattens everything");
        }
        cairo_scale(m_cr, v[0], sy);
    }
    return true;
}

// Shapes only add to the current path; the paint commands draw them.
bool CArtPainter::RunShape(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    const std::string& c = s.command;
    auto numbers = [&](std::size_t count, double* out) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!args.Number(i, &out[i])) {
                return false;
            }
        }
        return true;
    };
    double v[6] = {0, 0, 0, 0, 0, 0};
    BeginShape();

    if (c == "rect" || c == "rrect") {
        bool round = c == "rrect";
        if (!args.Expect(round ? 5 : 4, round ? 5 : 4, {}, round ? "rrect X Y W H RADIUS" : "rect X Y W H") ||
            !numbers(round ? 5 : 4, v)) {
            return Fail(s, args.Error());
        }
        // The radius is clamped to half the shorter side, e.g. 10x4 with radius 5 gives 2. A
        // negative or zero radius gives a plain rectangle, as do rect commands since v[4] stays 0.
        double r = std::clamp(v[4], 0.0, std::min(std::fabs(v[2]), std::fabs(v[3])) / 2.0);
        if (r <= 0.0) {
            cairo_rectangle(m_cr, v[0], v[1], v[2], v[3]);
            return true;
        }
        double x = v[0];
        double y = v[1];
        double w = v[2];
        double h = v[3];
        // A new sub-path, so the first arc does not draw a line from the previous current point.
        cairo_new_sub_path(m_cr);
        // The corners are drawn clockwise from the top-right, each a quarter arc.
        cairo_arc(m_cr, x + w - r, y + r, r, -PI / 2.0, 0.0);
        cairo_arc(m_cr, x + w - r, y + h - r, r, 0.0, PI / 2.0);
        cairo_arc(m_cr, x + r, y + h - r, r, PI / 2.0, PI);
        cairo_arc(m_cr, x + r, y + r, r, PI, 1.5 * PI);
        cairo_close_path(m_cr);
        return true;
    }
    if (c == "circle") {
        if (!args.Expect(3, 3, {}, "circle CX CY R") || !numbers(3, v)) {
            return Fail(s, args.Error());
        }
        cairo_new_sub_path(m_cr);
        // A negative radius is mirrored to its absolute value.
        cairo_arc(m_cr, v[0], v[1], std::fabs(v[2]), 0.0, 2.0 * PI);
        cairo_close_path(m_cr);
        return true;
    }
    if (c == "ellipse") {
        if (!args.Expect(4, 4, {}, "ellipse CX CY RX RY") || !numbers(4, v)) {
            return Fail(s, args.Error());
        }
        // A zero radius adds nothing, since scaling by 0 would make the matrix singular.
        if (v[2] == 0.0 || v[3] == 0.0) {
            return true;
        }
        // The unit circle is drawn under a temporary scale. Because the path is stored in device
        // space, restoring the matrix leaves the ellipse as drawn.
        cairo_save(m_cr);
        cairo_translate(m_cr, v[0], v[1]);
        cairo_scale(m_cr, std::fabs(v[2]), std::fabs(v[3]));
        cairo_new_sub_path(m_cr);
        cairo_arc(m_cr, 0.0, 0.0, 1.0, 0.0, 2.0 * PI);
        cairo_close_path(m_cr);
        cairo_restore(m_cr);
        return true;
    }
    if (c == "poly" || c == "line") {
        bool closed = c == "poly";
        std::size_t least = closed ? 6 : 4;
        if (!args.Expect(least, 100000, {}, closed ? "poly X1 Y1 X2 Y2 X3 Y3..." : "line X1 Y1 X2 Y2...")) {
            return Fail(s, args.Error());
        }
        // An odd count would leave an X without its Y.
        if (args.Count() % 2 != 0) {
            return Fail(s, "'" + c + "' takes pairs of coordinates");
        }
        for (std::size_t i = 0; i < args.Count(); i += 2) {
            double x = 0.0;
            double y = 0.0;
            if (!args.Number(i, &x) || !args.Number(i + 1, &y)) {
                return Fail(s, args.Error());
            }
            // The first pair starts a new sub-path, so poly and line never join an earlier shape
            // in the same path.
            if (i == 0) {
                cairo_move_to(m_cr, x, y);
            } else {
                cairo_line_to(m_cr, x, y);
            }
        }
        if (closed) {
            cairo_close_path(m_cr);
        }
        return true;
    }
    if (c == "ngon" || c == "star") {
        bool star = c == "star";
        double rotation = 0.0;
        if (!args.Expect(star ? 5 : 4, star ? 5 : 4, {"rot"},
                         star ? "star CX CY OUTER INNER POINTS [rot=DEG]" : "ngon CX CY R SIDES [rot=DEG]") ||
            !numbers(star ? 5 : 4, v) || !args.OptionNumber("rot", 0.0, &rotation)) {
            return Fail(s, args.Error());
        }
        double count = star ? v[4] : v[3];
        if (count < (star ? 2.0 : 3.0) || count > 1000.0 || count != std::floor(count)) {
            return Fail(s, star ? "a star has 2 to 1000 points" : "an ngon has 3 to 1000 sides");
        }
        // A star alternates outer and inner corners, so it has twice as many. Example: 5 points
        // gives 10 corners 36 degrees apart, even k on the outer radius and odd k on the inner
        // one.
        int corners = static_cast<int>(count) * (star ? 2 : 1);
        for (int k = 0; k < corners; ++k) {
            // The first corner points straight up; rot= turns the shape clockwise.
            double angle = (-90.0 + rotation + 360.0 * k / corners) * DEGREES_TO_RADIANS;
            double r = star && (k % 2 == 1) ? v[3] : v[2];
            double x = v[0] + r * std::cos(angle);
            double y = v[1] + r * std::sin(angle);
            if (k == 0) {
                cairo_move_to(m_cr, x, y);
            } else {
                cairo_line_to(m_cr, x, y);
            }
        }
        cairo_close_path(m_cr);
        return true;
    }
    if (c == "arc") {
        if (!args.Expect(5, 5, {}, "arc CX CY R FROM_DEG TO_DEG") || !numbers(5, v)) {
            return Fail(s, args.Error());
        }
        cairo_new_sub_path(m_cr);
        // TO >= FROM runs the positive way (clockwise on screen); otherwise it runs back. The arc
        // is left open.
        if (v[4] >= v[3]) {
            cairo_arc(m_cr, v[0], v[1], std::fabs(v[2]), v[3] * DEGREES_TO_RADIANS, v[4] * DEGREES_TO_RADIANS);
        } else {
            cairo_arc_negative(m_cr, v[0], v[1], std::fabs(v[2]), v[3] * DEGREES_TO_RADIANS, v[4] * DEGREES_TO_RADIANS);
        }
        return true;
    }
    // path: M X Y, L X Y, Q X1 Y1 X Y, C X1 Y1 X2 Y2 X Y, Z (absolute coordinates).
    if (!args.Expect(1, 100000, {}, "path M X Y L X Y Q X1 Y1 X Y C X1 Y1 X2 Y2 X Y Z")) {
        return Fail(s, args.Error());
    }
    std::size_t i = 0;
    bool started = false;
    while (i < args.Count()) {
        const std::string& op = args.Raw(i++);
        // 99 marks an unknown step letter.
        std::size_t need = op == "M" || op == "L" ? 2 : op == "Q" ? 4 : op == "C" ? 6 : op == "Z" ? 0 : 99;
        if (need == 99) {
            return Fail(s, "path step '" + op + "' is not one of M, L, Q, C, Z");
        }
        // Checked before any number is read, so a truncated final step gets a clear message.
        if (i + need > args.Count()) {
            return Fail(s, "path step '" + op + "' needs " + std::to_string(need) + " numbers");
        }
        for (std::size_t k = 0; k < need; ++k) {
            if (!args.Number(i + k, &v[k])) {
                return Fail(s, args.Error());
            }
        }
        i += need;
        // Numbers are validated before the M check, so a bad number is reported ahead of a missing
        // M.
        if (op != "M" && !started) {
            return Fail(s, "a path starts with M");
        }
        if (op == "M") {
            cairo_move_to(m_cr, v[0], v[1]);
            started = true;
        } else if (op == "L") {
            cairo_line_to(m_cr, v[0], v[1]);
        } else if (op == "C") {
            cairo_curve_to(m_cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (op == "Q") {
            // Quadratic to cubic: each control point lies two thirds of the way from an end point
            // toward Q's control point. Example: from (0,0) with "Q 3 3 6 0", the controls are
            // (2,2) and (4,2) and the end is (6,0).
            double x0 = 0.0;
            double y0 = 0.0;
            cairo_get_current_point(m_cr, &x0, &y0);
            cairo_curve_to(m_cr, x0 + 2.0 / 3.0 * (v[0] - x0), y0 + 2.0 / 3.0 * (v[1] - y0),
                           v[2] + 2.0 / 3.0 * (v[0] - v[2]), v[3] + 2.0 / 3.0 * (v[1] - v[3]), v[2], v[3]);
        } else {
            cairo_close_path(m_cr);
        }
    }
    return true;
}

// Paints the current path (background ignores it) and, except for background, marks it painted so
// the next shape starts a new path.
bool CArtPainter::RunPaint(const CArtStatement& s, CArtScope& scope) {
    CCommandArgs args(s, scope);
    const std::string& c = s.command;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    double alpha = 1.0;

    if (c == "clip") {
        if (!args.Expect(0, 0, {"rule"}, "clip [rule=evenodd]") || !args.OptionRule(&rule)) {
            return Fail(s, args.Error());
        }
        cairo_set_fill_rule(m_cr, rule);
        // The preserving form keeps the path. The clip lasts until the enclosing restore of a loop
        // turn, call, group or cell. The rule goes back to winding afterwards, the default that
        // later paints expect.
        cairo_clip_preserve(m_cr);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        m_pathPainted = true;
        return true;
    }

    if (c == "fill" || c == "stroke" || c == "background") {
        bool stroke = c == "stroke";
        double width = 1.0;
        std::string cap;
        std::string join;
        // The upper bound of 100000 lets gradients take many stops. stroke does not allow rule=,
        // so OptionRule leaves it at winding.
        bool ok = stroke ? args.Expect(1, 100000, {"width", "cap", "join", "alpha", "op"},
                                       "stroke PAINT [width=W] [cap=butt|round|square] [join=miter|round|bevel]")
                         : args.Expect(1, 100000, {"alpha", "op", "rule"}, (c + " PAINT [alpha=A] [op=OP]").c_str());
        ok = ok && args.OptionNumber("alpha", 1.0, &alpha) && args.OptionOperator(&op) && args.OptionRule(&rule);
        if (stroke) {
            ok = ok && args.OptionNumber("width", 1.0, &width) &&
                 args.OptionWord("cap", {"butt", "round", "square"}, &cap) &&
                 args.OptionWord("join", {"miter", "round", "bevel"}, &join);
        }
        cairo_pattern_t* pattern = nullptr;
        if (!ok || !args.Pattern(0, &pattern)) {
            return Fail(s, args.Error());
        }
        // Save and restore scope the source, rule, line width, cap and join to this one paint.
        cairo_save(m_cr);
        cairo_set_source(m_cr, pattern);
        // cairo_set_source keeps its own reference, so this one can be released at once.
        cairo_pattern_destroy(pattern);
        cairo_set_fill_rule(m_cr, rule);
        if (c == "background") {
            // background covers the whole clip area regardless of the path, and leaves the path
            // unpainted.
            PaintWith(m_cr, alpha, op, [this]() { cairo_paint(m_cr); });
        } else if (stroke) {
            cairo_set_line_width(m_cr, width);
            cairo_set_line_cap(m_cr, cap == "round"    ? CAIRO_LINE_CAP_ROUND
                                     : cap == "square" ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(m_cr, join == "round"   ? CAIRO_LINE_JOIN_ROUND
                                      : join == "bevel" ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
            PaintWith(m_cr, alpha, op, [this]() { cairo_stroke_preserve(m_cr); });
        } else {
            PaintWith(m_cr, alpha, op, [this]() { cairo_fill_preserve(m_cr); });
        }
        cairo_restore(m_cr);
        if (c != "background") {
            m_pathPainted = true;
        }
        return true;
    }

    if (c == "shadow" || c == "glow" || c == "inner") {
        // Only glow refuses dx and dy.
        bool offsets = c != "glow";
        double blur = 0.0;
        double dx = 0.0;
        double dy = 0.0;
        double strokeWidth = 0.0;
        CArtValue colour;
        bool ok = offsets ? args.Expect(2, 2, {"dx", "dy", "alpha", "op", "rule", "stroke"},
                                        (c + " COLOUR BLUR [dx=X] [dy=Y] [alpha=A] [stroke=W] [op=OP]").c_str())
                          : args.Expect(2, 2, {"alpha", "op", "rule", "stroke"},
                                        "glow COLOUR BLUR [alpha=A] [stroke=W] [op=OP]");
        ok = ok && args.Colour(0, &colour) && args.Number(1, &blur) && args.OptionNumber("dx", 0.0, &dx) &&
             args.OptionNumber("dy", 0.0, &dy) && args.OptionNumber("alpha", 1.0, &alpha) &&
             args.OptionNumber("stroke", 0.0, &strokeWidth) && args.OptionOperator(&op) && args.OptionRule(&rule);
        if (!ok) {
            return Fail(s, args.Error());
        }
        if (blur < 0.0 || blur > MAX_BLUR) {
            return Fail(s, "a blur is 0 to 200 pixels");
        }
        cairo_set_fill_rule(m_cr, rule);
        // The colour's own alpha is multiplied by alpha=, e.g. a colour at 0.5 with alpha=0.5
        // paints at 0.25.
        ok = PaintBlurred(s, colour.R(), colour.G(), colour.B(), colour.A() * alpha, blur, dx, dy, strokeWidth,
                          c == "inner", op);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
        m_pathPainted = true;
        return ok;
    }

    // noise COLOUR: grain inside the current path.
    double scale = 16.0;
    double aspect = 1.0;
    double octaves = 3.0;
    double seed = 1.0;
    double low = 0.0;
    double high = 1.0;
    CArtValue colour;
    if (!args.Expect(1, 1, {"scale", "aspect", "octaves", "seed", "alpha", "low", "high", "op", "rule"},
                     "noise COLOUR [scale=S] [aspect=A] [octaves=N] [seed=N] [low=L] [high=H] [alpha=A] [op=OP]") ||
        !args.Colour(0, &colour) || !args.OptionNumber("scale", 16.0, &scale) ||
        !args.OptionNumber("aspect", 1.0, &aspect) || !args.OptionNumber("octaves", 3.0, &octaves) ||
        !args.OptionNumber("seed", 1.0, &seed) || !args.OptionNumber("low", 0.0, &low) ||
        !args.OptionNumber("high", 1.0, &high) || !args.OptionNumber("alpha", 1.0, &alpha) ||
        !args.OptionOperator(&op) || !args.OptionRule(&rule)) {
        return Fail(s, args.Error());
    }
    // octaves 3.7 passes and is truncated to 3, and the seed is truncated to an unsigned integer.
    if (scale <= 0.0 || aspect <= 0.0 || octaves < 1.0 || octaves > MAX_OCTAVES || high <= low || seed < 0.0) {
        return Fail(s, "noise needs scale > 0, aspect > 0, octaves 1 to 8, high > low and seed >= 0");
    }
    cairo_set_fill_rule(m_cr, rule);
    bool ok = PaintNoise(colour.R(), colour.G(), colour.B(), colour.A() * alpha, scale, aspect,
                         static_cast<int>(octaves), static_cast<unsigned>(seed), low, high, op);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
    m_pathPainted = true;
    return ok;
}

// Draws the path into an A8 mask in device pixels, softens it with BlurMask, and paints the colour
// through it. dx and dy are device pixels, not user units.
bool CArtPainter::PaintBlurred(const CArtStatement& s, double red, double green, double blue, double alpha, double blur,
                               double dx, double dy, double strokeWidth, bool inner, cairo_operator_t op) {
    cairo_matrix_t user;
    cairo_get_matrix(m_cr, &user);
    // The square root of the matrix determinant's magnitude is the average linear scale, e.g. 2
    // under "scale 2", so the stroke width in user units becomes device pixels.
    double scale = std::sqrt(std::fabs(user.xx * user.yy - user.xy * user.yx));
    // Example: blur 4 with no stroke gives ceil(6) + 2 = 8 pixels of padding.
    int pad = static_cast<int>(std::ceil(BLUR_REACH * blur + strokeWidth * scale)) + 2;
    int shiftX = static_cast<int>(std::lround(dx));
    int shiftY = static_cast<int>(std::lround(dy));

    SBox surface = {0, 0, cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
    SBox visible = Intersect(DeviceClipBox(m_cr), surface);
    // The mask covers the path and the blur's reach, but only where it can land inside the clip.
    SBox region = Grow(DevicePathBox(m_cr), pad);
    // An outer shadow is painted shifted by (dx, dy), so only mask pixels that land in the visible
    // area after that shift matter. inner is painted unshifted.
    SBox reach = inner ? Grow(visible, pad) : Grow(Shift(visible, -shiftX, -shiftY), pad);
    region = Intersect(region, reach);
    if (region.Empty() || visible.Empty()) {
        return true;
    }
    int w = region.x1 - region.x0;
    int h = region.y1 - region.y0;

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    // The mask context applies the same user matrix and then moves the region's corner to (0,0).
    // The copied path, which comes back in user coordinates, therefore lands on the same device
    // pixels.
    cairo_translate(mc, -region.x0, -region.y0);
    cairo_transform(mc, &user);
    cairo_path_t* path = cairo_copy_path(m_cr);
    cairo_append_path(mc, path);
    cairo_path_destroy(path);
    cairo_set_fill_rule(mc, cairo_get_fill_rule(m_cr));
    cairo_set_source_rgba(mc, 0.0, 0.0, 0.0, 1.0);
    // A stroke mask uses round caps and joins, and its width is scaled by the user matrix like any
    // stroke.
    if (strokeWidth > 0.0) {
        cairo_set_line_width(mc, strokeWidth);
        cairo_set_line_cap(mc, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(mc, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(mc);
    } else {
        cairo_fill(mc);
    }
    bool ok = cairo_status(mc) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(mc);
    if (!ok) {
        cairo_surface_destroy(mask);
        return Fail(s, "the shape cannot be drawn into a mask");
    }

    std::vector<float> shape = ReadMask(mask, w, h);
    std::vector<float> soft = shape;
    if (inner) {
        // The shape's inside, darkened where the blurred shape shifted by (dx, dy) does not reach.
        std::vector<float> shifted(shape.size(), 0.0f);
        // Pixels shifted in from outside the region stay 0.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sx = x - shiftX;
                int sy = y - shiftY;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
                    shifted[static_cast<std::size_t>(y) * w + x] = shape[static_cast<std::size_t>(sy) * w + sx];
                }
            }
        }
        BlurMask(&shifted, w, h, blur);
        for (std::size_t i = 0; i < soft.size(); ++i) {
            // Example: a pixel inside the shape (1) where the blurred shifted shape gives 0.25
            // gets 0.75, so the edge facing away from the shift darkens most.
            soft[i] = shape[i] * (1.0f - shifted[i]);
        }
        // The inner mask is already aligned, so it is painted at the region's own corner.
        shiftX = 0;
        shiftY = 0;
    } else {
        BlurMask(&soft, w, h, blur);
    }
    WriteMask(mask, soft, w, h);

    cairo_save(m_cr);
    // The identity matrix makes the mask offset a device position. The clip still applies.
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, op);
    cairo_set_source_rgba(m_cr, red, green, blue, std::clamp(alpha, 0.0, 1.0));
    cairo_mask_surface(m_cr, mask, region.x0 + shiftX, region.y0 + shiftY);
    cairo_restore(m_cr);
    cairo_surface_destroy(mask);
    return true;
}

bool CArtPainter::PaintNoise(double red, double green, double blue, double alpha, double scale, double aspect,
                             int octaves, unsigned seed, double low, double high, cairo_operator_t op) {
    SBox surface = {0, 0, cairo_image_surface_get_width(m_surface), cairo_image_surface_get_height(m_surface)};
    // The path box is grown by 1 pixel for antialiased edges, then limited to the clip and the
    // surface.
    SBox region = Intersect(Intersect(Grow(DevicePathBox(m_cr), 1), DeviceClipBox(m_cr)), surface);
    if (region.Empty()) {
        return true;
    }
    int w = region.x1 - region.x0;
    int h = region.y1 - region.y0;
    // The grain follows the user space, so the same shape in two cells of a sheet gets the same grain.
    cairo_matrix_t toUser;
    cairo_get_matrix(m_cr, &toUser);
    // A singular matrix draws nothing and reports no error.
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) {
        return true;
    }
    std::vector<float> values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, mapped back into user space.
            double ux = region.x0 + x + 0.5;
            double uy = region.y0 + y + 0.5;
            cairo_matrix_transform_point(&toUser, &ux, &uy);
            // aspect stretches the grain along x, e.g. aspect 2 makes it twice as wide as it is
            // tall.
            double n = FractalNoise(ux / (scale * aspect), uy / scale, octaves, seed);
            // Remaps low..high onto 0..1, e.g. with low 0.4 and high 0.6, n = 0.5 gives 0.5,
            // anything at or below 0.4 gives 0, and anything at or above 0.6 gives 1.
            values[static_cast<std::size_t>(y) * w + x] =
                static_cast<float>(std::clamp((n - low) / (high - low), 0.0, 1.0));
        }
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    WriteMask(mask, values, w, h);
    cairo_save(m_cr);
    // Clipping to the path limits the grain to the shape's inside while keeping the path. The
    // restore below removes this clip.
    cairo_clip_preserve(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_set_operator(m_cr, op);
    cairo_set_source_rgba(m_cr, red, green, blue, std::clamp(alpha, 0.0, 1.0));
    cairo_mask_surface(m_cr, mask, region.x0, region.y0);
    cairo_restore(m_cr);
    cairo_surface_destroy(mask);
    return true;
}
