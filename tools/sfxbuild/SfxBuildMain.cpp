// sfxbuild: renders one sound recipe of content/sfx/ into the .ogg file the game plays. The build runs
// it once per sound, many at a time, whenever a recipe or the builder changes.
//
//     sfxbuild <recipe.sfx> <output.ogg> [--stats]
//
// --stats prints the length, peak and loudness of the result, for tuning recipes by the numbers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sfxbuild/COggWriter.h"
#include "tools/sfxbuild/CRecipeParser.h"
#include "tools/sfxbuild/CRenderer.h"
#include "tools/sfxbuild/CSequencer.h"

namespace {

// Errors exit with 1, while usage errors exit with 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "[E] sfxbuild: %s\n", message.c_str());
    return 1;
}

// rawPeak is the mix's peak before the renderer scaled it, and gainDb is that scaling in dB: a raw
// peak of 2.0 against a final 1.0 gives about 6.02 dB, which is added back to the rms for the
// before-scaling figure.
void PrintStats(const std::string& output, const SfxRecipe& recipe, const std::vector<float>& samples, float rawPeak) {
    const int channels = recipe.output.channels;
    double sum = 0.0;
    float peak = 0.0f;
    for (float value : samples) {
        sum += static_cast<double>(value) * value;
        peak = std::max(peak, std::fabs(value));
    }
    // The rms runs over every sample of every channel together.
    double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    size_t frames = samples.size() / static_cast<size_t>(channels);
    // The 1e-9 floor keeps log10 finite for silence, at -180 dB.
    double gainDb = 20.0 * std::log10(std::max(rawPeak, 1e-9f)) - 20.0 * std::log10(std::max(peak, 1e-9f));
    std::printf("%s: %.3f s, %d ch, %d Hz, %zu notes, peak %.1f dBFS, rms %.1f dBFS (mix before scaling: peak %.1f, "
                "rms %.1f dB)\n",
                output.c_str(), static_cast<double>(frames) / recipe.output.rate, channels, recipe.output.rate,
                recipe.notes.size(), 20.0 * std::log10(std::max(peak, 1e-9f)), 20.0 * std::log10(std::max(rms, 1e-9)),
                20.0 * std::log10(std::max(rawPeak, 1e-9f)), 20.0 * std::log10(std::max(rms, 1e-9)) + gainDb);
}

} // namespace

int main(int argc, char** argv) {
    // The command takes exactly two paths, and --stats is the only third argument it accepts.
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--stats") != 0)) {
        std::fprintf(stderr, "usage: sfxbuild <recipe.sfx> <output.ogg> [--stats]\n");
        return 2;
    }
    const std::string recipePath = argv[1];
    const std::string outputPath = argv[2];

    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    // The order matters: the parser fills the recipe, the sequencer appends its notes, and the
    // renderer reads those notes.
    if (!parser.ParseFile(recipePath, &recipe, &error)) {
        return Fail(error);
    }
    CSequencer sequencer;
    if (!sequencer.Expand(&recipe, &error)) {
        return Fail(error);
    }
    std::vector<float> samples;
    CRenderer renderer;
    if (!renderer.Render(recipe, &samples, &error)) {
        return Fail(error);
    }

    // The error_code overload keeps create_directories from throwing, and its result is not
    // checked here.
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(outputPath).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ignored);
    }
    COggWriter writer;
    if (!writer.Write(outputPath, samples, recipe.output.channels, recipe.output.rate, recipe.output.quality, &error)) {
        return Fail(error);
    }
    // Stats are printed only after a successful write.
    if (argc == 4) {
        PrintStats(outputPath, recipe, samples, renderer.GetRawPeak());
    }
    return 0;
}
