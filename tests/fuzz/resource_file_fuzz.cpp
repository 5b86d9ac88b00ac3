// RES file parsing and the resource functions on arbitrary bytes: nothing
// may crash or read outside them, and every entry must lie within them.
#include <windows.h>
#include <win32_test.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resource_file.h"
#include "resources.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    auto entries = platform::ParseResourceFile(data, size);
    if (entries) {
        for (const platform::ResourceEntry& entry : *entries) {
            // The size test comes first so that the subtraction cannot go below data: with 100
            // bytes and an entry of 40, the entry may start at offset 60 at the latest.
            Check(entry.data >= data && entry.size <= size && entry.data <= data + size - entry.size);
        }
        for (uint16_t type : {platform::kIconResource, platform::kDialogResource, platform::kStringResource,
                              platform::kIconGroupResource}) {
            const platform::ResourceEntry* found = platform::FindResourceEntry(*entries, type, 1);
            Check(found == nullptr ||
                  (found->type.isOrdinal && found->type.ordinal == type && found->name.ordinal == 1));
        }
    }

    // Bytes that the parser rejected are installed too, so the loaders below also meet a file
    // without entries.
    win32test::UseResources(data, size);
    char buffer[8];
    // String resources come in blocks of 16: ids 15 and 16 lie either side of a block boundary,
    // and 1007 ends the block that starts at 992.
    for (UINT id : {0u, 1u, 15u, 16u, 1001u, 1007u}) {
        int length = LoadStringA(nullptr, id, buffer, sizeof buffer);
        // Eight bytes hold at most seven characters and the terminator, which must be written even
        // when no string is found.
        Check(length >= 0 && length < static_cast<int>(sizeof buffer) && buffer[length] == '\0');
        Check(entries || length == 0);
    }
    for (int id : {1, 100}) {
        HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(id));
        platform::IconImage image;
        // Finding no icon is fine, but a handle requires a parsed file and a picture that is not
        // empty.
        Check(icon == nullptr ||
              (entries && platform::DescribeIcon(icon, image) && image.width > 0 && image.height > 0));
    }
    return 0;
}
