// Reading the sound recipes: what a correct recipe turns into, and that every kind of mistake stops
// the build with the file, the line and a reason instead of quietly giving a wrong sound.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tools/sfxbuild/CRecipeParser.h"

namespace {

// Every text is parsed as if it came from a file named test.sfx, which the error messages in
// MistakesNameTheLine are matched against.
bool Parse(const std::string& text, SfxRecipe* recipe, std::string* error) {
    CRecipeParser parser;
    return parser.ParseText(text, "test.sfx", ".", recipe, error);
}

// BELL is a complete instrument block with two sine oscillators; it is used as an included file
// and as the instrument for the music parts.
const char* const BELL = "instrument bell\n  osc sine\n  osc sine ratio=3 gain=0.2 decay=0.3\nend\n";

} // namespace

TEST(CRecipeParser, ReadsAnEffect) {
    // The text also checks that '#' comments are ignored, both on their own line and after a
    // statement.
    std::string text =
        std::string("# a chime\noutput rate=22050 channels=1 quality=0.2 peak=-6\nlength 0.8\nseed 9\n") +
        "instrument bell   # the body\n  osc sine\n  osc saw detune=7 gain=0.4\n"
        "  env attack=0.01 decay=0.3 sustain=0.5 release=0.2\n  glide from=-12 to=0 time=0.1\n"
        "  filter lowpass cutoff=2000 to=500 time=0.4 q=1.2\n  lfo pitch rate=5 depth=10\n"
        "  gain 0.5\n  pan -0.5\n  send 0.3\n  echo 0.2\nend\n"
        "reverb size=0.6 damp=0.4 gain=0.8\necho time=0.25 feedback=0.3\n"
        "note 0.1 F#5 0.2 bell vel=0.7 pan=0.25\nrun 0 0.1 0.2 bell C5 E5 G5 vel=0.5..1\n";
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(Parse(text, &recipe, &error)) << error;
    EXPECT_EQ(recipe.output.rate, 22050);
    EXPECT_FLOAT_EQ(recipe.output.peakDb, -6.0f);
    // The output line gives no loop setting, so the recipe is not a loop.
    EXPECT_FALSE(recipe.output.loop);
    EXPECT_DOUBLE_EQ(recipe.length, 0.8);
    EXPECT_EQ(recipe.seed, 9u);
    ASSERT_EQ(recipe.instruments.size(), 1u);
    const SfxInstrument& bell = recipe.instruments[0];
    ASSERT_EQ(bell.oscillators.size(), 2u);
    EXPECT_EQ(bell.oscillators[1].wave, EWave::SAW);
    EXPECT_FLOAT_EQ(bell.oscillators[1].detune, 7.0f);
    // An instrument built from osc lines, with no program or drum, is not sampled.
    EXPECT_FALSE(bell.IsSampled());
    EXPECT_FLOAT_EQ(bell.envelope.sustain, 0.5f);
    EXPECT_FLOAT_EQ(bell.glide.from, -12.0f);
    ASSERT_EQ(bell.filters.size(), 1u);
    // The filter's to=500 becomes the end of the cutoff sweep.
    EXPECT_FLOAT_EQ(bell.filters[0].cutoffEnd, 500.0f);
    ASSERT_EQ(bell.lfos.size(), 1u);
    EXPECT_EQ(bell.lfos[0].target, ELfoTarget::PITCH);
    EXPECT_FLOAT_EQ(bell.pan, -0.5f);
    EXPECT_TRUE(recipe.reverb.enabled);
    EXPECT_TRUE(recipe.echo.enabled);

    // One note comes from the note line and three come from the run over C5, E5 and G5, so there
    // are four notes.
    ASSERT_EQ(recipe.notes.size(), 4u);
    // F#5 lies three semitones below A5: 880 × 2^(-3/12) ≈ 739.99 Hz.
    EXPECT_NEAR(recipe.notes[0].frequency, 739.99f, 0.01f);
    EXPECT_TRUE(recipe.notes[0].hasPan);
    EXPECT_FLOAT_EQ(recipe.notes[0].velocity, 0.7f);
    // The run: one step apart, velocity rising from the first note to the last.
    EXPECT_DOUBLE_EQ(recipe.notes[3].start, 0.2);
    EXPECT_FLOAT_EQ(recipe.notes[1].velocity, 0.5f);
    // vel=0.5..1 is spread over the three run notes as 0.5, 0.5 + 0.5 × 1/2 = 0.75 and 1.0.
    EXPECT_FLOAT_EQ(recipe.notes[2].velocity, 0.75f);
    EXPECT_FLOAT_EQ(recipe.notes[3].velocity, 1.0f);
}

TEST(CRecipeParser, ReadsSampledInstruments) {
    std::string text =
        "length 1\ninstrument harp\n  program 46\n  gain 0.8\n  send 0.7\n  chorus 0.2\n  echo 0.1\nend\n"
        "instrument shaker\n  drum 70\nend\nnote 0 A4 0.5 harp\n";
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(Parse(text, &recipe, &error)) << error;
    ASSERT_EQ(recipe.instruments.size(), 2u);
    const SfxInstrument& harp = recipe.instruments[0];
    EXPECT_TRUE(harp.IsSampled());
    EXPECT_EQ(harp.program, 46);
    EXPECT_EQ(harp.drumKey, -1);
    EXPECT_FLOAT_EQ(harp.chorusSend, 0.2f);
    EXPECT_FLOAT_EQ(harp.echoSend, 0.1f);
    EXPECT_TRUE(harp.oscillators.empty());
    EXPECT_TRUE(recipe.instruments[1].IsSampled());
    EXPECT_EQ(recipe.instruments[1].drumKey, 70);
    EXPECT_EQ(recipe.instruments[1].program, -1);
}

TEST(CRecipeParser, IncludesSharedInstruments) {
    CTempFolder folder;
    // Write returns the path of the file it made, and that path is then parsed.
    folder.Write("shared/instruments.sfx", BELL);
    // The include path is relative to the including file, so ../shared from the sounds folder
    // reaches the shared instruments.
    std::string path = folder.Write("sounds/chime.sfx", "output loop=no\nlength 1\ninclude ../shared/instruments.sfx\n"
                                                        "note 0 A4 0.5 bell\n");
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    ASSERT_TRUE(parser.ParseFile(path, &recipe, &error)) << error;
    ASSERT_EQ(recipe.instruments.size(), 1u);
    // The instrument keeps the name it has in the included file.
    EXPECT_EQ(recipe.instruments[0].name, "bell");
    ASSERT_EQ(recipe.notes.size(), 1u);
}

TEST(CRecipeParser, MistakesNameTheLine) {
    // Each case is a faulty recipe, the line its error must name, and a piece of text the error
    // must contain.
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"length 1\nplay 0 A4 1 bell\n", 2, "unknown statement"},
        {"length 1\nnote 0 A4 0.5 harp\n", 2, "no instrument \"harp\""},
        {"length 1\ninstrument bell\n  osc sine gian=1\nend\n", 3, "gian"},
        {"length 1\ninstrument bell\n  osc organ\nend\n", 3, "wave"},
        {"length 1\ninstrument bell\n  osc sine\n", 3, "no \"end\""},
        {"length 1\ninstrument bell\nend\n", 3, "has no osc, program or drum"},
        {"length 1\ninstrument bell\n  osc sine\nend\ninstrument bell\n", 5, "already defined"},
        {"length 1\ninstrument bell\n  osc sine\nend\nnote 0 H4 0.5 bell\n", 5, "not a pitch"},
        {"length 1\ninstrument bell\n  osc sine\nend\nnote 0 A4 0 bell\n", 5, "duration"},
        {"length 1\ninstrument bell\n  osc sine\nend\nnote 0 A4 1 bell vel=loud\n", 5, "not a number"},
        {"output rate=48000\nlength 1\n", 1, "rate"},
        {"output peak=0\nlength 1\n", 1, "peak"},
        {"output loop=maybe\nlength 1\n", 1, "loop=yes"},
        {"instrument bell\n  osc sine\nend\n", 3, "needs \"length\""},
        {"length 1\ninstrument hum\n  osc sine\nend\ndrone hum\n", 5, "loop=yes"},
        {"output loop=yes\nlength 1\ninstrument hum\n  osc sine\n  lfo pitch rate=5 depth=10\nend\ndrone hum\n", 7,
         "pitch lfo"},
        {"output loop=yes\nlength 1\ninstrument hum\n  program 52\nend\ndrone hum\n", 6, "synthesised"},
        {"length 1\ninstrument harp\n  program 128\nend\n", 3, "0..127"},
        {"length 1\ninstrument harp\n  program 4.5\nend\n", 3, "whole number"},
        {"length 1\ninstrument kit\n  drum 20\nend\n", 3, "27..87"},
        {"length 1\ninstrument harp\n  program 46\n  osc sine\nend\n", 4, "takes no osc"},
        {"length 1\ninstrument harp\n  program 46\n  lfo pitch rate=5 depth=9\nend\n", 4, "takes no lfo"},
        {"length 1\ninstrument harp\n  osc sine\n  program 46\nend\n", 4, "no osc beside"},
        {"length 1\ninstrument harp\n  program 46\n  drum 40\nend\n", 4, "one program or drum"},
        {"length 1\ninstrument bell\n  osc sine\n  chorus 0.3\nend\n", 4, "chorus is for sampled"},
        {"length 1\ninstrument bell\n  osc sine\n  filter lowpass cutoff=900 to=200\nend\n", 4, "time > 0"},
        {"length 1\ninstrument bell\n  osc sine\nend\npart pad bell\n", 5, "tempo"},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart pad bell from=3\n", 6, "bars 1..2"},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart melody bell\n  C5:1 D5:2 | E5:1\nend\n", 7,
         "bar line"},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart rhythm bell\n  x.y.\nend\n", 7, "not a hit"},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart arp bell step=1\n", 6, "pattern="},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart arp bell pattern=1,3,6x\n", 6, "chord degree"},
        {"tempo 100\nbars 2\nchords Dm:4 Hm:4\n", 3, "not a chord"},
        {"tempo 100\nbars 2\ninstrument bell\n  osc sine\nend\npart pad bell pitch=C4\n", 6, "rhythm"},
        {"length 1\necho beats=0.5\n", 2, "needs a tempo"},
        {"length 1\ninclude missing.sfx\n", 2, "cannot read"},
        {"length 1\nseed 1e12\n", 2, "whole number"},
        {"length 1e9\n", 1, "longer than"},
        {"tempo 100\nbars 2.5\n", 2, "whole number"},
        {"output loop=yes\nlength 1\ninstrument i\n  osc sine\nend\nscatter i count=2.5 pitches=C5 dur=1\n", 6,
         "whole number"},
    };
    for (const Case& c : cases) {
        SfxRecipe recipe;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &recipe, &error)) << c.text;
        // The error must name the file and line as "test.sfx:N:", for example "test.sfx:2:" for
        // the unknown statement play.
        EXPECT_NE(error.find("test.sfx:" + std::to_string(c.line) + ":"), std::string::npos) << c.text << "\n" << error;
        // Matching only a fragment of the reason lets the rest of the message change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << "\n" << error;
    }
}

TEST(CRecipeParser, MistakesInAnIncludedFileNameThatFile) {
    CTempFolder folder;
    folder.Write("instruments.sfx", "instrument bell\n  osc sine\n  env sustain=2\nend\n");
    folder.Write("good.sfx", BELL);
    std::string bad = folder.Write("bad.sfx", "length 1\ninclude instruments.sfx\n");
    std::string after = folder.Write("after.sfx", "length 1\ninclude good.sfx\nnote 0 A4 1 harp\n");
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    EXPECT_FALSE(parser.ParseFile(bad, &recipe, &error));
    EXPECT_NE(error.find("instruments.sfx:3:"), std::string::npos) << error;
    SfxRecipe other;
    // The same parser object is used for a second file, so the file name in the error must not
    // carry over from the earlier failure.
    EXPECT_FALSE(parser.ParseFile(after, &other, &error));
    EXPECT_NE(error.find("after.sfx:3:"), std::string::npos) << "back in the including file: " << error;
}

TEST(CRecipeParser, MissingFileIsReported) {
    SfxRecipe recipe;
    std::string error;
    CRecipeParser parser;
    EXPECT_FALSE(parser.ParseFile("/nonexistent/recipe.sfx", &recipe, &error));
    // The error must contain the path that could not be read.
    EXPECT_NE(error.find("/nonexistent/recipe.sfx"), std::string::npos) << error;
}

TEST(CRecipeParser, ReadsMusicParts) {
    std::string text = std::string("tempo 90\nmeter 3\nbars 2\n") + BELL +
                       "chords Am:3 E7:3\n"
                       "part pad bell octave=3 voicing=1,5,_8 vel=0.4\n"
                       "part arp bell pattern=1,.,5 step=0.5 len=2 human=0.1 pan=-0.4\n"
                       "part rhythm bell step=1 pitch=A5\n  X.o |\n  xxx\nend\n"
                       "part melody bell from=2 to=2\n  # the tune\n  E5:1.5 C5+E5:0.5 r:1 |\nend\n";
    SfxRecipe recipe;
    std::string error;
    ASSERT_TRUE(Parse(text, &recipe, &error)) << error;
    EXPECT_TRUE(recipe.IsMusic());
    // 2 bars × 3 beats = 6 beats, and at 90 beats a minute each beat is 60/90 s, so 6 × 2/3 = 4 s.
    EXPECT_DOUBLE_EQ(recipe.TotalSeconds(), 4.0); // 2 bars of 3 beats at 90 bpm
    ASSERT_EQ(recipe.chords.size(), 2u);
    // The chord root is counted in semitones from C, so E is 4.
    EXPECT_EQ(recipe.chords[1].root, 4);
    ASSERT_EQ(recipe.parts.size(), 4u);
    // A degree written with a leading underscore is stored as the degree minus 100, so _8 becomes
    // -92.
    EXPECT_EQ(recipe.parts[0].degrees, (std::vector<int>{1, 5, 8 - 100}));
    // A dot in the arp pattern is stored as degree 0.
    EXPECT_EQ(recipe.parts[1].degrees, (std::vector<int>{1, 0, 5}));
    EXPECT_TRUE(recipe.parts[1].hasPan);
    // The rhythm lines are joined with bar lines and spaces dropped: "X.o |" and "xxx" give
    // "X.oxxx".
    EXPECT_EQ(recipe.parts[2].hits, "X.oxxx");
    // A5 is stored as the note number 81, twelve above A4's 69.
    EXPECT_EQ(recipe.parts[2].pitch, 81);
    const SfxPart& melody = recipe.parts[3];
    ASSERT_EQ(melody.melody.size(), 3u);
    // The first event, E5:1.5, lasts 1.5 beats, so the chord after it starts at beat 1.5.
    EXPECT_DOUBLE_EQ(melody.melody[1].beat, 1.5);
    // C5+E5 is one event with two pitches, 72 and 76.
    EXPECT_EQ(melody.melody[1].pitches, (std::vector<int>{72, 76}));
    EXPECT_TRUE(melody.melody[2].pitches.empty()) << "a rest";
    EXPECT_TRUE(recipe.notes.empty()) << "the sequencer makes the notes";
}
