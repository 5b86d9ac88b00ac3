/*
 * Serves strings, icons and raw resource data from one process-wide set of parsed resources, which
 * holds either the program's embedded bytes or a copy of bytes handed in by a test. A lookup goes
 * from the Win32 call through that set to an entry, whose data is then decoded afresh with a
 * bounds-checked reader. Icons differ: once loaded they are remembered by group number and keep
 * their handle until the set is replaced. Malformed data is answered like a missing resource, with
 * an empty string, a null handle or no value.
 */
#include "resources.h"

#include <win32_test.h>

#include <cstring>
#include <map>
#include <string>

#include "call_record.h"
#include "handles.h"
#include "resource_file.h"
#include "text_encoding.h"

// The compiled resources that the native build embeds in a program; weak, so
// that a program without them links and simply has no resources.
extern "C" const unsigned char win32_resource_data[] __attribute__((weak));
// In a program without resources both weak symbols have a null address, which UseProgram tests
// before it subtracts them to get the size.
extern "C" const unsigned char win32_resource_data_end[] __attribute__((weak));

namespace platform {
namespace {

// Outside the ranges of the platform's window, GDI and device context handles.
constexpr uintptr_t kProgramInstance = 0x10000000;
constexpr uintptr_t kFirstIconHandle = 0x00C00000;

struct LoadedIcon {
    uint16_t group = 0;
    IconImage image;
};

// An icon image: a BITMAPINFOHEADER whose height counts the colour bits and
// the mask, the palette, the colour bits and the 1-bit mask.
bool ReadIconImage(const ResourceEntry& entry, IconImage& image) {
    ByteReader reader(entry.data, entry.size);
    uint32_t headerSize = 0, width = 0, doubleHeight = 0, compression = 0, unused = 0, coloursUsed = 0;
    uint16_t planes = 0, bitCount = 0;
    if (!reader.Read32(headerSize) || !reader.Read32(width) || !reader.Read32(doubleHeight) || !reader.Read16(planes) ||
        !reader.Read16(bitCount) || !reader.Read32(compression) || !reader.Read32(unused) || !reader.Read32(unused) ||
        !reader.Read32(unused) || !reader.Read32(coloursUsed)) {
        return false;
    }
    constexpr uint32_t kLargestSide = 256;
    constexpr uint32_t kRgb = 0;
    bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    // The side and depth limits also keep the size sums below within 32 bits: the largest row is
    // 256 * 32 bits, or 1024 bytes, and 256 such rows make 262144 bytes. A negative height, read
    // as unsigned, is far above the limit and is refused.
    if (headerSize < 40 || headerSize > entry.size || width == 0 || width > kLargestSide || doubleHeight == 0 ||
        doubleHeight % 2 != 0 || doubleHeight / 2 > kLargestSide || planes != 1 ||
        !(paletted || bitCount == 24 || bitCount == 32) || compression != kRgb) {
        return false;
    }
    uint32_t height = doubleHeight / 2;
    uint32_t largestPalette = paletted ? 1u << bitCount : 0;
    if (coloursUsed > largestPalette) return false;
    // A count of zero stands for the full palette, so 4 bits per pixel gives 16 colours and 64
    // bytes. Depths of 24 and 32 bits have a largest palette of 0, so the check above refuses a
    // colour count for them.
    uint32_t paletteSize = 4 * (coloursUsed != 0 ? coloursUsed : largestPalette);
    auto rowBytes = [](uint32_t bits) { return (bits + 31) / 32 * 4; };
    // Rows of both bitmaps are padded to 32 bits. A 32x32 image of 4 bits with a 40-byte header
    // needs 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes.
    std::size_t needed = std::size_t{headerSize} + paletteSize + rowBytes(width * bitCount) * height +
                         rowBytes(width) * height;
    if (needed > entry.size) return false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bitCount = bitCount;
    return true;
}

// The first image of an icon group: a GRPICONDIR (reserved, type 1, count)
// and its entries, each naming an icon resource by number.
bool ReadIconGroup(const ResourceEntry& group, uint16_t& firstImage) {
    ByteReader reader(group.data, group.size);
    uint16_t reserved = 0, type = 0, count = 0, planes = 0, bitCount = 0;
    uint32_t bytesInResource = 0;
    constexpr uint16_t kIconType = 1;
    // The four skipped bytes are the first entry's width, height, colour count and reserved byte.
    // Later entries are not looked at, whatever their size or depth.
    return reader.Read16(reserved) && reader.Read16(type) && reader.Read16(count) && reserved == 0 &&
           type == kIconType && count > 0 && reader.Skip(4) && reader.Read16(planes) && reader.Read16(bitCount) &&
           reader.Read32(bytesInResource) && reader.Read16(firstImage);
}

// Sixteen strings to a block, each a length in UTF-16 units and the units.
std::optional<std::u16string> ReadStringFromBlock(const ResourceEntry& block, unsigned index) {
    ByteReader reader(block.data, block.size);
    // The strings have no offset table, so each one before the wanted index is stepped over by its
    // length. The loop ends by returning: at the index, or where the block runs out.
    for (unsigned i = 0;; ++i) {
        uint16_t length = 0;
        if (!reader.Read16(length)) return std::nullopt;
        if (i < index) {
            if (!reader.Skip(std::size_t{length} * 2)) return std::nullopt;
            continue;
        }
        std::u16string text(length, u'\0');
        for (char16_t& unit : text) {
            uint16_t value = 0;
            if (!reader.Read16(value)) return std::nullopt;
            unit = static_cast<char16_t>(value);
        }
        if (text.empty()) return std::nullopt;  // blocks hold absent strings as empty ones
        return text;
    }
}

// Owns the resource bytes, the entries parsed from them and the icons loaded from them. The three
// belong together, so both ways of switching go through Replace, which changes them as one.
class ResourceSet {
public:
    ResourceSet() { UseProgram(); }

    void UseProgram() {
        if (usingProgram_) return;  // keeps the icons already loaded
        const uint8_t* begin = win32_resource_data;
        const uint8_t* end = win32_resource_data_end;
        Replace({}, begin, begin != nullptr && end > begin ? static_cast<std::size_t>(end - begin) : 0);
        usingProgram_ = true;
    }

    void Use(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> copy(bytes, bytes + (bytes != nullptr ? size : 0));
        // The address is taken before the vector is moved from. Asked for within the call below,
        // it could come from the vector already emptied, as arguments have no fixed order of
        // evaluation.
        const uint8_t* begin = copy.data();
        Replace(std::move(copy), begin, size);
        usingProgram_ = false;
    }

    const ResourceEntry* Find(uint16_t type, uint16_t id) const { return FindResourceEntry(entries_, type, id); }

    HICON LoadIcon(uint16_t group) {
        // Loading a group again gives the same handle. Failures are not remembered, so they are
        // looked up anew on each call.
        if (auto known = iconsByGroup_.find(group); known != iconsByGroup_.end()) return known->second;
        const ResourceEntry* groupEntry = Find(kIconGroupResource, group);
        uint16_t firstImage = 0;
        if (groupEntry == nullptr || !ReadIconGroup(*groupEntry, firstImage)) return nullptr;
        const ResourceEntry* imageEntry = Find(kIconResource, firstImage);
        LoadedIcon icon{group, {}};
        if (imageEntry == nullptr || !ReadIconImage(*imageEntry, icon.image)) return nullptr;
        auto handle = AsHandle<HICON>(icons_.Add(icon).first);
        iconsByGroup_.emplace(group, handle);
        return handle;
    }

    const LoadedIcon* FindIcon(HICON icon) const { return icons_.Find(icon); }

private:
    // The entries point into `bytes` (or into the embedded data), which moves
    // into bytes_ without its buffer moving.
    void Replace(std::vector<uint8_t> bytes, const uint8_t* data, std::size_t size) {
        // This can free the buffer that the old entries point into, so nothing may search entries_
        // until it is assigned below.
        bytes_ = std::move(bytes);
        auto parsed = size > 0 ? ParseResourceFile(data, size) : std::nullopt;
        // Bytes that do not parse leave an empty set, not the previous one.
        entries_ = parsed ? std::move(*parsed) : std::vector<ResourceEntry>{};
        // Handles of the icons of other resources find nothing from now on.
        for (const auto& [group, handle] : iconsByGroup_) icons_.Remove(handle);
        iconsByGroup_.clear();
    }

    bool usingProgram_ = false;
    std::vector<uint8_t> bytes_;
    std::vector<ResourceEntry> entries_;
    HandleTable<LoadedIcon> icons_{kFirstIconHandle};
    std::map<uint16_t, HICON> iconsByGroup_;
};

ResourceSet& Resources() {
    static ResourceSet resources;
    return resources;
}

std::optional<std::u16string> FindString(UINT id) {
    // LoadStringA takes the identifier's low word, as the Win32 interface does.
    uint16_t number = LOWORD(id);
    // Blocks are numbered from 1. String 1000 is in block 1000 / 16 + 1 = 63, at index 8, since
    // that block starts at 992.
    const ResourceEntry* block = Resources().Find(kStringResource, static_cast<uint16_t>((number >> 4) + 1));
    if (block == nullptr) return std::nullopt;
    return ReadStringFromBlock(*block, number & 0x0F);
}

}  // namespace

void ResetResources() { Resources().UseProgram(); }

HINSTANCE ProgramInstance() { return AsHandle<HINSTANCE>(kProgramInstance); }

bool IsProgramInstance(HINSTANCE instance) { return instance == nullptr || instance == ProgramInstance(); }

std::optional<std::vector<uint8_t>> FindResourceBytes(uint16_t type, uint16_t id) {
    const ResourceEntry* entry = Resources().Find(type, id);
    if (entry == nullptr) return std::nullopt;
    // The copy stays valid when the resources are replaced, which a pointer into the entry would
    // not.
    return std::vector<uint8_t>(entry->data, entry->data + entry->size);
}

bool DescribeIcon(HICON icon, IconImage& image) {
    const LoadedIcon* loaded = Resources().FindIcon(icon);
    if (loaded == nullptr) return false;
    image = loaded->image;
    return true;
}

}  // namespace platform

extern "C" {

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    platform::RecordCall([&] { return "LoadStringA(" + std::to_string(id) + "," + std::to_string(size) + ")"; });
    if (buffer == nullptr || size <= 0) return 0;
    auto text = platform::IsProgramInstance(instance) ? platform::FindString(id) : std::nullopt;
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    std::string ansi = platform::Utf16ToAnsi(*text);
    // One byte is held back for the terminator: a buffer of 10 takes at most 9 bytes of text. The
    // limit applies to the converted bytes, not to the UTF-16 units.
    std::size_t length = platform::AnsiPrefixLength(ansi, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, ansi.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    platform::RecordCall([&] {
        return IS_INTRESOURCE(name) ? "LoadIconA(" + std::to_string(LOWORD(name)) + ")"
                                    : std::string("LoadIconA(name)");
    });
    // Only numbered icons can be loaded; a name given as a string yields null without a search.
    if (!platform::IsProgramInstance(instance) || !IS_INTRESOURCE(name)) return nullptr;
    return platform::Resources().LoadIcon(LOWORD(name));
}

}  // extern "C"

namespace win32test {

void UseResources(const void* data, std::size_t size) { platform::Resources().Use(data, size); }

void UseProgramResources() { platform::ResetResources(); }

HINSTANCE ProgramInstance() { return platform::ProgramInstance(); }

}  // namespace win32test
