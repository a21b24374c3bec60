// Drawing recipes: shapes, paints, sheets and sub-recipes land on the right pixels, the PNG files carry
// straight alpha as the game's loader expects, builds repeat exactly, and mistakes found while drawing
// name the file and line (and the call that led there).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

#include "platform/host/common/HostMedia.h"
#include "tests/support/TestSupport.h"
#include "tools/artbuild/CArtPainter.h"
#include "tools/artbuild/CArtRecipe.h"

namespace {

// A drawn picture read back as straight-alpha 0xAARRGGBB pixels.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    int Red(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    int Green(int x, int y) const { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
    int Blue(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
};

// Builds the recipe text into a temporary folder and decodes the named picture the way the hosts do.
class ArtPainter : public ::testing::Test {
protected:
    bool Build(const std::string& text) {
        m_recipe = CArtRecipe();
        if (!m_recipe.Parse(text, "test.art")) {
            m_error = m_recipe.Error();
            return false;
        }
        CArtPainter painter(m_recipe);
        bool ok = painter.Build(m_folder.Path());
        m_error = painter.Error();
        m_written = painter.Written();
        return ok;
    }

    SPicture Read(const std::string& path) {
        SPicture picture;
        std::string error;
        EXPECT_TRUE(DecodeImageFile(m_folder.File(path), &picture.width, &picture.height, &picture.pixels, &error))
            << path << ": " << error;
        return picture;
    }

    CTempFolder m_folder;
    CArtRecipe m_recipe;
    std::string m_error;
    int m_written = 0;
};

} // namespace

TEST_F(ArtPainter, FillsShapesWithStraightAlpha) {
    ASSERT_TRUE(Build(R"(
picture out/shapes.png 40 20
  rect 0 0 20 20
  fill #ff0000 alpha=0.5
  circle 30 10 8
  fill #00ff0080
end
)")) << m_error;
    EXPECT_EQ(m_written, 1);
    SPicture p = Read("out/shapes.png");
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 20);
    // Half-covered red stays full red in the file: the alpha is not multiplied into the colour.
    EXPECT_NEAR(p.Alpha(10, 10), 128, 1);
    EXPECT_EQ(p.Red(10, 10), 255);
    EXPECT_EQ(p.Green(10, 10), 0);
    EXPECT_NEAR(p.Alpha(30, 10), 128, 1);
    EXPECT_EQ(p.Green(30, 10), 255);
    EXPECT_EQ(p.Alpha(30, 1), 0);  // outside the circle
    EXPECT_EQ(p.Alpha(21, 10), 0); // between the two shapes
}

TEST_F(ArtPainter, SheetCellsLoopsAndConditions) {
    ASSERT_TRUE(Build(R"(
let colours = 3
picture sheet.png 30 20
  sheet 10 10 3 2
  for i = 0 to colours * 2 - 1
    cell i
      rect 0 0 W H
      if i % 2 == 0
        fill pick(floor(i / 2), #ff0000, #00ff00, #0000ff)
      else
        fill #ffffff alpha=(CELL / 10)
      end
      rect 0 0 100 100
      fill #000000
    end
  end
end
)")) << m_error;
    SPicture p = Read("sheet.png");
    // Cells run left to right, then down; each is clipped to its own 10x10 square, so the oversized
    // black rectangle drawn last covers exactly the cell.
    for (int i = 0; i < 6; ++i) {
        int x = (i % 3) * 10;
        int y = (i / 3) * 10;
        EXPECT_EQ(p.At(x + 5, y + 5), 0xFF000000u) << "cell " << i;
    }
    ASSERT_TRUE(Build(R"(
picture sheet.png 30 20
  sheet 10 10 3 2
  for i in 0 3 5
    cell i
      rect 1 1 (W - 2) (H - 2)
      fill #ffffff alpha=((CELL + 1) / 6)
    end
  end
end
)")) << m_error;
    p = Read("sheet.png");
    EXPECT_NEAR(p.Alpha(5, 5), 43, 1);
    EXPECT_NEAR(p.Alpha(5, 15), 170, 1);
    EXPECT_EQ(p.Alpha(29 - 5, 15), 255);
    EXPECT_EQ(p.Alpha(15, 5), 0); // cell 1 was not drawn
    EXPECT_EQ(p.Alpha(10, 5), 0); // the 1-pixel border of cell 1
    EXPECT_EQ(p.Alpha(9, 5), 0);  // the border of cell 0
}

TEST_F(ArtPainter, SubRecipesBuildPathsTheCallerPaints) {
    ASSERT_TRUE(Build(R"(
let gold = #ffcc00
define square x size
  translate x 0
  rect 0 0 size size
end
picture calls.png 30 10
  square 0 10
  square 20 10
  fill gold
  rect 10 0 10 10
  fill #0000ff
end
)")) << m_error;
    SPicture p = Read("calls.png");
    // Both squares were painted by the one fill after the calls; the translate ended with each call.
    EXPECT_EQ(p.At(5, 5), 0xFFFFCC00u);
    EXPECT_EQ(p.At(25, 5), 0xFFFFCC00u);
    EXPECT_EQ(p.At(15, 5), 0xFF0000FFu);
}

TEST_F(ArtPainter, GroupsLayerShadowsSpreadAndInnerStaysInside) {
    ASSERT_TRUE(Build(R"(
picture soft.png 90 60
  rect 0 0 90 60
  fill #0000ff
  group
    circle 30 30 20
    fill #ffffff
    circle 30 30 10
    fill #000000 op=erase
  end
  rect 20 48 20 4
  shadow #000000 4 dy=6 alpha=1
  rect 62 4 24 24
  inner #ff0000 4
end
)")) << m_error;
    SPicture p = Read("soft.png");
    // The erase cut the group's own disc only: the blue underneath shows through the hole.
    EXPECT_EQ(p.At(30, 30), 0xFF0000FFu);
    EXPECT_EQ(p.At(30, 15), 0xFFFFFFFFu);
    // The shadow fell below its (unpainted) shape, softly.
    EXPECT_LT(p.Blue(30, 56), 128);
    EXPECT_EQ(p.Blue(30, 44), 255);
    // The inner shadow reddens the square's edge, not its middle, and nothing outside.
    EXPECT_GT(p.Red(62, 16), 100);
    EXPECT_EQ(p.Red(74, 16), 0);
    EXPECT_EQ(p.Red(60, 16), 0);
}

TEST_F(ArtPainter, SameRecipeSameBytes) {
    const char* recipe = R"(
picture a.png 64 64
  rrect 8 8 48 48 10
  shadow #000000 5 dy=3
  fill radial 24 24 0 40 0 #ffeecc 1 #aa7733
  noise #553311 scale=7 octaves=4 seed=9 low=0.4 alpha=0.5
  for i = 1 to 20
    circle (hash(i, 1) * 64) (hash(i, 2) * 64) 1
    fill #ffffff
  end
end
)";
    ASSERT_TRUE(Build(recipe)) << m_error;
    std::vector<std::uint8_t> first = ReadBinaryFile(m_folder.File("a.png"));
    ASSERT_TRUE(Build(recipe)) << m_error;
    EXPECT_EQ(ReadBinaryFile(m_folder.File("a.png")), first);
    EXPECT_FALSE(first.empty());
}

TEST_F(ArtPainter, RenderDrawsOnePictureForTheCaller) {
    CArtRecipe recipe;
    ASSERT_TRUE(recipe.Parse("picture a.png 4 4\n  background #ff0000\nend\npicture b.png 2 3\nend\n", "r.art"));
    CArtPainter painter(recipe);
    cairo_surface_t* b = painter.Render("b.png");
    ASSERT_NE(b, nullptr) << painter.Error();
    EXPECT_EQ(cairo_image_surface_get_width(b), 2);
    EXPECT_EQ(cairo_image_surface_get_height(b), 3);
    cairo_surface_destroy(b);
    EXPECT_EQ(painter.Render("c.png"), nullptr);
    EXPECT_EQ(painter.Error(), "the recipe has no picture 'c.png'");
}

TEST_F(ArtPainter, DrawingMistakesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"picture a.png 8 8\n  rect 0 0 widht 8\nend\n", "test.art:2: unknown name 'widht' in 'widht'"},
        {"picture a.png 8 8\n  rect 0 0 8\nend\n", "test.art:2: write 'rect X Y W H'"},
        {"picture a.png 8 8\n  circle 4 4 2\n  fill #ff0000 widht=2\nend\n",
         "test.art:3: unknown option 'widht' for 'fill' (it takes alpha, op, rule)"},
        {"picture a.png 8 8\n  circle 4 4 2\n  stroke #ff0000 cap=flat\nend\n",
         "test.art:3: cap=flat is not one of butt, round, square"},
        {"picture a.png 8 8\n  circle 4 4 2\n  fill 3\nend\n", "test.art:3: a colour is expected, not the number 3"},
        {"picture a.png 8 8\n  fill linear 0 0 8 8 0 #000000\nend\n", "test.art:2: write 'linear X0 Y0 X1 Y1"},
        {"picture a.png 8 8\n  cell 0\n  end\nend\n", "test.art:2: 'cell' needs a 'sheet' before it"},
        {"picture a.png 8 8\n  sheet 4 4 2 2\n  cell 4\n  end\nend\n",
         "test.art:3: cell 4 is outside the sheet's cells 0..3"},
        {"picture a.png 8 8\n  sheet 4 4 3 2\nend\n", "test.art:2: 3x2 cells of 4x4 do not fit the 8x8 picture"},
        {"picture a.png 0 8\nend\n", "test.art:1: a picture is 1 to 8192 whole pixels"},
        {"picture a.png 8 8\n  for i = 0 to 3 step 0\n  end\nend\n", "test.art:2: a loop step of 0 never ends"},
        {"picture a.png 8 8\n  if \"yes\"\n  end\nend\n", "test.art:2: a condition is a number"},
        {"picture a.png 8 8\n  ngon 4 4 3 2\nend\n", "test.art:2: an ngon has 3 to 1000 sides"},
        {"picture a.png 8 8\n  path L 1 1\nend\n", "test.art:2: a path starts with M"},
        {"define d a\n  circle 1 1 a\nend\npicture a.png 8 8\n  d\nend\n", "test.art:5: write 'd a'"},
        {"define inner_part\n  rect 0 0 1 nope\nend\ndefine outer_part\n  inner_part\nend\n"
         "picture a.png 8 8\n  outer_part\nend\n",
         "test.art:2: unknown name 'nope' in 'nope' (in 'inner_part' called at test.art:5) "
         "(in 'outer_part' called at test.art:8)"},
        {"define loop\n  loop\nend\npicture a.png 8 8\n  loop\nend\n", "sub-recipes call each other more than 32 deep"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Build(c.text)) << c.text;
        EXPECT_NE(m_error.find(c.error), std::string::npos) << "got: " << m_error << "\nwanted: " << c.error;
    }
}
