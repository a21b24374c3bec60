// artbuild: draws the game's pictures from the recipes in content/art/ into the game folder. The build
// runs it once per recipe file; a failure names the recipe file and line and fails the build.
//
//   artbuild -o <game folder> <recipe.art>...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/artbuild/CArtPainter.h"
#include "tools/artbuild/CArtRecipe.h"

namespace {

void LogError(const std::string& message) {
    std::fprintf(stderr, "[E] Art: %s\n", message.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir = ".";
    std::vector<std::string> recipes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: artbuild [-o OUTPUT_FOLDER] RECIPE.art...\n");
            return 2;
        } else {
            recipes.push_back(argv[i]);
        }
    }
    if (recipes.empty()) {
        std::fprintf(stderr, "usage: artbuild [-o OUTPUT_FOLDER] RECIPE.art...\n");
        return 2;
    }
    for (const std::string& file : recipes) {
        CArtRecipe recipe;
        if (!recipe.Load(file)) {
            LogError(recipe.Error());
            return 1;
        }
        CArtPainter painter(recipe);
        if (!painter.Build(outDir)) {
            LogError(painter.Error());
            return 1;
        }
    }
    return 0;
}
