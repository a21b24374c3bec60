// Reading recipes: the block structure the painter runs, and mistakes reported with the file and line so
// a typo in content/art/ fails the build at the right place.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tools/artbuild/CArtRecipe.h"

namespace {

const char* const TINY_RECIPE = R"(# a tiny recipe
let gold = #e3b449   # a colour, then a comment
let wide = 2 * 100

define stud cx cy
  circle cx cy 3
end

picture gfx/test/tiny.png (wide) 48
  sheet 100 48 2 1
  for look = 0 to wide / 100 - 1
    cell look
      if look == 1
        rrect 2 2 (W - 4) \
              (H - 4) 6
        fill gold
      else
        stud 10 10
      end
    end
  end
end
)";

} // namespace

TEST(ArtRecipe, ParsesBlocksLinesAndArguments) {
    CArtRecipe recipe;
    ASSERT_TRUE(recipe.Parse(TINY_RECIPE, "tiny.art")) << recipe.Error();
    const auto& top = recipe.Statements();
    // The four top-level statements are the two lets, the define and the picture; a let holds just
    // two arguments, its name and its value.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].command, "let");
    ASSERT_EQ(top[0].args.size(), 2u);
    EXPECT_EQ(top[0].args[1], "#e3b449"); // the colour is kept, the comment dropped
    EXPECT_EQ(top[1].args[1], "2 * 100");
    EXPECT_EQ(top[2].command, "define");
    EXPECT_EQ(recipe.FindDefine("stud"), &top[2]);
    // FindDefine finds defines only, so the let name gold gives null.
    EXPECT_EQ(recipe.FindDefine("gold"), nullptr);

    const CArtStatement& picture = top[3];
    EXPECT_EQ(picture.line, 9);
    EXPECT_EQ(picture.file, "tiny.art");
    ASSERT_EQ(picture.args.size(), 3u);
    EXPECT_EQ(picture.args[1], "(wide)");
    // The picture's body is its sheet and its for loop.
    ASSERT_EQ(picture.body.size(), 2u);

    // "for" bounds written with spaces are joined into expressions.
    const CArtStatement& loop = picture.body[1];
    // Of the five arguments, index 2 holds the first bound and index 4 the last, rejoined from its
    // spaced words.
    ASSERT_EQ(loop.args.size(), 5u);
    EXPECT_EQ(loop.args[2], "0");
    EXPECT_EQ(loop.args[4], "wide / 100 - 1");

    // loop.body[0] is the cell block; the if sits first inside it, with the rrect and fill in its
    // body and the stud call in its else.
    const CArtStatement& branch = loop.body[0].body[0];
    EXPECT_EQ(branch.command, "if");
    EXPECT_EQ(branch.args[0], "look == 1");
    ASSERT_EQ(branch.body.size(), 2u);
    ASSERT_EQ(branch.elseBody.size(), 1u);
    // A continued line keeps the number of its first line and all its arguments.
    EXPECT_EQ(branch.body[0].line, 14);
    // 2, 2, (W - 4), (H - 4) and 6, spread over two physical lines, make five arguments.
    EXPECT_EQ(branch.body[0].args.size(), 5u);
    EXPECT_EQ(branch.body[1].line, 16);

    ASSERT_EQ(recipe.PicturePaths().size(), 1u);
    EXPECT_EQ(recipe.PicturePaths()[0], "gfx/test/tiny.png");
}

TEST(ArtRecipe, MistakesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"picture a.png 8 8\n  rect 0 0 8 8\n  cirle 4 4 2\nend\n", "bad.art:3: unknown command 'cirle'"},
        {"\npicture a.png 8 8\n  for i = 0 to 3\n  end\n", "bad.art:2: 'picture' is never closed by 'end'"},
        {"picture a.png 8 8\nend\nend\n", "bad.art:3: 'end' without an open block"},
        {"picture a.png 8 8\n  else\nend\n", "bad.art:2: 'else' without an open 'if'"},
        {"rect 0 0 4 4\n", "bad.art:1: 'rect' belongs inside a picture or a define"},
        {"define d\n  picture a.png 8 8\n  end\nend\n", "bad.art:2: 'picture' belongs at the top level"},
        {"picture a.jpg 8 8\nend\n", "bad.art:1: a picture path is a relative path ending in .png"},
        {"picture ../a.png 8 8\nend\n", "bad.art:1: a picture path is a relative path ending in .png"},
        {"picture a.png 8 8\nend\npicture a.png 8 8\nend\n", "bad.art:3: the picture 'a.png' is written twice"},
        {"define d\nend\ndefine d\nend\n", "bad.art:3: 'd' is defined twice"},
        {"define fill\nend\n", "bad.art:1: 'fill' is a built-in command"},
        {"define d a a\nend\n", "bad.art:1: bad or repeated parameter 'a'"},
        {"picture a.png 8 8\n  rect 0 0 (8 4\nend\n", "bad.art:2: ')' is missing"},
        {"picture a.png 8 8\n  fill \"gold\nend\n", "bad.art:2: the closing '\"' is missing"},
        {"let x 3\n", "bad.art:1: write 'let NAME = VALUE'"},
        {"picture a.png 8 8\n  for i from 0 to 3\n  end\nend\n", "bad.art:2: write 'for NAME = FIRST to LAST"},
        {"define d\n  cell 0\n  end\nend\nlet x = 1\nsheet 1 1 1 1\n", "bad.art:6: 'sheet' belongs inside"},
        {"picture a.png 8 8\n  include other.art\nend\n", "bad.art:2: 'include' belongs at the top level"},
        {"include missing.art\n", "bad.art:1: cannot read the included file 'dir/missing.art'"},
    };
    for (const Case& c : cases) {
        CArtRecipe recipe;
        // A case whose expected text mentions dir/ is parsed under the name dir/bad.art, so the
        // include is looked up beside that file and the message gains the dir/ prefix.
        std::string name = std::string(c.error).find("dir/") != std::string::npos ? "dir/bad.art" : "bad.art";
        EXPECT_FALSE(recipe.Parse(c.text, name)) << c.text;
        std::string expected = name == "dir/bad.art" ? "dir/" + std::string(c.error) : c.error;
        // rfind(expected, 0) == 0 means the error starts with the expected text, so a longer
        // message such as the for-syntax hint still matches; a failed parse must leave no
        // statements.
        EXPECT_EQ(recipe.Error().rfind(expected, 0), 0u) << "got: " << recipe.Error() << "\nwanted: " << expected;
        EXPECT_TRUE(recipe.Statements().empty());
    }
}

// Load reads from disk and resolves includes relative to the including file; one recipe object is
// loaded again for each case, and each failure's error is checked on its own.
TEST(ArtRecipe, IncludesShareDefinesAndReportTheirOwnFile) {
    CTempFolder folder;
    folder.Write("lib/look.art", "let gold = #e3b449\ndefine stud cx cy\n  circle cx cy 3\nend\n");
    std::string main =
        folder.Write("main.art", "include lib/look.art\npicture a.png 8 8\n  stud 4 4\n  fill gold\nend\n");
    CArtRecipe recipe;
    ASSERT_TRUE(recipe.Load(main)) << recipe.Error();
    EXPECT_NE(recipe.FindDefine("stud"), nullptr);
    ASSERT_EQ(recipe.Files().size(), 2u);
    // Files lists the main file first and the included one after it.
    EXPECT_EQ(recipe.Files()[1], folder.File("lib/look.art"));

    folder.Write("lib/broken.art", "define d\n  circel 1 1 1\nend\n");
    std::string broken = folder.Write("broken.art", "include lib/broken.art\n");
    EXPECT_FALSE(recipe.Load(broken));
    // A mistake inside an included file names that file and its own line, not the include line.
    EXPECT_EQ(recipe.Error(), folder.File("lib/broken.art") + ":2: unknown command 'circel'");

    folder.Write("lib/pictures.art", "picture a.png 8 8\nend\n");
    std::string hidden = folder.Write("hidden.art", "include lib/pictures.art\n");
    EXPECT_FALSE(recipe.Load(hidden));
    EXPECT_EQ(recipe.Error(),
              folder.File("lib/pictures.art") + ":1: pictures belong in the recipe itself, not in an included file");

    folder.Write("a.art", "include b.art\n");
    std::string loop = folder.Write("b.art", "include a.art\n");
    EXPECT_FALSE(recipe.Load(loop));
    // a.art and b.art include each other; loading b.art must stop with an 'includes itself' error.
    EXPECT_NE(recipe.Error().find("includes itself"), std::string::npos) << recipe.Error();

    EXPECT_FALSE(recipe.Load(folder.File("absent.art")));
    // A file that cannot be read gives an error with no line number.
    EXPECT_EQ(recipe.Error(), folder.File("absent.art") + ": cannot read the recipe");
}
