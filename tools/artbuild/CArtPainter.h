// Draws the pictures of a parsed art recipe with Cairo and writes them as PNG files (straight alpha) into
// the game folder. Runs the recipe's variables, loops, conditions and sub-recipes; shapes build a path,
// paints (fill, stroke, shadow, glow, inner, noise) draw it, and sheets split a picture into frames.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "tools/artbuild/CArtScope.h"

class CArtRecipe;
struct CArtStatement;

class CArtPainter {
public:
    // recipe: parsed successfully; not owned, must outlive the painter.
    explicit CArtPainter(const CArtRecipe& recipe);
    ~CArtPainter();
    CArtPainter(const CArtPainter&) = delete;
    CArtPainter& operator=(const CArtPainter&) = delete;

    // Draws every picture of the recipe and writes each to outDir + "/" + its path (folders created, file
    // replaced whole). Returns false on the first error; Error() then holds "file:line: reason".
    bool Build(const std::string& outDir);
    // Draws only the picture whose path is picturePath. Returns a new ARGB32 (premultiplied) surface that
    // the caller destroys with cairo_surface_destroy, or null with Error() set.
    cairo_surface_t* Render(const std::string& picturePath);

    const std::string& Error() const { return m_error; }
    // Number of PNG files written by Build.
    int Written() const { return m_written; }

private:
    struct SCall {
        std::string name;
        const CArtStatement* site;
    };

    bool RunTopLevel(const std::string& only, const std::string& outDir, cairo_surface_t** rendered);
    bool RunPicture(const CArtStatement& s, const std::string& outDir, cairo_surface_t** rendered);
    bool RunBlock(const std::vector<CArtStatement>& body, CArtScope& scope);
    bool RunStatement(const CArtStatement& s, CArtScope& scope);
    bool RunFor(const CArtStatement& s, CArtScope& scope);
    bool RunIsolated(const std::vector<CArtStatement>& body, CArtScope& scope, double width, double height);
    bool RunCall(const CArtStatement& s, const CArtStatement& define, CArtScope& scope);
    bool RunGroup(const CArtStatement& s, CArtScope& scope);
    bool RunCell(const CArtStatement& s, CArtScope& scope);
    bool RunSheet(const CArtStatement& s, CArtScope& scope);
    bool RunShape(const CArtStatement& s, CArtScope& scope);
    bool RunPaint(const CArtStatement& s, CArtScope& scope);
    bool RunTransform(const CArtStatement& s, CArtScope& scope);

    // Soft copies of the current path: shadow/glow (blurred, shifted, under or over), inner (inside edge).
    bool PaintBlurred(const CArtStatement& s, double red, double green, double blue, double alpha, double blur,
                      double dx, double dy, double strokeWidth, bool inner, cairo_operator_t op);
    bool PaintNoise(double red, double green, double blue, double alpha, double scale, double aspect, int octaves,
                    unsigned seed, double low, double high, cairo_operator_t op);

    bool Fail(const CArtStatement& s, const std::string& reason);
    void BeginShape();

    const CArtRecipe& m_recipe;
    CArtScope m_global;
    std::vector<SCall> m_calls;
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_surface = nullptr;
    double m_width = 0.0;
    double m_height = 0.0;
    // The frame grid of the current picture: cell size, columns, rows (0 while no sheet is declared).
    double m_cellWidth = 0.0;
    double m_cellHeight = 0.0;
    int m_columns = 0;
    int m_rows = 0;
    // Set by a paint: the next shape starts a new path instead of adding to the painted one.
    bool m_pathPainted = false;
    int m_written = 0;
    std::string m_error;
};
