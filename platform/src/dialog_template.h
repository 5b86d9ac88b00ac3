// Dialog templates in the classic (DIALOG, not DIALOGEX) layout that
// resource compilers write: a DLGTEMPLATE header, its menu, class, caption
// and font, then one DLGITEMTEMPLATE per control, each on a DWORD boundary.
#ifndef KESTROVA_PLATFORM_DIALOG_TEMPLATE_H
#define KESTROVA_PLATFORM_DIALOG_TEMPLATE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The predefined control classes that an item names by ordinal.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kListBoxClass = 0x0083;
constexpr WORD kScrollBarClass = 0x0084;
constexpr WORD kComboBoxClass = 0x0085;

struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    WORD classOrdinal = 0;  // 0 when the class is named
    std::u16string className;
    WORD textOrdinal = 0;  // a resource number (an icon's) in place of text; 0 for text
    std::u16string text;
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD menuOrdinal = 0;  // 0 with an empty menuName: no menu
    std::u16string menuName;
    WORD classOrdinal = 0;  // 0 with an empty className: the dialog class
    std::u16string className;
    std::u16string caption;
    WORD pointSize = 0;  // with DS_SETFONT only
    std::u16string faceName;
    std::vector<DialogItem> items;
};

// False for an extended template and for any truncated or malformed one.
bool ParseDialogTemplate(const uint8_t* data, std::size_t size, DialogTemplate& out);

}  // namespace platform

#endif
