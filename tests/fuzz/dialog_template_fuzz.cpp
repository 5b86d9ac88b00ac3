// The dialog template parser on arbitrary bytes: it must neither crash nor
// read outside them, and what it accepts must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialog_template.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool HasNoTerminator(const std::u16string& text) { return text.find(u'\0') == std::u16string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::DialogTemplate dialog;
    if (!platform::ParseDialogTemplate(data, size, dialog)) return 0;
    // The item count is the WORD after the two style DWORDs.
    Check(size >= 18);
    Check(dialog.items.size() == static_cast<std::size_t>(data[8] | data[9] << 8));
    Check((dialog.style & DS_SETFONT) != 0 || (dialog.pointSize == 0 && dialog.faceName.empty()));
    Check(dialog.menuOrdinal == 0 || dialog.menuName.empty());
    Check(dialog.classOrdinal == 0 || dialog.className.empty());
    Check(HasNoTerminator(dialog.caption) && HasNoTerminator(dialog.faceName) && HasNoTerminator(dialog.menuName) &&
          HasNoTerminator(dialog.className));
    std::size_t itemBytes = 0;
    for (const platform::DialogItem& item : dialog.items) {
        Check(item.classOrdinal == 0 || item.className.empty());
        Check(item.textOrdinal == 0 || item.text.empty());
        Check(HasNoTerminator(item.className) && HasNoTerminator(item.text));
        itemBytes += 24 + item.creationData.size();
    }
    Check(itemBytes <= size);
    return 0;
}
