// Reads the sound recipes of content/sfx/ into an SfxRecipe.
#include "tools/sfxbuild/CRecipeParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "tools/sfxbuild/SfxPitch.h"

namespace {

// Limits include nesting. ParseStatement refuses an include once m_includeDepth reaches this,
// which also ends a file that includes itself after a few rounds.
constexpr int MAX_INCLUDE_DEPTH = 4;
// Tolerance when checking that a melody bar line falls on a whole bar. It absorbs floating-point
// error from fractional beats, such as three steps of 0.3333333.
constexpr double BEAT_EPSILON = 1e-6;
constexpr double MAX_WHOLE = 1e6; // the largest count, bar or rate a recipe may name
// The top of the uint32 range, so the seed passes the checks only when the cast in ParseStatement
// fits.
constexpr double MAX_SEED = 4294967295.0;
constexpr double MAX_SECONDS = 600.0; // a sound is rendered whole in memory

// Accepts only text that strtod consumes whole: "1.5" passes, "1.5s" does not. It rejects range
// errors and inf or nan, and leaves *value untouched on failure. The empty check is needed because
// strtod on "" leaves end at the start, which is also the end of the text.
bool ParseNumber(const std::string& text, double* value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

// "a..b" or a single value (low = high).
bool ParseRange(const std::string& text, double* low, double* high) {
    // Splits at the first "..": "0.5..2" gives 0.5 and 2, and "-1..1" gives -1 and 1. This
    // function does not check order; ReadRange refuses a falling range, while ParseRun allows one.
    size_t dots = text.find("..");
    if (dots == std::string::npos) {
        if (!ParseNumber(text, low)) {
            return false;
        }
        *high = *low;
        return true;
    }
    return ParseNumber(text.substr(0, dots), low) && ParseNumber(text.substr(dots + 2), high);
}

// getline drops only a trailing empty item: "a,b," gives a and b. "a,,b" keeps an empty middle
// item, which then fails the pitch or degree parse. An empty text gives an empty list.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream stream(text);
    while (std::getline(stream, item, separator)) {
        items.push_back(item);
    }
    return items;
}

// Splits a line into whitespace-separated tokens; a token that starts with '#' starts a comment, so
// pitch names such as "F#4" stay whole.
std::vector<std::string> Tokenise(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream stream(line);
    std::string token;
    while (stream >> token) {
        // token[0] always exists, because >> never yields an empty token. Everything after a token
        // that starts with '#' is dropped.
        if (token[0] == '#') {
            break;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// The key=value options of a statement. Every option must be read, so that a misspelt key is an
// error instead of a silently ignored setting.
class COptions {
public:
    // Takes every token from index first that holds '='; the others stay in Positional().
    COptions(const std::vector<std::string>& tokens, size_t first) {
        // A token with '=' anywhere is an option, split at its first '=': "a=b=c" has key a and
        // value "b=c". A repeated key is stored twice. Text only ever finds the first, so Unused
        // later reports the second.
        for (size_t i = first; i < tokens.size(); ++i) {
            size_t eq = tokens[i].find('=');
            if (eq == std::string::npos) {
                m_positional.push_back(tokens[i]);
            } else {
                m_options.push_back({tokens[i].substr(0, eq), tokens[i].substr(eq + 1), false});
            }
        }
    }

    const std::vector<std::string>& Positional() const { return m_positional; }

    // The raw text of a key, or null. Marks the key read.
    const std::string* Text(const std::string& key) {
        for (Option& option : m_options) {
            if (option.key == key) {
                option.used = true;
                return &option.value;
            }
        }
        return nullptr;
    }

    // Reads a number when present; false (with *bad set) when present but not a number.
    template <typename T>
    bool Number(const std::string& key, T* value, std::string* bad) {
        // An absent key leaves *value as it was, so the caller's default stands, and it counts as
        // success.
        const std::string* text = Text(key);
        if (text == nullptr) {
            return true;
        }
        double parsed = 0.0;
        if (!ParseNumber(*text, &parsed)) {
            *bad = key + "=" + *text + " is not a number";
            return false;
        }
        // Integer targets need a whole value no further than MAX_WHOLE from zero, so count=2.5 or
        // count=2e7 fail before the cast.
        if constexpr (std::is_integral_v<T>) {
            if (parsed != std::floor(parsed) || std::fabs(parsed) > MAX_WHOLE) {
                *bad = key + "=" + *text + " is not a whole number";
                return false;
            }
        }
        *value = static_cast<T>(parsed);
        return true;
    }

    // The first key that nobody read, or an empty string.
    std::string Unused() const {
        // Reports keys in the order they appeared on the line.
        for (const Option& option : m_options) {
            if (!option.used) {
                return option.key;
            }
        }
        return std::string();
    }

private:
    struct Option {
        std::string key;
        std::string value;
        bool used;
    };
    std::vector<Option> m_options;
    std::vector<std::string> m_positional;
};

// Wave names are matched exactly and are case-sensitive, so "Sine" is refused.
bool WaveFromName(const std::string& name, EWave* wave) {
    static const struct {
        const char* name;
        EWave wave;
    } s_waves[] = {{"sine", EWave::SINE}, {"triangle", EWave::TRIANGLE}, {"saw", EWave::SAW}, {"noise", EWave::NOISE}};
    for (const auto& entry : s_waves) {
        if (name == entry.name) {
            *wave = entry.wave;
            return true;
        }
    }
    return false;
}

// Reads the whole file in binary, so line endings reach the tokeniser unchanged. A stray '\r' is
// whitespace to >>.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    *text = contents.str();
    return true;
}

// A path without '/' lies in ".". Otherwise the folder is everything before the last slash, so
// includes resolve against the file that names them.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// vel= and pan= of a note statement.
bool ReadVelocityPan(COptions& options, SfxNote* note, std::string* bad) {
    // vel keeps the note's default when absent. hasPan is set only when pan= is given, so an
    // explicit pan can be told apart from the default.
    if (!options.Number("vel", &note->velocity, bad)) {
        return false;
    }
    if (options.Text("pan") != nullptr) {
        note->hasPan = true;
        if (!options.Number("pan", &note->pan, bad)) {
            return false;
        }
    }
    // The ranges are checked on the final values, defaults included.
    if (note->velocity < 0.0f || note->velocity > 4.0f || note->pan < -1.0f || note->pan > 1.0f) {
        *bad = "vel lies in 0..4 and pan in -1..1";
        return false;
    }
    return true;
}

// key=a..b (or one value) into low and high when present.
bool ReadRange(COptions& options, const std::string& key, float* low, float* high, std::string* bad) {
    // Absent keys keep the caller's low and high values.
    const std::string* text = options.Text(key);
    if (text == nullptr) {
        return true;
    }
    double a = 0.0;
    double b = 0.0;
    // A single value sets both bounds ("0.7" gives 0.7..0.7). A falling range such as "2..1" is
    // refused.
    if (!ParseRange(*text, &a, &b) || b < a) {
        *bad = key + "=" + *text + " is not a number or a rising range a..b";
        return false;
    }
    *low = static_cast<float>(a);
    *high = static_cast<float>(b);
    return true;
}

// Surplus positional tokens are reported before unused keys. The first surplus one is named, for
// example the stray "x" in "osc sine x".
std::string FirstLeftover(const COptions& options, size_t positionalAllowed) {
    if (options.Positional().size() > positionalAllowed) {
        return options.Positional()[positionalAllowed];
    }
    return options.Unused();
}

} // namespace

CRecipeParser::CRecipeParser() = default;

// The file's own folder becomes the base for its includes.
bool CRecipeParser::ParseFile(const std::string& path, SfxRecipe* recipe, std::string* error) {
    std::string text;
    if (!ReadFile(path, &text)) {
        *error = path + ": cannot read the file";
        return false;
    }
    return ParseText(text, path, FolderOf(path), recipe, error);
}

bool CRecipeParser::ParseText(const std::string& text, const std::string& name, const std::string& baseDir,
                              SfxRecipe* recipe, std::string* error) {
    // Resets the per-parse state so one parser can be used again. Only the name of the recipe is
    // set here; other fields it already holds stay as they are.
    m_recipe = recipe;
    m_recipe->name = name;
    m_error.clear();
    m_block = EBlock::NONE;
    m_includeDepth = 0;
    bool ok = ParseInto(text, name, baseDir);
    // These checks need the whole recipe, so they run after every line. This lets "length" or
    // "bars" follow the statements that do not read them.
    if (ok && m_block != EBlock::NONE) {
        ok = Fail("the block opened above has no \"end\"");
    }
    if (ok && m_recipe->IsMusic() && m_recipe->bars <= 0) {
        ok = Fail("music needs \"bars\"");
    }
    if (ok && !m_recipe->IsMusic() && m_recipe->length <= 0.0) {
        ok = Fail("the sound needs \"length\" (seconds) or \"tempo\" and \"bars\"");
    }
    if (ok && m_recipe->TotalSeconds() > MAX_SECONDS) {
        ok = Fail("the sound lasts longer than " + std::to_string(static_cast<int>(MAX_SECONDS)) + " seconds");
    }
    // Only music has a tempo to turn echo beats into seconds. A sound with beats= is refused here,
    // after all its lines.
    if (ok && !m_recipe->IsMusic() && m_recipe->echo.beats > 0.0) {
        ok = Fail("echo beats= needs a tempo; give time= in seconds");
    }
    if (!ok) {
        *error = m_error;
    }
    return ok;
}

bool CRecipeParser::ParseInto(const std::string& text, const std::string& name, const std::string& baseDir) {
    // Sets the file and line that Fail reports. An include overwrites both, and the include branch
    // of ParseStatement restores them.
    m_file = name;
    m_line = 0;
    std::istringstream lines(text);
    std::string line;
    bool ok = true;
    // Stops at the first failing line. Fail keeps only the first message anyway.
    while (ok && std::getline(lines, line)) {
        ++m_line;
        Tokens tokens = Tokenise(line);
        if (!tokens.empty()) {
            ok = ParseStatement(tokens, baseDir);
        }
    }
    return ok;
}

bool CRecipeParser::Fail(const std::string& reason) {
    // Only the first reason is kept. A caller's later Fail cannot replace a more precise message,
    // such as the one FindInstrument records before ParseNote returns false.
    if (m_error.empty()) {
        m_error = m_file + ":" + std::to_string(m_line) + ": " + reason;
    }
    return false;
}

// Searches by name in definition order, so an instrument must be defined above the first line that
// uses it. On failure the message is already recorded and -1 is returned.
int CRecipeParser::FindInstrument(const std::string& name) {
    for (size_t i = 0; i < m_recipe->instruments.size(); ++i) {
        if (m_recipe->instruments[i].name == name) {
            return static_cast<int>(i);
        }
    }
    Fail("no instrument \"" + name + "\" is defined above");
    return -1;
}

bool CRecipeParser::ParseStatement(const Tokens& tokens, const std::string& baseDir) {
    const std::string& word = tokens[0];
    // end is handled before the block dispatch, so it can close whichever block is open.
    if (word == "end") {
        if (tokens.size() != 1) {
            return Fail("\"end\" takes nothing after it");
        }
        return FinishBlock();
    }
    // Inside a block every line goes to that block's reader. Top-level words such as note are not
    // recognised until the block's end.
    switch (m_block) {
    case EBlock::INSTRUMENT:
        return ParseInstrumentLine(tokens);
    case EBlock::MELODY:
        return ParseMelodyLine(tokens);
    case EBlock::RHYTHM:
        return ParseRhythmLine(tokens);
    case EBlock::NONE:
        break;
    }

    if (word == "include") {
        if (tokens.size() != 2) {
            return Fail("include takes one file name");
        }
        if (m_includeDepth >= MAX_INCLUDE_DEPTH) {
            return Fail("includes nest too deep");
        }
        // A name starting with '/' is used as is. Otherwise it is joined to the folder of the file
        // holding the include.
        std::string path = tokens[1][0] == '/' ? tokens[1] : baseDir + "/" + tokens[1];
        std::string text;
        if (!ReadFile(path, &text)) {
            return Fail("cannot read the included file " + path);
        }
        // Saved so that, on success, later messages point back at the include line instead of the
        // included file's last line.
        const std::string includingFile = m_file;
        const int includingLine = m_line;
        ++m_includeDepth;
        bool ok = ParseInto(text, path, FolderOf(path));
        --m_includeDepth;
        // A block must close inside the file that opened it. The message names the included file
        // and its last line, since m_file and m_line still point there.
        if (ok && m_block != EBlock::NONE) {
            return Fail("the block opened at the end of this file has no \"end\"");
        }
        if (ok) {
            // Back in the including file, so later messages name its lines.
            m_file = includingFile;
            m_line = includingLine;
        }
        return ok;
    }
    if (word == "output") {
        return ParseOutput(tokens);
    }
    if (word == "seed" || word == "length" || word == "tempo" || word == "meter" || word == "bars") {
        double value = 0.0;
        // All five take one positive number, so seed 0 and bars 0 are refused here.
        if (tokens.size() != 2 || !ParseNumber(tokens[1], &value) || value <= 0.0) {
            return Fail(word + " takes one positive number");
        }
        // seed, meter and bars must be whole; seed may go up to MAX_SEED, meter and bars up to
        // MAX_WHOLE. length and tempo may be fractional, such as tempo 92.5.
        if ((word == "seed" || word == "meter" || word == "bars") &&
            (value != std::floor(value) || value > (word == "seed" ? MAX_SEED : MAX_WHOLE))) {
            return Fail(word + " takes a whole number");
        }
        if (word == "seed") {
            m_recipe->seed = static_cast<std::uint32_t>(value);
        } else if (word == "length") {
            m_recipe->length = value;
        } else if (word == "tempo") {
            m_recipe->tempo = value;
        } else if (word == "meter") {
            m_recipe->meter = static_cast<int>(value);
        } else {
            m_recipe->bars = static_cast<int>(value);
        }
        return true;
    }
    if (word == "instrument") {
        if (tokens.size() != 2) {
            return Fail("instrument takes one name");
        }
        // Duplicate names are refused because FindInstrument would only ever find the first of
        // them.
        for (const SfxInstrument& existing : m_recipe->instruments) {
            if (existing.name == tokens[1]) {
                return Fail("instrument \"" + tokens[1] + "\" is already defined");
            }
        }
        SfxInstrument instrument;
        instrument.name = tokens[1];
        m_recipe->instruments.push_back(instrument);
        // The following lines go to ParseInstrumentLine, which edits instruments.back(), until
        // "end".
        m_block = EBlock::INSTRUMENT;
        return true;
    }
    if (word == "reverb") {
        return ParseReverb(tokens);
    }
    if (word == "echo") {
        return ParseEcho(tokens);
    }
    if (word == "note") {
        return ParseNote(tokens);
    }
    if (word == "run") {
        return ParseRun(tokens);
    }
    if (word == "drone") {
        return ParseDrone(tokens);
    }
    if (word == "scatter") {
        return ParseScatter(tokens);
    }
    if (word == "chords") {
        return ParseChords(tokens);
    }
    if (word == "part") {
        return ParsePart(tokens);
    }
    return Fail("unknown statement \"" + word + "\"");
}

bool CRecipeParser::FinishBlock() {
    if (m_block == EBlock::NONE) {
        return Fail("\"end\" without an open block");
    }
    // An instrument must make sound: at least one osc, or a program or drum.
    if (m_block == EBlock::INSTRUMENT && m_recipe->instruments.back().oscillators.empty() &&
        !m_recipe->instruments.back().IsSampled()) {
        return Fail("instrument \"" + m_recipe->instruments.back().name + "\" has no osc, program or drum");
    }
    // The melody and rhythm blocks fill parts.back(), the part that ParsePart added when it opened
    // the block.
    if (m_block == EBlock::MELODY && m_recipe->parts.back().melody.empty()) {
        return Fail("the melody has no notes");
    }
    if (m_block == EBlock::RHYTHM && m_recipe->parts.back().hits.empty()) {
        return Fail("the rhythm has no steps");
    }
    m_block = EBlock::NONE;
    return true;
}

bool CRecipeParser::ParseOutput(const Tokens& tokens) {
    COptions options(tokens, 1);
    if (!options.Positional().empty()) {
        return Fail("output takes key=value settings only");
    }
    SfxOutputFormat& format = m_recipe->output;
    std::string bad;
    // Each setting keeps its current value when absent. The chain stops at the first bad number,
    // whose message is in bad.
    if (!options.Number("rate", &format.rate, &bad) || !options.Number("channels", &format.channels, &bad) ||
        !options.Number("quality", &format.quality, &bad) || !options.Number("peak", &format.peakDb, &bad)) {
        return Fail(bad);
    }
    // Only the exact words "yes" and "no" are accepted.
    if (const std::string* loop = options.Text("loop")) {
        if (*loop != "yes" && *loop != "no") {
            return Fail("loop=yes or loop=no");
        }
        format.loop = *loop == "yes";
    }
    // Unknown keys are checked before the ranges, so a misspelt key is reported instead of a range
    // error on a default.
    if (!options.Unused().empty()) {
        return Fail("unknown output setting \"" + options.Unused() + "\"");
    }
    // The ranges are checked on the resulting values, so settings from an earlier output line are
    // checked again.
    if (format.rate != 22050 && format.rate != 44100) {
        return Fail("rate must be 22050 or 44100");
    }
    if (format.channels != 1 && format.channels != 2) {
        return Fail("channels must be 1 or 2");
    }
    if (format.quality < -0.1f || format.quality > 1.0f) {
        return Fail("quality must lie in -0.1..1");
    }
    if (format.peakDb > -0.5f || format.peakDb < -40.0f) {
        return Fail("peak must lie in -40..-0.5 dBFS");
    }
    return true;
}

bool CRecipeParser::ParseInstrumentLine(const Tokens& tokens) {
    SfxInstrument& instrument = m_recipe->instruments.back();
    const std::string& word = tokens[0];
    std::string bad;
    const bool synthesisWord = word == "osc" || word == "env" || word == "glide" || word == "filter" || word == "lfo";
    // program and drum take one whole number each; for example, drum 36 passes and drum 20 is
    // refused. Only one of them is allowed per instrument, and never beside an osc.
    if (word == "program" || word == "drum") {
        double value = 0.0;
        const bool program = word == "program";
        if (tokens.size() != 2 || !ParseNumber(tokens[1], &value) || value != std::floor(value)) {
            return Fail(word + " takes one whole number");
        }
        if (program ? (value < 0.0 || value > 127.0) : (value < 27.0 || value > 87.0)) {
            return Fail(program ? "program must lie in 0..127" : "drum must be a drum kit key in 27..87");
        }
        if (instrument.IsSampled() || !instrument.oscillators.empty()) {
            return Fail("an instrument takes one program or drum, and no osc beside it");
        }
        (program ? instrument.program : instrument.drumKey) = static_cast<int>(value);
        return true;
    }
    // Together with the check above, this refuses any mix of sampled and synthesised lines,
    // whichever comes first.
    if (instrument.IsSampled() && synthesisWord) {
        return Fail("a sampled instrument (program or drum) takes no " + word);
    }
    if (!instrument.IsSampled() && word == "chorus") {
        return Fail("chorus is for sampled instruments (program or drum)");
    }
    // osc reads its wave from the second token, so its options start at index 2. Every other
    // instrument word starts at 1.
    if (word == "osc") {
        SfxOscillator osc;
        if (tokens.size() < 2 || !WaveFromName(tokens[1], &osc.wave)) {
            return Fail("osc takes a wave: sine, triangle, saw or noise");
        }
        COptions options(tokens, 2);
        if (!options.Number("ratio", &osc.ratio, &bad) || !options.Number("hz", &osc.hz, &bad) ||
            !options.Number("detune", &osc.detune, &bad) || !options.Number("gain", &osc.gain, &bad) ||
            !options.Number("decay", &osc.decay, &bad)) {
            return Fail(bad);
        }
        if (!options.Positional().empty() || !options.Unused().empty()) {
            return Fail("unknown osc setting \"" + FirstLeftover(options, 0) + "\"");
        }
        // Range checks run after parsing, so values the caller left at their defaults pass through
        // them too.
        if (osc.ratio <= 0.0f || osc.hz < 0.0f || osc.decay < 0.0f) {
            return Fail("osc settings out of range (ratio > 0, hz >= 0, decay >= 0)");
        }
        instrument.oscillators.push_back(osc);
        return true;
    }
    // Built from index 1, so for env and glide any bare token is left over and reported at the
    // end.
    COptions options(tokens, 1);
    // Edits the instrument's single envelope in place. A second env line changes only the keys it
    // names.
    if (word == "env") {
        SfxEnvelope& env = instrument.envelope;
        if (!options.Number("attack", &env.attack, &bad) || !options.Number("decay", &env.decay, &bad) ||
            !options.Number("sustain", &env.sustain, &bad) || !options.Number("release", &env.release, &bad)) {
            return Fail(bad);
        }
        if (env.attack < 0.0f || env.decay < 0.0f || env.release < 0.0f || env.sustain < 0.0f || env.sustain > 1.0f) {
            return Fail("env times must be >= 0 and sustain 0..1");
        }
    } else if (word == "glide") {
        SfxGlide& glide = instrument.glide;
        if (!options.Number("from", &glide.from, &bad) || !options.Number("to", &glide.to, &bad) ||
            !options.Number("time", &glide.time, &bad)) {
            return Fail(bad);
        }
        if (glide.time <= 0.0f) {
            return Fail("glide needs time > 0");
        }
    } else if (word == "filter") {
        SfxFilter filter;
        // The type is the first token without '=', wherever it stands, so "filter cutoff=800
        // lowpass" is accepted as well.
        if (tokens.size() < 2) {
            return Fail("filter takes lowpass, highpass or bandpass");
        }
        const std::string& type = options.Positional().empty() ? std::string() : options.Positional()[0];
        if (type == "lowpass") {
            filter.type = EFilterType::LOWPASS;
        } else if (type == "highpass") {
            filter.type = EFilterType::HIGHPASS;
        } else if (type == "bandpass") {
            filter.type = EFilterType::BANDPASS;
        } else {
            return Fail("filter takes lowpass, highpass or bandpass");
        }
        if (options.Positional().size() != 1) {
            return Fail("filter takes one type and key=value settings");
        }
        if (!options.Number("cutoff", &filter.cutoff, &bad) || !options.Number("to", &filter.cutoffEnd, &bad) ||
            !options.Number("time", &filter.time, &bad) || !options.Number("q", &filter.q, &bad) ||
            !options.Number("keytrack", &filter.keytrack, &bad)) {
            return Fail(bad);
        }
        // A positive to= makes a sweep and then needs a positive time=; without it, time= is not
        // required.
        if (filter.cutoff <= 0.0f || filter.q <= 0.05f || filter.cutoffEnd < 0.0f || filter.keytrack < 0.0f ||
            (filter.cutoffEnd > 0.0f && filter.time <= 0.0f)) {
            return Fail("filter needs cutoff > 0, q > 0.05, and time > 0 with to=");
        }
        instrument.filters.push_back(filter);
        return options.Unused().empty() ? true : Fail("unknown filter setting \"" + options.Unused() + "\"");
    } else if (word == "lfo") {
        SfxLfo lfo;
        // As with filter, the target is the first bare token, in any position.
        const std::string& target = options.Positional().empty() ? std::string() : options.Positional()[0];
        if (target == "amp") {
            lfo.target = ELfoTarget::AMP;
        } else if (target == "pitch") {
            lfo.target = ELfoTarget::PITCH;
        } else if (target == "cutoff") {
            lfo.target = ELfoTarget::CUTOFF;
        } else {
            return Fail("lfo takes amp, pitch or cutoff");
        }
        if (options.Positional().size() != 1) {
            return Fail("lfo takes one target and key=value settings");
        }
        if (!options.Number("rate", &lfo.rate, &bad) || !options.Number("depth", &lfo.depth, &bad)) {
            return Fail(bad);
        }
        // amp depth is capped at 1; pitch and cutoff depth only need to be at least 0.
        if (lfo.rate <= 0.0f || lfo.depth < 0.0f || (lfo.target == ELfoTarget::AMP && lfo.depth > 1.0f)) {
            return Fail("lfo needs rate > 0 and depth >= 0 (amp depth at most 1)");
        }
        instrument.lfos.push_back(lfo);
        return options.Unused().empty() ? true : Fail("unknown lfo setting \"" + options.Unused() + "\"");
    } else if (word == "gain" || word == "pan" || word == "send" || word == "echo" || word == "chorus") {
        double value = 0.0;
        if (tokens.size() != 2 || !ParseNumber(tokens[1], &value)) {
            return Fail(word + " takes one number");
        }
        if (word == "gain") {
            instrument.gain = static_cast<float>(value);
        } else if (word == "pan") {
            instrument.pan = static_cast<float>(value);
        } else if (word == "send") {
            instrument.reverbSend = static_cast<float>(value);
        } else if (word == "chorus") {
            instrument.chorusSend = static_cast<float>(value);
        } else {
            instrument.echoSend = static_cast<float>(value);
        }
        // pan lies in -1..1 and the other four in 0..4. For example, pan -0.5 passes while send
        // -0.5 fails.
        if (value < -1.0 || value > 4.0 || (word != "pan" && value < 0.0) || (word == "pan" && value > 1.0)) {
            return Fail(word + " out of range");
        }
        return true;
    } else {
        return Fail("unknown instrument setting \"" + word +
                    "\" (osc, env, glide, filter, lfo, program, drum, gain, pan, send, chorus, echo)");
    }
    // Reached only by env and glide, since every other branch returns.
    if (!options.Positional().empty() || !options.Unused().empty()) {
        return Fail("unknown " + word + " setting \"" + FirstLeftover(options, 0) + "\"");
    }
    return true;
}

bool CRecipeParser::ParseReverb(const Tokens& tokens) {
    COptions options(tokens, 1);
    SfxReverbSettings& reverb = m_recipe->reverb;
    std::string bad;
    if (!options.Number("size", &reverb.size, &bad) || !options.Number("damp", &reverb.damp, &bad) ||
        !options.Number("gain", &reverb.gain, &bad)) {
        return Fail(bad);
    }
    if (!options.Positional().empty() || !options.Unused().empty()) {
        return Fail("reverb takes size=, damp= and gain=");
    }
    // Checked on the resulting values, so a second reverb line that names only gain still checks
    // the earlier size and damp.
    if (reverb.size < 0.0f || reverb.size > 1.0f || reverb.damp < 0.0f || reverb.damp > 1.0f || reverb.gain < 0.0f) {
        return Fail("reverb size and damp lie in 0..1, gain >= 0");
    }
    // Reverb is switched on only once a reverb line has passed every check.
    reverb.enabled = true;
    return true;
}

bool CRecipeParser::ParseEcho(const Tokens& tokens) {
    COptions options(tokens, 1);
    SfxEchoSettings& echo = m_recipe->echo;
    std::string bad;
    if (!options.Number("time", &echo.time, &bad) || !options.Number("beats", &echo.beats, &bad) ||
        !options.Number("feedback", &echo.feedback, &bad) || !options.Number("gain", &echo.gain, &bad)) {
        return Fail(bad);
    }
    if (!options.Positional().empty() || !options.Unused().empty()) {
        return Fail("echo takes time= or beats=, feedback= and gain=");
    }
    // time must end up positive even when beats= is given. ParseText refuses beats= later when the
    // recipe is not music.
    if (echo.time <= 0.0 || echo.beats < 0.0 || echo.feedback < 0.0f || echo.feedback > 0.9f || echo.gain < 0.0f) {
        return Fail("echo needs a positive time and feedback 0..0.9");
    }
    echo.enabled = true;
    return true;
}

bool CRecipeParser::ParseNote(const Tokens& tokens) {
    // note <time> <pitch> <duration> <instrument> [vel=] [pan=]
    COptions options(tokens, 1);
    const Tokens& args = options.Positional();
    if (args.size() != 4) {
        return Fail("note takes <time> <pitch> <duration> <instrument> [vel=] [pan=]");
    }
    SfxNote note;
    note.line = m_line;
    int midi = 0;
    // A note may start at 0, but its duration must be positive.
    if (!ParseNumber(args[0], &note.start) || note.start < 0.0) {
        return Fail("note time \"" + args[0] + "\" is not a time in seconds");
    }
    if (!ParsePitch(args[1], &midi)) {
        return Fail("\"" + args[1] + "\" is not a pitch (like C4, F#3, Bb5)");
    }
    if (!ParseNumber(args[2], &note.duration) || note.duration <= 0.0) {
        return Fail("note duration \"" + args[2] + "\" is not a positive number of seconds");
    }
    // FindInstrument has already recorded the message, so returning false is enough.
    note.instrument = FindInstrument(args[3]);
    if (note.instrument < 0) {
        return false;
    }
    note.frequency = MidiToHz(static_cast<float>(midi));
    std::string bad;
    if (!ReadVelocityPan(options, &note, &bad)) {
        return Fail(bad);
    }
    if (!options.Unused().empty()) {
        return Fail("unknown note setting \"" + options.Unused() + "\"");
    }
    m_recipe->notes.push_back(note);
    return true;
}

bool CRecipeParser::ParseRun(const Tokens& tokens) {
    // run <time> <step> <duration> <instrument> <pitch>... [vel=a..b] [pan=]
    COptions options(tokens, 1);
    const Tokens& args = options.Positional();
    // Needs four arguments and at least one pitch.
    if (args.size() < 5) {
        return Fail("run takes <time> <step> <duration> <instrument> <pitch> <pitch>... [vel=a..b] [pan=]");
    }
    double start = 0.0;
    double step = 0.0;
    double duration = 0.0;
    if (!ParseNumber(args[0], &start) || start < 0.0 || !ParseNumber(args[1], &step) || step < 0.0 ||
        !ParseNumber(args[2], &duration) || duration <= 0.0) {
        return Fail("run needs a start >= 0, a step >= 0 and a duration > 0, in seconds");
    }
    int instrument = FindInstrument(args[3]);
    if (instrument < 0) {
        return false;
    }
    float velFirst = 1.0f;
    float velLast = 1.0f;
    SfxNote shared;
    std::string bad;
    const std::string* velText = options.Text("vel");
    if (velText != nullptr) {
        double a = 0.0;
        double b = 0.0;
        // A falling range such as vel=1..0.4 is allowed here and makes a fading run.
        if (!ParseRange(*velText, &a, &b) || a < 0.0 || b < 0.0 || a > 4.0 || b > 4.0) {
            return Fail("vel=" + *velText + " is not a level or a range a..b in 0..4");
        }
        velFirst = static_cast<float>(a);
        velLast = static_cast<float>(b);
    }
    if (options.Text("pan") != nullptr) {
        shared.hasPan = true;
        // bad stays empty when pan is a number that lies out of range, hence the fallback message.
        if (!options.Number("pan", &shared.pan, &bad) || shared.pan < -1.0f || shared.pan > 1.0f) {
            return Fail(bad.empty() ? "pan lies in -1..1" : bad);
        }
    }
    if (!options.Unused().empty()) {
        return Fail("unknown run setting \"" + options.Unused() + "\"");
    }
    // One note per pitch. The pitches are parsed inside the loop, so a bad pitch stops the run
    // with the earlier notes already added.
    size_t count = args.size() - 4;
    for (size_t i = 0; i < count; ++i) {
        int midi = 0;
        if (!ParsePitch(args[4 + i], &midi)) {
            return Fail("\"" + args[4 + i] + "\" is not a pitch (like C4, F#3, Bb5)");
        }
        SfxNote note = shared;
        note.line = m_line;
        note.instrument = instrument;
        // Start times step evenly: start 1 with step 0.25 gives 1, 1.25, 1.5. A step of 0 stacks
        // the pitches into a chord.
        note.start = start + step * static_cast<double>(i);
        note.duration = duration;
        note.frequency = MidiToHz(static_cast<float>(midi));
        // Velocity moves linearly from first to last: vel=0.4..1 over four pitches gives 0.4, 0.6,
        // 0.8 and 1. A single pitch takes the first value.
        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        note.velocity = velFirst + (velLast - velFirst) * t;
        m_recipe->notes.push_back(note);
    }
    return true;
}

bool CRecipeParser::ParseDrone(const Tokens& tokens) {
    // drone <instrument> [pitch] [vel=] [pan=]
    COptions options(tokens, 1);
    const Tokens& args = options.Positional();
    if (args.empty() || args.size() > 2) {
        return Fail("drone takes <instrument> [pitch] [vel=] [pan=]");
    }
    // Reads the output as set so far, so "output loop=yes" must come before the drone line.
    if (!m_recipe->output.loop) {
        return Fail("a drone needs output loop=yes (it fills the whole loop)");
    }
    SfxNote note;
    note.line = m_line;
    note.drone = true;
    note.instrument = FindInstrument(args[0]);
    if (note.instrument < 0) {
        return false;
    }
    // The instrument is checked as defined, so every variation over time (sampling, pitch lfo,
    // filter sweep, glide) is refused.
    const SfxInstrument& instrument = m_recipe->instruments[note.instrument];
    if (instrument.IsSampled()) {
        return Fail("a drone needs a synthesised instrument (it must repeat exactly every loop)");
    }
    for (const SfxLfo& lfo : instrument.lfos) {
        if (lfo.target == ELfoTarget::PITCH) {
            return Fail("a drone cannot use a pitch lfo (it must repeat exactly every loop)");
        }
    }
    for (const SfxFilter& filter : instrument.filters) {
        if (filter.cutoffEnd > 0.0f) {
            return Fail("a drone cannot sweep a filter (it must repeat exactly every loop)");
        }
    }
    if (instrument.glide.time > 0.0f) {
        return Fail("a drone cannot glide (it must repeat exactly every loop)");
    }
    // Without a pitch argument, the drone uses midi note 60.
    int midi = 60;
    if (args.size() == 2 && !ParsePitch(args[1], &midi)) {
        return Fail("\"" + args[1] + "\" is not a pitch (like C4, F#3, Bb5)");
    }
    note.frequency = MidiToHz(static_cast<float>(midi));
    std::string bad;
    if (!ReadVelocityPan(options, &note, &bad)) {
        return Fail(bad);
    }
    if (!options.Unused().empty()) {
        return Fail("unknown drone setting \"" + options.Unused() + "\"");
    }
    m_recipe->notes.push_back(note);
    return true;
}

bool CRecipeParser::ParseScatter(const Tokens& tokens) {
    // scatter <instrument> count= pitches=p,p,... dur= [vel=a..b] [pan=a..b] [from=] [to=]
    COptions options(tokens, 1);
    if (options.Positional().size() != 1) {
        return Fail("scatter takes <instrument> count= pitches= dur= [vel=] [pan=] [from=] [to=]");
    }
    SfxScatter scatter;
    scatter.line = m_line;
    scatter.instrument = FindInstrument(options.Positional()[0]);
    if (scatter.instrument < 0) {
        return false;
    }
    std::string bad;
    // count must be a whole number. from and to keep their defaults when absent.
    if (!options.Number("count", &scatter.count, &bad) || !options.Number("dur", &scatter.duration, &bad) ||
        !options.Number("from", &scatter.from, &bad) || !options.Number("to", &scatter.to, &bad) ||
        !ReadRange(options, "vel", &scatter.velMin, &scatter.velMax, &bad) ||
        !ReadRange(options, "pan", &scatter.panMin, &scatter.panMax, &bad)) {
        return Fail(bad);
    }
    const std::string* pitches = options.Text("pitches");
    if (pitches == nullptr) {
        return Fail("scatter needs pitches=p,p,...");
    }
    for (const std::string& item : SplitList(*pitches, ',')) {
        int midi = 0;
        if (!ParsePitch(item, &midi)) {
            return Fail("\"" + item + "\" is not a pitch (like C4, F#3, Bb5)");
        }
        scatter.pitches.push_back(midi);
    }
    if (!options.Unused().empty()) {
        return Fail("unknown scatter setting \"" + options.Unused() + "\"");
    }
    // to= is compared with from= only when positive. ReadRange already keeps min <= max, so
    // checking velMin, velMax, panMin and panMax at their outer ends covers both bounds.
    if (scatter.count <= 0 || scatter.duration <= 0.0f || scatter.pitches.empty() || scatter.from < 0.0 ||
        (scatter.to > 0.0 && scatter.to <= scatter.from) || scatter.panMin < -1.0f || scatter.panMax > 1.0f ||
        scatter.velMin < 0.0f || scatter.velMax > 4.0f) {
        return Fail("scatter needs count > 0, dur > 0, pitches, from < to, vel 0..4, pan -1..1");
    }
    m_recipe->scatters.push_back(scatter);
    return true;
}

bool CRecipeParser::ParseChords(const Tokens& tokens) {
    // chords <symbol>:<beats> ...
    if (tokens.size() < 2) {
        return Fail("chords takes <symbol>:<beats> ...");
    }
    for (size_t i = 1; i < tokens.size(); ++i) {
        size_t colon = tokens[i].find(':');
        SfxChord chord;
        // Splits at the first ':': "Dm:4" gives symbol Dm and 4 beats. Chords are appended in the
        // order written, across every chords line.
        if (colon == std::string::npos || !ParseNumber(tokens[i].substr(colon + 1), &chord.beats) ||
            chord.beats <= 0.0) {
            return Fail("\"" + tokens[i] + "\" is not <chord>:<beats>");
        }
        chord.symbol = tokens[i].substr(0, colon);
        if (!ParseChord(chord.symbol, &chord.root, &chord.intervals)) {
            return Fail("\"" + chord.symbol + "\" is not a chord (like Dm, Bb, F7, Gsus4, Cmaj7)");
        }
        m_recipe->chords.push_back(chord);
    }
    return true;
}

bool CRecipeParser::ParsePart(const Tokens& tokens) {
    // part <pad|arp|melody|rhythm> <instrument> key=value...
    if (!m_recipe->IsMusic()) {
        return Fail("parts need \"tempo\" first");
    }
    COptions options(tokens, 1);
    const Tokens& args = options.Positional();
    if (args.size() != 2) {
        return Fail("part takes <pad|arp|melody|rhythm> <instrument> key=value...");
    }
    SfxPart part;
    part.line = m_line;
    // The per-kind defaults are set before the options are read, so len= or voicing= overrides
    // them.
    if (args[0] == "pad") {
        part.kind = EPartKind::PAD;
        part.degrees = {1, 3, 5};
    } else if (args[0] == "arp") {
        part.kind = EPartKind::ARP;
    } else if (args[0] == "melody") {
        part.kind = EPartKind::MELODY;
        part.length = 0.95;
    } else if (args[0] == "rhythm") {
        part.kind = EPartKind::RHYTHM;
        part.length = 0.25;
    } else {
        return Fail("unknown part kind \"" + args[0] + "\" (pad, arp, melody, rhythm)");
    }
    part.instrument = FindInstrument(args[1]);
    if (part.instrument < 0) {
        return false;
    }
    std::string bad;
    if (!options.Number("from", &part.fromBar, &bad) || !options.Number("to", &part.toBar, &bad) ||
        !options.Number("vel", &part.velocity, &bad) || !options.Number("human", &part.human, &bad) ||
        !options.Number("octave", &part.octave, &bad) || !options.Number("step", &part.step, &bad) ||
        !options.Number("len", &part.length, &bad)) {
        return Fail(bad);
    }
    if (options.Text("pan") != nullptr) {
        part.hasPan = true;
        if (!options.Number("pan", &part.pan, &bad)) {
            return Fail(bad);
        }
    }
    // A pad reads its degree list from voicing=, the other kinds from pattern=. A melody or rhythm
    // given voicing= leaves it unread, and it is then reported as unknown.
    const char* degreeKey = part.kind == EPartKind::PAD ? "voicing" : "pattern";
    if (const std::string* list = options.Text(degreeKey)) {
        if (part.kind == EPartKind::MELODY || part.kind == EPartKind::RHYTHM) {
            return Fail("a melody or rhythm part takes no pattern");
        }
        // The pad's default 1,3,5 is replaced, not extended.
        part.degrees.clear();
        for (const std::string& item : SplitList(*list, ',')) {
            int degree = 0;
            if (!ParseDegree(item, &degree)) {
                return Fail("\"" + item + "\" is not a chord degree (1, 3, 5, 7, 8, 10, _5, ... or . for a rest)");
            }
            part.degrees.push_back(degree);
        }
    }
    if (const std::string* pitch = options.Text("pitch")) {
        if (part.kind != EPartKind::RHYTHM) {
            return Fail("only a rhythm part takes pitch=");
        }
        if (!ParsePitch(*pitch, &part.pitch)) {
            return Fail("\"" + *pitch + "\" is not a pitch (like C4, F#3, Bb5)");
        }
    }
    if (!options.Unused().empty()) {
        return Fail("unknown part setting \"" + options.Unused() + "\"");
    }
    // Reads m_recipe->bars now, so bars must come first. from must lie in 1..bars; to lies in
    // 0..bars and, when positive, not before from. With bars 8, from=3 to=2 is refused.
    if (part.fromBar < 1 || part.fromBar > m_recipe->bars || part.toBar < 0 || part.toBar > m_recipe->bars ||
        (part.toBar > 0 && part.toBar < part.fromBar)) {
        return Fail("from= and to= must be bars 1.." + std::to_string(m_recipe->bars) + " in order (set bars first)");
    }
    if (part.step <= 0.0 || part.length <= 0.0 || part.velocity < 0.0f || part.velocity > 4.0f || part.human < 0.0f ||
        part.human > 1.0f || part.pan < -1.0f || part.pan > 1.0f || part.octave < 0 || part.octave > 8) {
        return Fail("part settings out of range (step > 0, len > 0, vel 0..4, human 0..1, pan -1..1, octave 0..8)");
    }
    // An arp has no default degrees, so pattern= is required.
    if (part.kind == EPartKind::ARP && part.degrees.empty()) {
        return Fail("an arp needs pattern=");
    }
    m_recipe->parts.push_back(part);
    // melody and rhythm open a block that their line readers fill until "end". m_melodyBeat
    // restarts so bar lines count from the part's own start.
    if (part.kind == EPartKind::MELODY) {
        m_block = EBlock::MELODY;
        m_melodyBeat = 0.0;
    } else if (part.kind == EPartKind::RHYTHM) {
        m_block = EBlock::RHYTHM;
    }
    return true;
}

bool CRecipeParser::ParseMelodyLine(const Tokens& tokens) {
    // <pitch>:<beats>, <pitch>+<pitch>:<beats> (sounding together), r:<beats> (a rest), | (a bar line:
    // the notes so far must fill whole bars, which catches a miscounted bar where it happens).
    SfxPart& part = m_recipe->parts.back();
    for (const std::string& token : tokens) {
        if (token == "|") {
            // Example with meter 4: after "C4:1 D4:2" the beat is 3 and bars is 0.75, so the bar
            // line fails and reports 3 beats into a bar of 4.
            double bars = m_melodyBeat / m_recipe->meter;
            if (std::fabs(bars - std::round(bars)) > BEAT_EPSILON) {
                return Fail("this bar line falls " + std::to_string(m_melodyBeat - std::floor(bars) * m_recipe->meter) +
                            " beats into a bar of " + std::to_string(m_recipe->meter));
            }
            continue;
        }
        size_t colon = token.find(':');
        SfxMelodyStep step;
        // Splits at the first ':'. The beats must be a positive number.
        if (colon == std::string::npos || !ParseNumber(token.substr(colon + 1), &step.beats) || step.beats <= 0.0) {
            return Fail("\"" + token + "\" is not <pitch>:<beats>, <pitch>+<pitch>:<beats> or r:<beats>");
        }
        std::string pitches = token.substr(0, colon);
        // "r" leaves the pitch list empty, which makes a rest. "C4+E4:2" gives two pitches
        // sounding for 2 beats.
        if (pitches != "r") {
            for (const std::string& item : SplitList(pitches, '+')) {
                int midi = 0;
                if (!ParsePitch(item, &midi)) {
                    return Fail("\"" + item + "\" is not a pitch (like C4, F#3, Bb5)");
                }
                step.pitches.push_back(midi);
            }
        }
        // Each step starts where the previous one ended. The count carries across lines of the
        // same block.
        step.beat = m_melodyBeat;
        m_melodyBeat += step.beats;
        part.melody.push_back(step);
    }
    return true;
}

bool CRecipeParser::ParseRhythmLine(const Tokens& tokens) {
    SfxPart& part = m_recipe->parts.back();
    // Every character is one step, and '|' and the spaces between tokens are ignored, so "X.x.
    // |o..." gives eight steps.
    for (const std::string& token : tokens) {
        for (char c : token) {
            if (c == '|') {
                continue;
            }
            if (c != 'X' && c != 'x' && c != 'o' && c != '.') {
                return Fail(std::string("'") + c + "' is not a hit (X strong, x normal, o soft, . rest)");
            }
            part.hits.push_back(c);
        }
    }
    return true;
}
