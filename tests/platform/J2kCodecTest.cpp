// The JPEG 2000 codec layer: every component layout decodes to the B, G, R, A bytes the host's locked
// textures take, the description and size queries, and the error codes of bad files, handles and
// arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codec/J2kCodec.h"
#include "platform/codec/J2kEncoder.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// One sampled point the layout test checks: where (x, y) lands in the decoded buffer and the B, G,
// R, A bytes it must hold there.
struct Pixel {
    int x, y;
    int b, g, r, a;
};

// One row of the layout table: the planes handed to the encoder, the colour space and container it
// writes, and the pixels the decoder must then return. `tolerance` applies to blue, green and red
// only; alpha is always compared exactly.
struct LayoutCase {
    const char* name;
    int width, height;
    std::vector<J2kPlane> planes;
    J2kColorSpace space;
    // True writes a bare codestream through `J2kEncodeOptions::codestream` instead of the default
    // file form, so the decoder is exercised on both inputs.
    bool codestream;
    int tolerance;
    std::vector<Pixel> expected;
};

// Defaults give an unsigned 8-bit plane sampled at every pixel (step 1 in x and y); a step of 2
// stores one sample per 2x2 block.
J2kPlane Plane(std::vector<std::int32_t> samples, int precision = 8, bool isSigned = false, int dx = 1, int dy = 1) {
    J2kPlane p;
    p.samples = std::move(samples);
    p.precision = precision;
    p.isSigned = isSigned;
    p.dx = dx;
    p.dy = dy;
    return p;
}

// The decoded pixels of a file, or a failed assertion.
struct Decoded {
    std::uint32_t handle = 0;
    unsigned char* buffer = nullptr;
    int size = 0;
    int pitch = 0;
};

::testing::AssertionResult OpenAndDecode(const std::string& file, Decoded* out) {
    out->handle = J2K_OpenFile(file.c_str());
    if (out->handle == 0) {
        return ::testing::AssertionFailure() << "open: " << J2K_getLastErrorStr();
    }
    // The options argument is null here, which decodes with the defaults.
    int code = J2K_Decode(out->handle, &out->buffer, &out->size, nullptr, &out->pitch);
    if (code != J2K_OK) {
        return ::testing::AssertionFailure() << "decode: " << J2K_getLastErrorStr();
    }
    return ::testing::AssertionSuccess();
}

class J2kCodecTest : public ::testing::Test {
protected:
    // Uses `EXPECT_TRUE` because gtest's fatal `ASSERT_*` macros can only appear in functions
    // returning void. On failure the path is still returned, and the later open then fails with
    // its own message.
    std::string Encode(const std::string& name, int width, int height, const std::vector<J2kPlane>& planes,
                       J2kColorSpace space = J2kColorSpace::SRGB, bool codestream = false) {
        J2kEncodeOptions options;
        options.colorSpace = space;
        options.codestream = codestream;
        std::string file = m_folder.File(name);
        std::string error;
        EXPECT_TRUE(J2kEncodePlanes(file, width, height, planes, options, &error)) << name << ": " << error;
        return file;
    }

    // Temporary folder that holds every encoded and hand-written file of a test.
    CTempFolder m_folder;
};

TEST_F(J2kCodecTest, EveryComponentLayoutGivesBgraBytes) {
    // The expected colour bytes run in reverse plane order (plane 0 is red, plane 2 is blue), so
    // the rgb case 10, 20, 30 reads back as 30, 20, 10. Planes without alpha read back as 255.
    const std::vector<LayoutCase> cases = {
        {"grey",
         2,
         1,
         {Plane({100, 7})},
         J2kColorSpace::GRAY,
         false,
         0,
         {{0, 0, 100, 100, 100, 255}, {1, 0, 7, 7, 7, 255}}},
        {"grey and alpha", 1, 1, {Plane({50}), Plane({200})}, J2kColorSpace::GRAY, false, 0, {{0, 0, 50, 50, 50, 200}}},
        {"rgb",
         2,
         1,
         {Plane({10, 255}), Plane({20, 0}), Plane({30, 128})},
         J2kColorSpace::SRGB,
         false,
         0,
         {{0, 0, 30, 20, 10, 255}, {1, 0, 128, 0, 255, 255}}},
        {"rgba",
         1,
         1,
         {Plane({10}), Plane({20}), Plane({30}), Plane({40})},
         J2kColorSpace::SRGB,
         false,
         0,
         {{0, 0, 30, 20, 10, 40}}},
        {"rgb as a raw codestream",
         1,
         1,
         {Plane({1}), Plane({2}), Plane({3})},
         J2kColorSpace::SRGB,
         true,
         0,
         {{0, 0, 3, 2, 1, 255}}},
        {"12-bit grey scaled down",
         3,
         1,
         {Plane({4095, 2048, 0}, 12)},
         J2kColorSpace::GRAY,
         false,
         0,
         {{0, 0, 255, 255, 255, 255}, {1, 0, 128, 128, 128, 255}, {2, 0, 0, 0, 0, 255}}},
        {"4-bit grey scaled up",
         3,
         1,
         {Plane({15, 8, 0}, 4)},
         J2kColorSpace::GRAY,
         false,
         0,
         {{0, 0, 255, 255, 255, 255}, {1, 0, 136, 136, 136, 255}, {2, 0, 0, 0, 0, 255}}},
        {"signed grey shifted to unsigned",
         3,
         1,
         {Plane({-128, 0, 127}, 8, true)},
         J2kColorSpace::GRAY,
         false,
         0,
         {{0, 0, 0, 0, 0, 255}, {1, 0, 128, 128, 128, 255}, {2, 0, 255, 255, 255, 255}}},
        {"sYCC converted to rgb",
         2,
         1,
         {Plane({128, 76}), Plane({128, 85}), Plane({128, 255})},
         J2kColorSpace::SYCC,
         false,
         2,
         {{0, 0, 128, 128, 128, 255}, {1, 0, 0, 0, 254, 255}}},
        // 4x4 picture, the second and third components sampled every second pixel in both directions.
        {"subsampled components upsampled",
         4,
         4,
         {Plane({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150}),
          Plane({1, 2, 3, 4}, 8, false, 2, 2), Plane({5, 6, 7, 8}, 8, false, 2, 2)},
         J2kColorSpace::SRGB,
         false,
         0,
         {{0, 0, 5, 1, 0, 255},
          {1, 1, 5, 1, 50, 255},
          {2, 1, 6, 2, 60, 255},
          {1, 2, 7, 3, 90, 255},
          {3, 3, 8, 4, 150, 255}}},
    };
    // `SCOPED_TRACE` tags every failure in this iteration with the case name, because all cases
    // share one loop.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Encode(std::string(c.name) + ".jp2", c.width, c.height, c.planes, c.space, c.codestream);
        Decoded d;
        ASSERT_TRUE(OpenAndDecode(file, &d));
        // Rows are exactly four bytes per pixel with no padding: a width of 4 gives a pitch of 16,
        // and the size is pitch times height.
        EXPECT_EQ(d.pitch, c.width * 4);
        EXPECT_EQ(d.size, d.pitch * c.height);
        for (const Pixel& p : c.expected) {
            // Byte offset of pixel (x, y). For example, (2, 1) in the 4-wide case is 1*16 + 2*4 =
            // 24.
            const unsigned char* px = d.buffer + p.y * d.pitch + p.x * 4;
            EXPECT_NEAR(px[0], p.b, c.tolerance) << "blue at " << p.x << "," << p.y;
            EXPECT_NEAR(px[1], p.g, c.tolerance) << "green at " << p.x << "," << p.y;
            EXPECT_NEAR(px[2], p.r, c.tolerance) << "red at " << p.x << "," << p.y;
            EXPECT_EQ(px[3], p.a) << "alpha at " << p.x << "," << p.y;
        }
        J2K_Close(d.handle);
    }
}

TEST_F(J2kCodecTest, DescribesThePictureAndItsFullSize) {
    // Every sample is 3000, which fits in the 12-bit plane (at most 4095).
    std::vector<std::int32_t> samples(40 * 24, 3000);
    std::string file = Encode("info.jp2", 40, 24, {Plane(samples, 12)}, J2kColorSpace::GRAY);
    std::uint32_t handle = J2K_OpenFile(file.c_str());
    ASSERT_NE(handle, 0u);
    J2kInfo info;
    ASSERT_EQ(J2K_GetInfoEx(handle, &info), J2K_OK);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 24);
    EXPECT_EQ(info.components, 1);
    EXPECT_EQ(info.precision, 12);
    // Only a lower bound on resolutions, since the count depends on how many levels the encoder
    // chose.
    EXPECT_GE(info.resolutions, 1);
    EXPECT_EQ(info.reserved, 0);

    int width = 0;
    int height = 0;
    // Null and empty option strings both answer the full size; an option such as "reduce=1" is
    // refused with the options code instead of a smaller size.
    EXPECT_EQ(J2K_GetResolutionDimensionsByStr(handle, nullptr, &width, &height), J2K_OK);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 24);
    EXPECT_EQ(J2K_GetResolutionDimensionsByStr(handle, "", &width, &height), J2K_OK);
    EXPECT_EQ(J2K_GetResolutionDimensionsByStr(handle, "reduce=1", &width, &height), J2K_ERR_OPTIONS);

    // A second decode answers the same pixels.
    unsigned char* first = nullptr;
    unsigned char* second = nullptr;
    int size = 0;
    int pitch = 0;
    ASSERT_EQ(J2K_Decode(handle, &first, &size, nullptr, &pitch), J2K_OK);
    ASSERT_EQ(J2K_Decode(handle, &second, &size, nullptr, &pitch), J2K_OK);
    // The second decode hands back the same buffer pointer, so the handle keeps its decoded pixels
    // rather than allocating again.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[3], 255) << "no alpha component: opaque";
    ASSERT_EQ(J2K_GetInfoEx(handle, &info), J2K_OK);
    EXPECT_EQ(info.colorSpace, 2) << "grey, known once decoded";
    J2K_Close(handle);
}

TEST_F(J2kCodecTest, PathsResolveLikeEveryOtherFile) {
    ASSERT_TRUE(MakeDirectories(m_folder.File("Pictures")));
    Encode("Pictures/Map.jp2", 1, 1, {Plane({9})}, J2kColorSpace::GRAY);
    // Backslashes plus a different case for both the folder and the file name must still find
    // `Pictures/Map.jp2`.
    std::string spelled = m_folder.Path() + "\\pictures\\MAP.jp2";
    std::uint32_t handle = J2K_OpenFile(spelled.c_str());
    EXPECT_NE(handle, 0u) << J2K_getLastErrorStr();
    J2K_Close(handle);
}

TEST_F(J2kCodecTest, BadFilesFailWithTheirCodes) {
    std::string valid = Encode("valid.jp2", 8, 8, {Plane(std::vector<std::int32_t>(64, 1))}, J2kColorSpace::GRAY);
    std::vector<std::uint8_t> bytes = ReadBinaryFile(valid);
    // The first 12 bytes of a real file form the JP2 signature box. `signatureOnly` keeps them and
    // appends 40 bytes of filler, so the open gets past the format check and fails on the header.
    const std::vector<std::uint8_t> jp2Signature(bytes.begin(), bytes.begin() + 12);
    std::vector<std::uint8_t> signatureOnly = jp2Signature;
    signatureOnly.insert(signatureOnly.end(), 40, 0xAB);

    struct Case {
        const char* name;
        std::string file;
        int code;
    } cases[] = {
        {"missing file", m_folder.File("missing.jp2"), J2K_ERR_OPEN},
        {"empty file", m_folder.Write("empty.jp2", std::string()), J2K_ERR_FORMAT},
        {"a text file", m_folder.Write("text.jp2", std::string("hello, this is not a picture")), J2K_ERR_FORMAT},
        {"a folder", m_folder.Path(), J2K_ERR_OPEN},
        {"signature then garbage", m_folder.Write("garbage.jp2", signatureOnly), J2K_ERR_HEADER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(J2K_OpenFile(c.file.c_str()), 0u);
        EXPECT_EQ(J2K_getLastError(), c.code);
        // `rfind(prefix, 0) == 0` tests "starts with": the last error text must begin with the
        // code's own text, and any detail may follow it.
        EXPECT_EQ(std::string(J2K_getLastErrorStr()).rfind(J2K_getErrorStr(c.code), 0), 0u) << J2K_getLastErrorStr();
    }
    // A null path is an argument error, not an open error.
    EXPECT_EQ(J2K_OpenFile(nullptr), 0u);
    EXPECT_EQ(J2K_getLastError(), J2K_ERR_ARGUMENT);
}

TEST_F(J2kCodecTest, DamagedDataFailsAtDecodeAndKeepsFailing) {
    std::vector<std::int32_t> samples(64 * 64);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Multiplying by 37 modulo 256 varies the samples from pixel to pixel, so three 64x64
        // planes compress to a large file. Cutting it in half then leaves the header readable, as
        // the message at the open expects.
        samples[i] = static_cast<std::int32_t>((i * 37) % 256);
    }
    std::string valid = Encode("big.jp2", 64, 64, {Plane(samples), Plane(samples), Plane(samples)});
    std::vector<std::uint8_t> bytes = ReadBinaryFile(valid);
    bytes.resize(bytes.size() / 2);
    std::string cut = m_folder.Write("cut.jp2", bytes);

    std::uint32_t handle = J2K_OpenFile(cut.c_str());
    ASSERT_NE(handle, 0u) << "the header is whole: " << J2K_getLastErrorStr();
    unsigned char* buffer = nullptr;
    // Size and pitch start at -1. Only `buffer` is checked afterwards, and it must stay null after
    // a failed decode.
    int size = -1;
    int pitch = -1;
    EXPECT_EQ(J2K_Decode(handle, &buffer, &size, nullptr, &pitch), J2K_ERR_DECODE);
    EXPECT_EQ(J2K_getLastError(), J2K_ERR_DECODE);
    // A repeated decode on the same handle fails again with the same code rather than returning
    // partial pixels.
    EXPECT_EQ(J2K_Decode(handle, &buffer, &size, nullptr, &pitch), J2K_ERR_DECODE);
    EXPECT_EQ(buffer, nullptr);
    J2K_Close(handle);
}

TEST_F(J2kCodecTest, HandlesAndArgumentsAreChecked) {
    std::string file = Encode("h.jp2", 2, 2, {Plane({1, 2, 3, 4})}, J2kColorSpace::GRAY);
    std::uint32_t handle = J2K_OpenFile(file.c_str());
    ASSERT_NE(handle, 0u);
    J2kInfo info;
    int width = 0;
    int size = 0;
    int pitch = 0;
    unsigned char* buffer = nullptr;
    // Each call gets one null or bad argument on a valid handle. A null `height` pointer is as
    // much an argument error as a null info or buffer pointer, and unknown decode options such as
    // "layers=1" give the options code.
    EXPECT_EQ(J2K_GetInfoEx(handle, nullptr), J2K_ERR_ARGUMENT);
    EXPECT_EQ(J2K_GetResolutionDimensionsByStr(handle, nullptr, &width, nullptr), J2K_ERR_ARGUMENT);
    EXPECT_EQ(J2K_Decode(handle, nullptr, &size, nullptr, &pitch), J2K_ERR_ARGUMENT);
    EXPECT_EQ(J2K_Decode(handle, &buffer, &size, "layers=1", &pitch), J2K_ERR_OPTIONS);
    J2K_Close(handle);

    // Closed, never opened and zero handles: every call answers the handle error; closing is harmless.
    for (std::uint32_t stale : {handle, 0u, 0x7FFF0001u}) {
        // Covers the handle just closed, the zero handle and a value that was never issued.
        // `J2K_Close` is called on each to show it tolerates all three.
        SCOPED_TRACE(stale);
        EXPECT_EQ(J2K_GetInfoEx(stale, &info), J2K_ERR_HANDLE);
        EXPECT_EQ(J2K_GetResolutionDimensionsByStr(stale, nullptr, &width, &width), J2K_ERR_HANDLE);
        EXPECT_EQ(J2K_Decode(stale, &buffer, &size, nullptr, &pitch), J2K_ERR_HANDLE);
        J2K_Close(stale);
    }
}

TEST(J2kCodecErrors, EveryCodeHasItsOwnText) {
    std::vector<std::string> texts;
    // The twelve codes must each have a non-empty text that differs from every earlier one and
    // from the fallback. The nested loop compares each text with all texts collected before it.
    for (int code :
         {J2K_OK, J2K_ERR_OPEN, J2K_ERR_FORMAT, J2K_ERR_HEADER, J2K_ERR_HANDLE, J2K_ERR_ARGUMENT, J2K_ERR_OPTIONS,
          J2K_ERR_COMPONENTS, J2K_ERR_TOO_LARGE, J2K_ERR_DECODE, J2K_ERR_MEMORY, J2K_ERR_COLOR_SPACE}) {
        std::string text = J2K_getErrorStr(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "unknown error") << code;
        for (const std::string& other : texts) {
            EXPECT_NE(text, other) << code;
        }
        texts.push_back(text);
    }
    // Codes outside the set, on either side, fall back to "unknown error".
    EXPECT_STREQ(J2K_getErrorStr(-1), "unknown error");
    EXPECT_STREQ(J2K_getErrorStr(999), "unknown error");
}

} // namespace
