// Values of art recipes: constructors and the forms used in error messages.
#include "tools/artbuild/CArtValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The default constructor already yields a number, so only the kind tag and value are set here;
// the colour channels and text keep their defaults.
CArtValue CArtValue::Number(double n) {
    CArtValue v;
    v.m_kind = EKind::NUMBER;
    v.m_number = n;
    return v;
}

// Each channel is clamped into 0..1, so Colour(1.2, -0.1, 0.5, 1) holds 1, 0, 0.5, 1, and Describe
// and Equals only ever see clamped channels.
CArtValue CArtValue::Colour(double r, double g, double b, double a) {
    CArtValue v;
    v.m_kind = EKind::COLOUR;
    v.m_r = std::clamp(r, 0.0, 1.0);
    v.m_g = std::clamp(g, 0.0, 1.0);
    v.m_b = std::clamp(b, 0.0, 1.0);
    v.m_a = std::clamp(a, 0.0, 1.0);
    return v;
}

CArtValue CArtValue::Text(const std::string& text) {
    CArtValue v;
    v.m_kind = EKind::TEXT;
    v.m_text = text;
    return v;
}

const char* CArtValue::KindName() const {
    switch (m_kind) {
    case EKind::NUMBER:
        return "number";
    case EKind::COLOUR:
        return "colour";
    case EKind::TEXT:
        // TEXT leaves the switch and takes the shared return below, so the function ends in a
        // return while the switch still names every kind.
        break;
    }
    return "word";
}

std::string CArtValue::Describe() const {
    char buffer[64];
    switch (m_kind) {
    case EKind::NUMBER:
        // With %g, 12.5 gives "12.5" and 1000000 gives "1e+06".
        std::snprintf(buffer, sizeof(buffer), "%g", m_number);
        return buffer;
    case EKind::COLOUR: {
        // A channel of 0.5 becomes lround(127.5) = 128, written "80"; clamping keeps every channel
        // within two hex digits.
        auto byte = [](double c) { return static_cast<int>(std::lround(c * 255.0)); };
        std::snprintf(buffer, sizeof(buffer), "#%02x%02x%02x%02x", byte(m_r), byte(m_g), byte(m_b), byte(m_a));
        return buffer;
    }
    case EKind::TEXT:
        break;
    }
    return "\"" + m_text + "\"";
}

bool CArtValue::Equals(const CArtValue& other) const {
    // A number and a word never compare equal, even when their contents look alike.
    if (m_kind != other.m_kind) {
        return false;
    }
    switch (m_kind) {
    case EKind::NUMBER:
        return m_number == other.m_number;
    case EKind::COLOUR:
        return m_r == other.m_r && m_g == other.m_g && m_b == other.m_b && m_a == other.m_a;
    case EKind::TEXT:
        break;
    }
    return m_text == other.m_text;
}
