// Reading compiled resources in the RES file layout that resource compilers
// write: a sequence of entries, each a header naming the resource's type,
// name and language, then its data. The input is untrusted.
#ifndef KESTROVA_PLATFORM_RESOURCE_FILE_H
#define KESTROVA_PLATFORM_RESOURCE_FILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Reads little-endian fields from untrusted bytes; a read that would pass
// the end fails and leaves the position where it was.
class ByteReader {
public:
    ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t offset() const { return offset_; }
    std::size_t left() const { return size_ - offset_; }

    bool Skip(std::size_t count);
    // Moves to the next multiple of four bytes from the start.
    bool AlignToDword() { return Skip((4 - offset_ % 4) % 4); }
    bool Peek16(uint16_t& value) const;
    bool Read16(uint16_t& value);
    bool Read32(uint32_t& value);
    bool ReadBytes(std::size_t count, const uint8_t*& at);
    // A NUL-terminated UTF-16 string; the terminator is consumed, not kept.
    bool ReadString(std::u16string& text);

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// A resource type or name: a number, or a string.
struct ResourceId {
    bool isOrdinal = true;
    uint16_t ordinal = 0;
    std::u16string name;
};

// 0xFFFF and a WORD ordinal, or a NUL-terminated UTF-16 string.
bool ReadResourceId(ByteReader& reader, ResourceId& id);

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    uint16_t languageId = 0;
    // Into the bytes that were parsed, which must outlive the entry.
    const uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The entries in file order, without the empty entry that opens the file;
// nothing when any part is malformed or lies past the end.
std::optional<std::vector<ResourceEntry>> ParseResourceFile(const uint8_t* data, std::size_t size);

// The entry of a numeric type and name: the language-neutral one when there
// is one, else the first in file order; null when there is none.
const ResourceEntry* FindResourceEntry(const std::vector<ResourceEntry>& entries, uint16_t type, uint16_t id);

}  // namespace platform

#endif
