// The recorder: the same seed gives the same file, and the frames show what
// the saver painted, a wash caught in the middle included.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "recorder.h"

namespace {

// Records short saver runs to GIF files in a temporary directory and judges them only by what
// lands in the file. One test compares whole files byte for byte; the other decodes a file back
// into full pictures and counts painted pixels. A recording's name picks both its GIF and its
// settings directory, so recordings within one test need different names to stay apart.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-recorder-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string Record(const RecordingOptions& options, const std::string& name) {
        std::filesystem::path settings = directory / (name + "-windows");
        std::filesystem::create_directories(settings);
        std::string path = (directory / (name + ".gif")).string();
        std::string error;
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is reported here and the path is returned all the same.
        EXPECT_TRUE(WriteGif(path, options.width, options.height, RecordSaver(options, settings.string()), error))
            << error;
        return path;
    }

    static std::string Bytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::filesystem::path directory;
};

// The frames of a GIF as whole pictures of RGB triples (0xRRGGBB), each
// frame drawn over the one before, as a viewer shows them.
std::vector<std::vector<uint32_t>> DecodeFrames(const std::string& path, int& width, int& height) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    EXPECT_NE(gif, nullptr) << GifErrorString(code);
    // Width and height stay as the caller set them on this path.
    if (!gif) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    width = gif->SWidth;
    height = gif->SHeight;
    std::vector<std::vector<uint32_t>> frames;
    // Pixels that no frame has covered yet stay 0, which reads as black.
    std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        GraphicsControlBlock control{};
        // For a frame without a control block, giflib sets TransparentColor to -1, which no index
        // equals, so every pixel is then drawn.
        DGifSavedExtensionToGCB(gif, f, &control);
        // A frame's own palette takes precedence over the file's shared one.
        const ColorMapObject* palette = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
                if (index == control.TransparentColor) continue;
                const GifColorType& c = palette->Colors[index];
                // A frame may cover just part of the screen: at width 320, Top 10 and Left 5, its
                // pixel x 3, y 2 lands at 12 * 320 + 8 = 3848.
                canvas[static_cast<size_t>(d.Top + y) * width + d.Left + x] = (c.Red << 16) | (c.Green << 8) | c.Blue;
            }
        frames.push_back(canvas);
    }
    DGifCloseFile(gif, &code);
    return frames;
}

TEST_F(RecorderTest, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
    RecordingOptions options;
    options.width = 160;
    options.height = 120;
    options.milliseconds = 2000;
    options.averageRadius = 30;
    options.seed = 7;
    std::string first = Bytes(Record(options, "first"));
    std::string again = Bytes(Record(options, "again"));
    options.seed = 8;
    std::string other = Bytes(Record(options, "other"));
    // Unreadable files come back as empty strings, which would compare equal; the size check rules
    // that out.
    ASSERT_GT(first.size(), 1000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
    EXPECT_TRUE(first == again) << "the same seed gave files of " << first.size() << " and " << again.size()
                                << " bytes";
    EXPECT_FALSE(first == other);
}

TEST_F(RecorderTest, FramesShowDotsOverBlackAndAWashPartlyDone) {
    RecordingOptions options;
    options.width = 320;
    options.height = 240;
    options.milliseconds = 6000;
    options.averageRadius = 60;
    options.washInterval = 10;
    options.startOnDesktop = false;
    options.transparentBursts = false;
    options.seed = 11;
    int width = 0, height = 0;
    auto frames = DecodeFrames(Record(options, "wash"), width, height);
    // After a failed open the sizes are still 0, so the test stops here before it indexes an empty
    // list of frames.
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    // A frame every 100 ms, the first at the start.
    EXPECT_EQ(frames.size(), 61u);
    // Counts the pixels that are not black in rows top up to, but not including, bottom.
    auto painted = [&](const std::vector<uint32_t>& frame, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) count += frame[static_cast<size_t>(y) * width + x] != 0;
        return count;
    };
    EXPECT_EQ(painted(frames.front(), 0, height), 0) << "the black start";
    // Dots: painted pixels with black on all four sides.
    const auto& last = frames[9];
    int lone = 0;
    // The outermost rows and columns are skipped so that all four neighbours exist.
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            auto at = [&](int px, int py) { return last[static_cast<size_t>(py) * width + px]; };
            lone += at(x, y) && !at(x - 1, y) && !at(x + 1, y) && !at(x, y - 1) && !at(x, y + 1);
        }
    EXPECT_GT(lone, 100);
    // The wash pours black down from the top: some frame has its top rows
    // black again while the painting still shows below.
    bool partlyWashed = false;
    // At height 240 this looks for neighbouring frames where rows 0 to 23 go from painted to
    // wholly black while rows 120 to 239 keep over 1000 painted pixels. Requiring paint in the
    // earlier frame tells a cleared top from one never painted.
    for (size_t f = 1; f < frames.size() && !partlyWashed; ++f)
        partlyWashed = painted(frames[f - 1], 0, height / 10) > 0 && painted(frames[f], 0, height / 10) == 0 &&
                       painted(frames[f], height / 2, height) > 1000;
    EXPECT_TRUE(partlyWashed) << "no frame caught a wash in the middle";
}

}  // namespace
