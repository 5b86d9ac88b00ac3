// Message names for the probes' logs: the messages that the platform sends
// a top-level window and its controls, by number.
#ifndef KESTROVA_DIFF_PROBE_MESSAGES_H
#define KESTROVA_DIFF_PROBE_MESSAGES_H

#include <windows.h>

#include <cstdio>
#include <string>

namespace probe {

// Turns a message number into the text a probe prints for it, so that logs can be compared by
// name. It scans a static table, returns the name of the first entry that matches and otherwise
// formats the number itself in hexadecimal, so an unlisted message still gets a readable label.
// The timer probe labels each message it takes from the queue this way before dispatching it.
inline std::string MessageName(UINT message) {
    struct Name {
        // The rows are not in numeric order throughout (0x0133 comes after 0x02A3), so the search
        // has to stay linear unless the table is sorted first.
        UINT message;
        const char* name;
    };
    // A table laid out by hand.
    // clang-format off
    static const Name names[] = {
        {0x0001, "WM_CREATE"},          {0x0002, "WM_DESTROY"},          {0x0003, "WM_MOVE"},
        {0x0005, "WM_SIZE"},            {0x0006, "WM_ACTIVATE"},         {0x0007, "WM_SETFOCUS"},
        {0x0008, "WM_KILLFOCUS"},       {0x000C, "WM_SETTEXT"},          {0x000D, "WM_GETTEXT"},
        {0x000E, "WM_GETTEXTLENGTH"},   {0x000F, "WM_PAINT"},            {0x0010, "WM_CLOSE"},
        {0x0012, "WM_QUIT"},            {0x0014, "WM_ERASEBKGND"},       {0x0018, "WM_SHOWWINDOW"},
        {0x001C, "WM_ACTIVATEAPP"},     {0x0020, "WM_SETCURSOR"},        {0x0021, "WM_MOUSEACTIVATE"},
        {0x0024, "WM_GETMINMAXINFO"},   {0x0046, "WM_WINDOWPOSCHANGING"}, {0x0047, "WM_WINDOWPOSCHANGED"},
        {0x007F, "WM_GETICON"},         {0x0081, "WM_NCCREATE"},         {0x0082, "WM_NCDESTROY"},
        {0x0083, "WM_NCCALCSIZE"},      {0x0084, "WM_NCHITTEST"},        {0x0085, "WM_NCPAINT"},
        {0x0086, "WM_NCACTIVATE"},      {0x0087, "WM_GETDLGCODE"},       {0x0100, "WM_KEYDOWN"},
        {0x0101, "WM_KEYUP"},           {0x0102, "WM_CHAR"},             {0x0104, "WM_SYSKEYDOWN"},
        {0x0110, "WM_INITDIALOG"},      {0x0111, "WM_COMMAND"},          {0x0112, "WM_SYSCOMMAND"},
        {0x0113, "WM_TIMER"},           {0x0128, "WM_UPDATEUISTATE"},    {0x0200, "WM_MOUSEMOVE"},
        {0x0201, "WM_LBUTTONDOWN"},     {0x0202, "WM_LBUTTONUP"},        {0x0210, "WM_PARENTNOTIFY"},
        {0x0281, "WM_IME_SETCONTEXT"},  {0x0282, "WM_IME_NOTIFY"},       {0x02A3, "WM_MOUSELEAVE"},
        {0x0133, "WM_CTLCOLOREDIT"},    {0x0135, "WM_CTLCOLORBTN"},      {0x0136, "WM_CTLCOLORDLG"},
        {0x0138, "WM_CTLCOLORSTATIC"},  {0x031F, "WM_DWMNCRENDERINGCHANGED"},
    };
    // clang-format on
    for (const Name& n : names)
        if (n.message == message) return n.name;
    // Room for the longest case: "0x", eight digits for a 32-bit value and the terminator make 11
    // characters. Four digits are only the minimum width, so WM_USER + 1 gives "0x0401".
    char number[16];
    std::snprintf(number, sizeof number, "0x%04X", message);
    return number;
}

}  // namespace probe

#endif
