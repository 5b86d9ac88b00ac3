// The dialog font: which font fontconfig's fonts lead to, and how dialog
// units become pixels through its metrics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control_paint.h"
#include "dialogs.h"
#include "font.h"

namespace {

namespace fs = std::filesystem;

const char* const kIpaGothicDir = "/usr/share/fonts/opentype/ipafont-gothic";

// A fontconfig configuration of just the given font files, through FONTCONFIG_FILE.
class FontConfiguration {
public:
    explicit FontConfiguration(const std::vector<std::string>& files) {
        directory_ = fs::temp_directory_path() / ("kestrova-fonts-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_ / "fonts");
        for (const auto& file : files) fs::create_symlink(file, directory_ / "fonts" / fs::path(file).filename());
        std::ofstream(directory_ / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (directory_ / "fonts").string() << "</dir><cachedir>"
            << (directory_ / "cache").string() << "</cachedir></fontconfig>\n";
        const char* previous = std::getenv("FONTCONFIG_FILE");
        if (previous) previous_ = previous, hadPrevious_ = true;
        setenv("FONTCONFIG_FILE", (directory_ / "fonts.conf").c_str(), 1);
    }
    ~FontConfiguration() {
        if (hadPrevious_) setenv("FONTCONFIG_FILE", previous_.c_str(), 1);
        else unsetenv("FONTCONFIG_FILE");
        fs::remove_all(directory_);
    }

private:
    fs::path directory_;
    std::string previous_;
    bool hadPrevious_ = false;
};

TEST(DialogFontTest, IpaGothicFirstThenAnyJapaneseFontElseOneLineWhy) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* family;  // null: none found
    };
    const std::string gothic = std::string(kIpaGothicDir) + "/ipag.ttf";
    const std::string proportional = std::string(kIpaGothicDir) + "/ipagp.ttf";
    const std::string latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const Case cases[] = {
        {"IPA Gothic among others", {latin, proportional, gothic}, "IPAGothic"},
        {"only another Japanese font", {latin, proportional}, "IPAPGothic"},
        {"only a Latin font", {latin}, nullptr},
        {"no font at all", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontConfiguration configuration(c.files);
        platform::Font::Choice choice = platform::Font::Choose();
        if (c.family) {
            EXPECT_EQ(choice.family, c.family);
            EXPECT_TRUE(fs::exists(choice.file)) << choice.file;
            EXPECT_TRUE(choice.problem.empty()) << choice.problem;
        } else {
            EXPECT_EQ(choice.file, "");
            EXPECT_NE(choice.problem.find("Japanese"), std::string::npos) << choice.problem;
            EXPECT_EQ(choice.problem.find('\n'), std::string::npos);
        }
    }
}

// With no font, the first dialog ends the process with the one line.
TEST(DialogFontDeathTest, NoFontEndsTheRunWithOneLine) {
    EXPECT_EXIT(
        {
            FontConfiguration none({});
            platform::DialogFont();
        },
        ::testing::ExitedWithCode(1), "^kestrova: no font covers Japanese[^\n]*\n$");
}

// IPA Gothic at the em size of a 10-point font on a 96-dpi screen (13
// pixels): a character cell 14 pixels high, letters 7 wide on average, the
// base units that Wine's Japanese dialog font has too.
TEST(DialogFontTest, BaseUnitsComeFromTheFontsHeightAndAverageLetterWidth) {
    platform::Font& font = platform::DialogFont();
    ASSERT_EQ(font.Family(), "IPAGothic");
    EXPECT_EQ(font.Height(), font.Ascent() + font.Descent());
    int letters = 0;
    for (char32_t c = 'a'; c <= 'z'; ++c) letters += font.GlyphOf(c).advance + font.GlyphOf(c - 'a' + 'A').advance;
    EXPECT_EQ(font.AverageLetterWidth(), (letters / 26 + 1) / 2);
    platform::BaseUnits units = platform::DialogBaseUnits();
    EXPECT_EQ(units.x, 7);
    EXPECT_EQ(units.y, 14);
}

// Text widths as Wine gives them for the same font in the same dialog
// (GetTextExtentPoint32 with the dialog's font): a full-width character 14
// pixels, a half-width one 7, so the label 平均半径（ピクセル） is wider than
// its 131-pixel rectangle and breaks.
TEST(DialogFontTest, TextIsAsWideAsWineMakesIt) {
    struct Case {
        const char32_t* text;
        int width;
    };
    const Case cases[] = {
        {U"平", 14},
        {U"（", 14},
        {U"a", 7},
        {U"1", 7},
        {U"平均半径（ピクセル）", 140},
        {U"画面洗浄までの回数", 126},
        {U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 364},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DialogFont().TextWidth(c.text), c.width);
    EXPECT_EQ(platform::WrapText(U"平均半径（ピクセル）", 131).size(), 2u);
}

TEST(DialogFontTest, DialogUnitsRoundToTheNearestPixelAsMulDivDoes) {
    struct Case {
        int units, base, per, pixels;
    };
    const Case cases[] = {
        {30, 7, 4, 53},     // 52.5 rounds up
        {110, 14, 8, 193},  // 192.5
        {35, 14, 8, 61},    // 61.25 rounds down
        {69, 7, 4, 121},    // 120.75
        {-30, 7, 4, -53},   // away from zero
        {0, 7, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::UnitsToPixels(c.units, c.base, c.per), c.pixels)
            << c.units << "*" << c.base << "/" << c.per;
}

TEST(DialogFontTest, GlyphsHaveInkAndJapaneseIsCovered) {
    platform::Font& font = platform::DialogFont();
    for (char32_t c : std::u32string(U"A設ー")) {
        const platform::Glyph& glyph = font.GlyphOf(c);
        int ink = 0;
        for (uint8_t v : glyph.coverage) ink += v > 128;
        EXPECT_GT(ink, 5) << static_cast<unsigned>(c);
        EXPECT_GT(glyph.advance, 0);
    }
    EXPECT_EQ(platform::Cp932ToUtf32("\x90\xdd\x92\xe8"
                                     "A"),
              U"設定A");
}

}  // namespace
