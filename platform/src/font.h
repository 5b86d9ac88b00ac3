// The one font the platform draws dialog text with: a face that covers
// Japanese, found through fontconfig and rasterised with FreeType at the
// dialog font's size, with the metrics that Windows derives dialog units
// from.
#ifndef KESTROVA_PLATFORM_FONT_H
#define KESTROVA_PLATFORM_FONT_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One character's picture: coverage from 0 (none) to 255 (full), its
// top-left corner relative to the pen on the baseline, and how far the pen
// moves on.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;  // rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

class Font {
public:
    // Where the font was found, or why none was.
    struct Choice {
        std::string file;  // empty: none found
        std::string family;
        std::string problem;  // the one line to show when none was found
    };
    // IPA Gothic when fontconfig knows it, else the best fontconfig match
    // that covers Japanese.
    static Choice Choose();

    // The font of the given file at an em size in pixels; null when FreeType
    // cannot read it.
    static std::unique_ptr<Font> Open(const std::string& file, const std::string& family, int pixels);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Family() const { return family_; }
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // The character height (ascent and descent), Windows' tmHeight.
    int Height() const { return ascent_ + descent_; }
    // The average width of the 52 Latin letters, rounded, as the dialog
    // manager measures a dialog font for its horizontal base unit.
    int AverageLetterWidth();

    const Glyph& GlyphOf(char32_t character);
    int TextWidth(std::u32string_view text);

private:
    Font() = default;
    struct Library;
    std::unique_ptr<Library> library_;
    std::string family_;
    int ascent_ = 0;
    int descent_ = 0;
    std::map<char32_t, Glyph> glyphs_;
};

// The dialog font of this process, opened on first use at the size of a
// 10-point font on a 96-dpi screen. With no font to be found it writes one
// line to standard error and ends the process with exit code 1.
Font& DialogFont();

// Code page 932 text as characters.
std::u32string Cp932ToUtf32(std::string_view bytes);

}  // namespace platform

#endif
