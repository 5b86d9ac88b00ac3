#include "dialog_template.h"

#include <utility>

#include "resource_file.h"

namespace platform {
namespace {

bool ReadShort(ByteReader& reader, short& value) {
    uint16_t bits = 0;
    if (!reader.Read16(bits)) return false;
    value = static_cast<short>(bits);
    return true;
}

bool ReadRect(ByteReader& reader, short& x, short& y, short& cx, short& cy) {
    return ReadShort(reader, x) && ReadShort(reader, y) && ReadShort(reader, cx) && ReadShort(reader, cy);
}

// A menu, class or item title: an ordinal, or a string (empty meaning none).
bool ReadOrdinalOrString(ByteReader& reader, WORD& ordinal, std::u16string& text) {
    ResourceId id;
    if (!ReadResourceId(reader, id)) return false;
    ordinal = id.isOrdinal ? id.ordinal : 0;
    text = std::move(id.name);
    return true;
}

bool ReadItem(ByteReader& reader, DialogItem& item) {
    uint16_t creationSize = 0;
    const uint8_t* creation = nullptr;
    // The size word counts the bytes that follow it.
    if (!reader.AlignToDword() || !reader.Read32(item.style) || !reader.Read32(item.exStyle) ||
        !ReadRect(reader, item.x, item.y, item.cx, item.cy) || !reader.Read16(item.id) ||
        !ReadOrdinalOrString(reader, item.classOrdinal, item.className) ||
        !ReadOrdinalOrString(reader, item.textOrdinal, item.text) || !reader.Read16(creationSize) ||
        !reader.ReadBytes(creationSize, creation)) {
        return false;
    }
    item.creationData.assign(creation, creation + creationSize);
    return true;
}

}  // namespace

bool ParseDialogTemplate(const uint8_t* data, std::size_t size, DialogTemplate& out) {
    if (data == nullptr) return false;
    ByteReader reader(data, size);
    uint16_t version = 0, signature = 0;
    if (reader.Read16(version) && reader.Read16(signature) && version == 1 && signature == 0xFFFF) {
        return false;  // DLGTEMPLATEEX
    }
    reader = ByteReader(data, size);
    DialogTemplate parsed;
    uint16_t itemCount = 0;
    if (!reader.Read32(parsed.style) || !reader.Read32(parsed.exStyle) || !reader.Read16(itemCount) ||
        !ReadRect(reader, parsed.x, parsed.y, parsed.cx, parsed.cy) ||
        !ReadOrdinalOrString(reader, parsed.menuOrdinal, parsed.menuName) ||
        !ReadOrdinalOrString(reader, parsed.classOrdinal, parsed.className) || !reader.ReadString(parsed.caption)) {
        return false;
    }
    if ((parsed.style & DS_SETFONT) != 0 && (!reader.Read16(parsed.pointSize) || !reader.ReadString(parsed.faceName))) {
        return false;
    }
    // Each item takes at least its fixed fields and three words, so a count
    // that the bytes cannot hold fails before anything is reserved for it.
    constexpr std::size_t kSmallestItem = 18 + 2 + 2 + 2;
    if (itemCount > reader.left() / kSmallestItem) return false;
    parsed.items.resize(itemCount);
    for (DialogItem& item : parsed.items) {
        if (!ReadItem(reader, item)) return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace platform
