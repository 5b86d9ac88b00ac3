/*
 * Finds a font for the dialogs' Japanese text through fontconfig, loads it with FreeType, and
 * measures and rasterizes its characters. DialogFont chooses and opens the font on first use and
 * hands the same one to later callers, ending the process when none can be had. Widths are sums of
 * glyph advances, and each glyph is rendered on first request and kept in the font's cache. Text
 * in code page 932 has to pass through Cp932ToUtf32 first, since glyphs are looked up by code
 * point.
 */
#include "font.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "text_encoding.h"

namespace platform {

// FreeType's library and face, released together.
struct Font::Library {
    // Both handles start null so that an Open that fails halfway releases just what it got. The
    // face goes first, because FT_Done_FreeType also destroys the faces still open in its library.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

constexpr const char* kPreferredFamily = "IPAGothic";
// A 10-point font on a 96-dpi screen: -MulDiv(10, 96, 72) pixels, the
// em size, as a dialog template's font is created.
constexpr int kDialogFontPixels = 13;

// Returns a copy, since the pattern owns the string and Match destroys the pattern before its
// caller uses the result. A missing property gives an empty string.
std::string StringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value
               ? reinterpret_cast<const char*>(value)
               : std::string();
}

// A font can carry several family names, for example one per language, so the loop goes on until
// fontconfig has no value at index i.
bool HasFamily(FcPattern* pattern, const std::string& family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (value && family == reinterpret_cast<const char*>(value)) return true;
    return false;
}

bool CoversJapanese(FcPattern* pattern) {
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) == FcResultMatch && languages &&
           FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The font that fontconfig matches for a pattern, when it passes the test.
template <typename Accept>
Font::Choice Match(FcConfig* config, const char* query, Accept accept) {
    Font::Choice choice;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) return choice;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    // FcFontMatch returns the nearest font even when it is nothing like the query, so the test on
    // the font found decides. A refusal leaves the file empty, which Choose takes as no match.
    if (found && result == FcResultMatch && accept(found)) {
        choice.file = StringOf(found, FC_FILE);
        choice.family = StringOf(found, FC_FAMILY);
    }
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(pattern);
    return choice;
}

}  // namespace

Font::Choice Font::Choose() {
    Choice choice;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        choice.problem = "fontconfig could not load its configuration, so no font for the dialogs' Japanese text";
        return choice;
    }
    choice = Match(config, kPreferredFamily, [](FcPattern* p) { return HasFamily(p, kPreferredFamily); });
    if (choice.file.empty()) choice = Match(config, ":lang=ja", CoversJapanese);
    if (choice.file.empty())
        choice.problem =
            "no font covers Japanese for the dialogs' text (fontconfig finds neither IPAGothic nor "
            "any font for :lang=ja; Debian's fonts-ipafont-gothic provides one)";
    FcConfigDestroy(config);
    return choice;
}

std::unique_ptr<Font> Font::Open(const std::string& file, const std::string& family, int pixels) {
    std::unique_ptr<Font> font(new Font);
    font->library_ = std::make_unique<Library>();
    Library& library = *font->library_;
    if (FT_Init_FreeType(&library.library) != 0) return nullptr;
    if (FT_New_Face(library.library, file.c_str(), 0, &library.face) != 0) return nullptr;
    // This first size serves the metrics read below, including the fallback ones; the size that
    // glyphs are rendered at is set after them.
    if (FT_Set_Pixel_Sizes(library.face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    font->family_ = family;
    // The character cell as Windows takes it from a TrueType font: the
    // OS/2 table's Windows ascent and descent, scaled to the em size.
    FT_Face face = library.face;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double scale = static_cast<double>(pixels) / face->units_per_EM;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        font->ascent_ = static_cast<int>(std::lround(os2->usWinAscent * scale));
        font->descent_ = static_cast<int>(std::lround(os2->usWinDescent * scale));
    } else {
        // FreeType gives these in 64ths of a pixel, with the descender negative below the
        // baseline: -192 is negated to 192 and shifted to 3 pixels.
        font->ascent_ = static_cast<int>(face->size->metrics.ascender >> 6);
        font->descent_ = static_cast<int>(-face->size->metrics.descender >> 6);
    }
    // The glyphs are drawn as Wine draws this font's: with an em as large as
    // the character cell, so that a full-width character advances by the
    // cell's height and a half-width one by half of it.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->Height())) != 0) return nullptr;
    return font;
}

Font::~Font() = default;

const Glyph& Font::GlyphOf(char32_t character) {
    auto known = glyphs_.find(character);
    if (known != glyphs_.end()) return known->second;
    // The entry is made before loading, so a character that fails to load or render stays cached
    // as it is here and is not tried again.
    Glyph& glyph = glyphs_[character];
    FT_Face face = library_->face;
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 64ths of a pixel and is rounded to the nearest: 416, or 6.5 pixels, gives
    // (416 + 32) >> 6 = 7.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    // The slot's bitmap is overwritten by the next glyph loaded, so it is copied, one byte per
    // pixel. Rows are packed to the glyph's width here, while FreeType's rows are pitch bytes
    // apart.
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[static_cast<size_t>(y) * glyph.width + x] =
                slot->bitmap.buffer[static_cast<ptrdiff_t>(y) * slot->bitmap.pitch + x];
    return glyph;
}

int Font::TextWidth(std::u32string_view text) {
    int width = 0;
    for (char32_t c : text) width += GlyphOf(c).advance;
    return width;
}

// The letters' total width over 26, plus one, halved: the rounded average
// of 52 letters.
int Font::AverageLetterWidth() {
    int total = 0;
    for (char32_t c = 'a'; c <= 'z'; ++c) total += GlyphOf(c).advance;
    for (char32_t c = 'A'; c <= 'Z'; ++c) total += GlyphOf(c).advance;
    // Letters totalling 338 pixels, 6.5 on average, give 338 / 26 = 13, then 14 / 2 = 7.
    return (total / 26 + 1) / 2;
}

Font& DialogFont() {
    static std::unique_ptr<Font> font = [] {
        Font::Choice choice = Font::Choose();
        std::unique_ptr<Font> opened;
        if (!choice.file.empty()) opened = Font::Open(choice.file, choice.family, kDialogFontPixels);
        if (!opened) {
            std::fflush(stdout);
            // Choose sets a problem whenever it finds no file, so an empty one here means that
            // Open failed.
            if (choice.problem.empty()) choice.problem = "FreeType cannot read the dialog font " + choice.file;
            std::fprintf(stderr, "kestrova: %s\n", choice.problem.c_str());
            std::fflush(stderr);
            std::exit(1);
        }
        return opened;
    }();
    return *font;
}

std::u32string Cp932ToUtf32(std::string_view bytes) {
    std::string utf8 = Cp932ToUtf8(bytes);
    std::u32string text;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: five bits for two bytes, four for three, three
        // for four. E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        text.push_back(c);
        i += length;
    }
    return text;
}

}  // namespace platform
