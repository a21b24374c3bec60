// One value of an art recipe: a number, a colour or a word. Recipes compute sizes, positions and colours
// with these, so a family of pictures (gem shapes, button looks) is written once with parameters.
#pragma once

#include <string>

class CArtValue {
public:
    enum class EKind { NUMBER, COLOUR, TEXT };

    // The number 0.
    CArtValue() = default;
    static CArtValue Number(double n);
    // Channels 0..1 (clamped), straight (not premultiplied) alpha.
    static CArtValue Colour(double r, double g, double b, double a);
    // A word, as written in quotes in a recipe.
    static CArtValue Text(const std::string& text);

    // The kind, and the contents of each kind; the getters of another kind return their defaults.
    EKind Kind() const { return m_kind; }
    bool IsNumber() const { return m_kind == EKind::NUMBER; }
    bool IsColour() const { return m_kind == EKind::COLOUR; }
    bool IsText() const { return m_kind == EKind::TEXT; }

    double Num() const { return m_number; }
    double R() const { return m_r; }
    double G() const { return m_g; }
    double B() const { return m_b; }
    double A() const { return m_a; }
    const std::string& Str() const { return m_text; }

    // "number", "colour" or "word": for error messages.
    const char* KindName() const;
    // Readable form for error messages: 12.5, #ff8000cc, "over".
    std::string Describe() const;
    // Same kind and same contents (numbers and channels compared exactly).
    bool Equals(const CArtValue& other) const;

private:
    EKind m_kind = EKind::NUMBER;
    double m_number = 0.0;
    double m_r = 0.0;
    double m_g = 0.0;
    double m_b = 0.0;
    double m_a = 1.0;
    std::string m_text;
};
