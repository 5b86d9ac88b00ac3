/*
 * Turns the bytes of a RES file into a list of entries and searches that list by number. One
 * bounds-checked cursor walks the file, and a second one, confined to the header at hand, decodes
 * its fields, so that a header cannot run on into the data. Parsing is all or nothing: one entry
 * that does not fit discards the whole result. Resource data is not copied, so the entries are
 * usable only as long as the caller's buffer is.
 */
#include "resource_file.h"

#include <utility>

namespace platform {

bool ByteReader::Skip(std::size_t count) {
    // Comparing with the bytes left, instead of adding to the offset first, keeps a huge count
    // from wrapping round.
    if (count > left()) return false;
    offset_ += count;
    return true;
}

bool ByteReader::Peek16(uint16_t& value) const {
    if (left() < 2) return false;
    value = static_cast<uint16_t>(data_[offset_] | data_[offset_ + 1] << 8);
    return true;
}

bool ByteReader::Read16(uint16_t& value) {
    if (!Peek16(value)) return false;
    offset_ += 2;
    return true;
}

bool ByteReader::Read32(uint32_t& value) {
    if (left() < 4) return false;
    // Each byte is widened before its shift: a top byte of 0x80 or more, moved up 24 bits, would
    // not fit a signed int.
    value = static_cast<uint32_t>(data_[offset_]) | static_cast<uint32_t>(data_[offset_ + 1]) << 8 |
            static_cast<uint32_t>(data_[offset_ + 2]) << 16 | static_cast<uint32_t>(data_[offset_ + 3]) << 24;
    offset_ += 4;
    return true;
}

bool ByteReader::ReadBytes(std::size_t count, const uint8_t*& at) {
    if (count > left()) return false;
    at = data_ + offset_;
    offset_ += count;
    return true;
}

bool ByteReader::ReadString(std::u16string& text) {
    std::size_t start = offset_;
    std::u16string read;
    for (;;) {
        uint16_t unit = 0;
        if (!Read16(unit)) {
            offset_ = start;  // no terminator before the end
            return false;
        }
        if (unit == 0) break;
        read.push_back(static_cast<char16_t>(unit));
    }
    text = std::move(read);
    return true;
}

bool ReadResourceId(ByteReader& reader, ResourceId& id) {
    uint16_t first = 0;
    if (!reader.Peek16(first)) return false;
    if (first != 0xFFFF) {
        id.isOrdinal = false;
        id.ordinal = 0;
        return reader.ReadString(id.name);
    }
    // Works on a copy, so that the caller's reader moves only when both the marker and the number
    // are there.
    ByteReader ordinal = reader;
    if (!ordinal.Skip(2) || !ordinal.Read16(id.ordinal)) return false;
    id.isOrdinal = true;
    id.name.clear();
    reader = ordinal;
    return true;
}

namespace {

// The fixed fields that follow the type and name in every entry header.
constexpr std::size_t kHeaderTailSize = 16;
// The two size fields, a type and a name as four-byte ordinals, and the tail: 32 bytes.
constexpr std::size_t kSmallestHeaderSize = 8 + 4 + 4 + kHeaderTailSize;

// Alignment counts from the header's start here, which agrees with the file's because entries
// start at multiples of four.
bool ReadHeader(const uint8_t* header, std::size_t size, ResourceEntry& entry) {
    ByteReader reader(header, size);
    uint32_t dataVersion = 0, version = 0, characteristics = 0;
    uint16_t memoryFlags = 0;
    // The fields must fit in the header's size; bytes after them, if a
    // header has any, are passed over with it.
    return reader.Skip(8) && ReadResourceId(reader, entry.type) && ReadResourceId(reader, entry.name) &&
           reader.AlignToDword() && reader.Read32(dataVersion) && reader.Read16(memoryFlags) &&
           reader.Read16(entry.languageId) && reader.Read32(version) && reader.Read32(characteristics);
}

bool IsEmptyEntry(const ResourceEntry& entry) {
    return entry.size == 0 && entry.type.isOrdinal && entry.type.ordinal == 0 && entry.name.isOrdinal &&
           entry.name.ordinal == 0;
}

}  // namespace

std::optional<std::vector<ResourceEntry>> ParseResourceFile(const uint8_t* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    ByteReader file(data, size);
    std::vector<ResourceEntry> entries;
    bool opened = false;
    while (file.left() > 0) {
        std::size_t start = file.offset();
        uint32_t dataSize = 0, headerSize = 0;
        if (!file.Read32(dataSize) || !file.Read32(headerSize)) return std::nullopt;
        // The lower bound is tested first, since subtracting 8 (the sizes already read) from a
        // smaller number would wrap.
        if (headerSize < kSmallestHeaderSize || headerSize % 4 != 0 || headerSize - 8 > file.left()) {
            return std::nullopt;
        }
        ResourceEntry entry;
        if (!ReadHeader(data + start, headerSize, entry)) return std::nullopt;
        file.Skip(headerSize - 8);
        if (!file.ReadBytes(dataSize, entry.data)) return std::nullopt;
        // After a 32-byte header and 5 bytes of data the position is 37, and the next entry starts
        // at 40.
        entry.size = dataSize;
        // The last entry may end without its padding.
        if (!file.AlignToDword()) file.Skip(file.left());
        // Only the opening entry is dropped; an empty one further on is kept like the rest.
        if (!opened) {
            if (!IsEmptyEntry(entry)) return std::nullopt;  // not a RES file
            opened = true;
            continue;
        }
        entries.push_back(std::move(entry));
    }
    if (!opened) return std::nullopt;
    return entries;
}

const ResourceEntry* FindResourceEntry(const std::vector<ResourceEntry>& entries, uint16_t type, uint16_t id) {
    const ResourceEntry* found = nullptr;
    for (const ResourceEntry& entry : entries) {
        if (!entry.type.isOrdinal || entry.type.ordinal != type || !entry.name.isOrdinal || entry.name.ordinal != id) {
            continue;
        }
        // A neutral entry wins even when another language came earlier in the file.
        if (entry.languageId == 0) return &entry;
        if (found == nullptr) found = &entry;
    }
    return found;
}

}  // namespace platform
