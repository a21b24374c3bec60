// rw_psibuild: writes a particle file (the 128-byte emitter record the game loads for particle objects)
// from a readable text description, so the data set's sparkles and smoke are kept as text.
//
//   rw_psibuild <description.txt> <output.psi>
//
// The description has one "key = value(s)" per line; '#' starts a comment. Keys left out are 0.
//   emission = 40                particles per second (whole number)
//   lifetime = 0.5               seconds the emitter runs once fired; -1 runs until stopped
//   life_min = 0.3               particle life in seconds, drawn between min and max
//   life_max = 0.6
//   direction = 0                degrees, 0 points up, clockwise on screen
//   spread = 360                 degrees, centred on the direction
//   relative = 0                 1: the direction turns with the emitter's movement
//   speed_min / speed_max        logical pixels per step (the game steps 50 times a second)
//   gravity_min / gravity_max    added to the vertical speed per second
//   radial_min / radial_max      acceleration away from the emitter
//   tangential_min / tangential_max
//   size_start / size_end        sprite scale; size_var 0..1: how far towards the end the start may lie
//   spin_start / spin_end        degrees per second; spin_var 0..1
//   color_start = 1 1 1 1        red green blue alpha, each 0..1
//   color_end = 1 1 1 0
//   color_var = 0                0..1 (red, green, blue)
//   alpha_var = 0                0..1
// Exit status 0 when the file was written; otherwise one line on stderr naming the file, line and reason.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CFParticleInfo.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 3.14159265358979323846 / 180.0;

enum class Kind {
    WHOLE,    // an integer
    SECONDS,  // any number
    LIFETIME, // -1 or a number >= 0
    FLAG,     // 0 or 1
    DEGREES,  // any number, stored in radians
    UNIT,     // 0..1
};

struct Field {
    int count;
    Kind kind;
    std::function<void(CFParticleInfo&, const std::vector<double>&)> store;
};

float F(double value) {
    return static_cast<float>(value);
}

float Radians(double degrees) {
    return static_cast<float>(degrees * DEGREES_TO_RADIANS);
}

std::map<std::string, Field> MakeFields() {
    using V = const std::vector<double>&;
    std::map<std::string, Field> f;
    f["emission"] = {1, Kind::WHOLE, [](CFParticleInfo& i, V v) { i.emission = static_cast<i32>(v[0]); }};
    f["lifetime"] = {1, Kind::LIFETIME, [](CFParticleInfo& i, V v) { i.lifetime = F(v[0]); }};
    f["life_min"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.particleLifeMin = F(v[0]); }};
    f["life_max"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.particleLifeMax = F(v[0]); }};
    f["direction"] = {1, Kind::DEGREES, [](CFParticleInfo& i, V v) { i.direction = Radians(v[0]); }};
    f["spread"] = {1, Kind::DEGREES, [](CFParticleInfo& i, V v) { i.spread = Radians(v[0]); }};
    f["relative"] = {1, Kind::FLAG, [](CFParticleInfo& i, V v) { i.relative = static_cast<u8>(v[0]); }};
    f["speed_min"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.speedMin = F(v[0]); }};
    f["speed_max"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.speedMax = F(v[0]); }};
    f["gravity_min"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.gravityMin = F(v[0]); }};
    f["gravity_max"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.gravityMax = F(v[0]); }};
    f["radial_min"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.radialAccelMin = F(v[0]); }};
    f["radial_max"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.radialAccelMax = F(v[0]); }};
    f["tangential_min"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.tangentialAccelMin = F(v[0]); }};
    f["tangential_max"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.tangentialAccelMax = F(v[0]); }};
    f["size_start"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.sizeStart = F(v[0]); }};
    f["size_end"] = {1, Kind::SECONDS, [](CFParticleInfo& i, V v) { i.sizeEnd = F(v[0]); }};
    f["size_var"] = {1, Kind::UNIT, [](CFParticleInfo& i, V v) { i.sizeVar = F(v[0]); }};
    f["spin_start"] = {1, Kind::DEGREES, [](CFParticleInfo& i, V v) { i.spinStart = Radians(v[0]); }};
    f["spin_end"] = {1, Kind::DEGREES, [](CFParticleInfo& i, V v) { i.spinEnd = Radians(v[0]); }};
    f["spin_var"] = {1, Kind::UNIT, [](CFParticleInfo& i, V v) { i.spinVar = F(v[0]); }};
    f["color_start"] = {4, Kind::UNIT,
                        [](CFParticleInfo& i, V v) { i.colorStart = CFColor(F(v[0]), F(v[1]), F(v[2]), F(v[3])); }};
    f["color_end"] = {4, Kind::UNIT,
                      [](CFParticleInfo& i, V v) { i.colorEnd = CFColor(F(v[0]), F(v[1]), F(v[2]), F(v[3])); }};
    f["color_var"] = {1, Kind::UNIT, [](CFParticleInfo& i, V v) { i.colorVar = F(v[0]); }};
    f["alpha_var"] = {1, Kind::UNIT, [](CFParticleInfo& i, V v) { i.alphaVar = F(v[0]); }};
    return f;
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) {
        return std::string();
    }
    std::size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

bool ParseNumber(const std::string& token, double* value) {
    errno = 0;
    char* end = nullptr;
    *value = std::strtod(token.c_str(), &end);
    return errno == 0 && end != token.c_str() && *end == '\0' && std::isfinite(*value);
}

// Empty when every value fits the kind, else the reason.
std::string CheckValues(Kind kind, const std::vector<double>& values) {
    for (double v : values) {
        switch (kind) {
        case Kind::WHOLE:
            if (v != std::floor(v) || v < 0.0 || v > 1.0e6) {
                return "expects a whole number of 0 or more";
            }
            break;
        case Kind::LIFETIME:
            if (v != -1.0 && v < 0.0) {
                return "expects -1 (endless) or seconds of 0 or more";
            }
            break;
        case Kind::FLAG:
            if (v != 0.0 && v != 1.0) {
                return "expects 0 or 1";
            }
            break;
        case Kind::UNIT:
            // The game packs colours without clamping, so values outside 0..1 would bleed into the
            // neighbouring colour channel.
            if (v < 0.0 || v > 1.0) {
                return "expects values from 0 to 1";
            }
            break;
        case Kind::SECONDS:
        case Kind::DEGREES:
            break;
        }
    }
    return std::string();
}

bool Fail(const std::string& file, int line, const std::string& reason) {
    if (line > 0) {
        std::fprintf(stderr, "rw_psibuild: %s:%d: %s\n", file.c_str(), line, reason.c_str());
    } else {
        std::fprintf(stderr, "rw_psibuild: %s: %s\n", file.c_str(), reason.c_str());
    }
    return false;
}

bool ParseDescription(const std::string& file, CFParticleInfo* info) {
    std::ifstream in(file);
    if (!in) {
        return Fail(file, 0, "cannot open the description");
    }
    const std::map<std::string, Field> fields = MakeFields();
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        line = Trim(line);
        if (line.empty()) {
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            return Fail(file, number, "expected 'key = value'");
        }
        std::string key = Trim(line.substr(0, equals));
        auto field = fields.find(key);
        if (field == fields.end()) {
            return Fail(file, number, "unknown key '" + key + "'");
        }
        if (!seen.insert(key).second) {
            return Fail(file, number, "key '" + key + "' given twice");
        }
        std::istringstream tokens(line.substr(equals + 1));
        std::vector<double> values;
        std::string token;
        while (tokens >> token) {
            double value;
            if (!ParseNumber(token, &value)) {
                return Fail(file, number, "'" + token + "' is not a number");
            }
            values.push_back(value);
        }
        if (static_cast<int>(values.size()) != field->second.count) {
            return Fail(file, number,
                        "key '" + key + "' takes " + std::to_string(field->second.count) +
                            (field->second.count == 1 ? " value" : " values"));
        }
        std::string reason = CheckValues(field->second.kind, values);
        if (!reason.empty()) {
            return Fail(file, number, std::string("key '").append(key).append("' ").append(reason));
        }
        field->second.store(*info, values);
    }
    return true;
}

bool WriteRecord(const std::string& file, const CFParticleInfo& info) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.close();
    if (!out) {
        std::remove(file.c_str());
        return Fail(file, 0, "cannot write the particle file");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rw_psibuild <description.txt> <output.psi>\n");
        return 2;
    }
    CFParticleInfo info;
    if (!ParseDescription(argv[1], &info) || !WriteRecord(argv[2], info)) {
        return 1;
    }
    return 0;
}
