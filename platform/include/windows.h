/* The Win32 subset that Kestrova uses, for the native Linux build.
 *
 * Declares only what the program and the platform's own dialog manager use,
 * with the documented names, types and values of the ANSI Win32 interface.
 * Handles are distinct pointer types so that mixing them up fails to compile,
 * as it does against the real interface. */
#ifndef KESTROVA_PLATFORM_WINDOWS_H
#define KESTROVA_PLATFORM_WINDOWS_H

#include <stdint.h>
#include <stddef.h>

#define WINAPI
#define WINAPIV
#define CALLBACK
#define APIENTRY

/* An int, so a true result can be any non-zero value; test it against zero, not against TRUE. */
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
/* Fixed at 32 bits, because long has 64 bits on 64-bit Linux and would change structure sizes and
   the wrap-around of unsigned arithmetic. */
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef int INT;
typedef uint16_t ATOM;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
/* As wide as a pointer, since messages carry pointers in their parameters and results; passing one
   through a UINT or LONG would cut it off in a 64-bit build. */
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;

#define TRUE 1
#define FALSE 0

/* Gives each handle its own structure type to point to, so an HDC passed as an HWND is a compile
   error; the member is there because C allows no empty structure. */
#define KESTROVA_DECLARE_HANDLE(name) \
    struct name##__ {                 \
        int unused;                   \
    };                                \
    typedef struct name##__* name

KESTROVA_DECLARE_HANDLE(HWND);
KESTROVA_DECLARE_HANDLE(HINSTANCE);
KESTROVA_DECLARE_HANDLE(HDC);
KESTROVA_DECLARE_HANDLE(HICON);
KESTROVA_DECLARE_HANDLE(HMENU);
KESTROVA_DECLARE_HANDLE(HBRUSH);
KESTROVA_DECLARE_HANDLE(HBITMAP);
/* The same type as HICON, so the compiler does not notice an icon and a cursor being swapped. */
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
/* Any handle converts to this implicitly, which lets SelectObject and DeleteObject take brushes
   and bitmaps alike; in C++ the way back needs a cast. */
typedef void* HGDIOBJ;

#undef KESTROVA_DECLARE_HANDLE

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

/* The right and bottom edges are exclusive: {0, 0, 640, 480} covers x from 0 to 639, and the width
   is right - left. */
typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

/* What lParam points to in WM_NCCREATE and WM_CREATE. The sizes and positions stand in the reverse
   order of CreateWindowExA's arguments, so fill it by name, not by position. */
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    /* Signed, unlike the DWORD passed to CreateWindowExA: a style with WS_POPUP is negative here
       and sign-extends when widened, so cast it to DWORD first. */
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS;

/* Words, resources and colours. */
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
/* The result is unsigned. A signed half, such as a wheel delta of -120, comes out as 65416 and has
   to be cast to a 16-bit signed type. */
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
/* Both halves are masked, so a negative low half cannot spill into the high one: MAKELONG(-1, 2)
   is 0x0002FFFF. */
#define MAKELONG(a, b) ((LONG)(((WORD)(0xffff & (a))) | ((DWORD)((WORD)(0xffff & (b)))) << 16))
/* The step through DWORD stops sign extension: a high half of 0x8000 gives 0x80000000, not
   0xFFFFFFFF80000000, in a 64-bit WPARAM. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
/* Carries a 16-bit number in a pointer that must not be dereferenced. IS_INTRESOURCE tells it from
   a real name by the zero bits above the low 16, and so accepts null as well. */
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
/* Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each channel is cut to 8 bits, so 256
   becomes 0 rather than 255. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* Window messages. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_GETICON 0x007F
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
/* Sent only to windows whose class has CS_DBLCLKS, in place of the second button-down message; a
   handler that counts presses must treat both alike. */
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_SELECT 0x0285
#define WM_QUERYNEWPALETTE 0x030F
#define WM_USER 0x0400

#define HTCLIENT 1
#define ICON_SMALL 0
#define ICON_BIG 1
#define SIZE_RESTORED 0
/* The SWP_NO flags are negative: a set bit means that the matching WINDOWPOS fields are to be
   ignored. */
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

#define WA_INACTIVE 0
#define WA_ACTIVE 1

/* The system uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask with 0xFFF0 before
   comparing: 0xF143 becomes 0xF140, SC_SCREENSAVE. */
#define SC_CLOSE 0xF060
#define SC_SCREENSAVE 0xF140

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* Virtual keys. */
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

/* Class and window styles. */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
/* Equals WS_BORDER | WS_DLGFRAME, so a non-zero AND also matches a window with just a border;
   compare the masked style with the whole value. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_EX_TOPMOST 0x00000008L

/* With this bit, the dialog template holds a point size and a face name after the title; a reader
   that ignores it would take them for the first control. */
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_3DLOOK 0x0004L

/* The button types are numbers in the low four bits, not flags: BS_AUTOCHECKBOX (3) contains the
   bit of BS_DEFPUSHBUTTON (1). Mask with BS_TYPEMASK, then compare for equality. */
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_TYPEMASK 0x0000000FL

#define ES_LEFT 0x0000L
#define ES_NUMBER 0x2000L
#define ES_AUTOHSCROLL 0x0080L
#define SS_LEFT 0x00000000L

#define BM_GETCHECK 0x00F0
/* Changes the state without telling the parent, whereas BM_CLICK takes the focus and ends in a
   BN_CLICKED notification. */
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
/* Notification codes arrive in the high word of WM_COMMAND's wParam, the control's identifier in
   the low word. As this code is 0, a button click's wParam equals the identifier. */
#define BN_CLICKED 0

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

#define IDOK 1
#define IDCANCEL 2

#define MB_OK 0x00000000L

#define GW_HWNDNEXT 2
#define GW_CHILD 5

#define SW_HIDE 0
#define SW_SHOWDEFAULT 10

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

/* GDI. */
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

#define SRCCOPY (DWORD)0x00CC0020
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
/* Cannot be confused with a colour made by RGB, whose top byte is zero. The channel macros would
   read it as white, so compare before splitting. */
#define CLR_INVALID 0xFFFFFFFF

#ifdef __cplusplus
extern "C" {
#endif

/* The program's entry function, called by the platform's start-up. */
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandTail, int showFlag);

/* Windows and classes. */
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
/* The window procedure runs before this returns, so a variable that receives the handle is not yet
   set during WM_CREATE. The last argument reaches it as lpCreateParams. */
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI GetFocus(void);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetParent(HWND window);
HWND WINAPI GetWindow(HWND window, UINT relation);
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
/* A null window stands for the screen. A RECT can be converted as two points, with a count of 2. */
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);

/* Messages. */
BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Returns before the message is handled, so data that lParam points to must outlive the call; with
   SendMessageA the procedure has finished by the time it returns. */
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);

/* Timers. */
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC timerProc);
BOOL WINAPI KillTimer(HWND window, UINT_PTR timerId);

/* Cursor. */
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
HCURSOR WINAPI SetCursor(HCURSOR cursor);

/* GDI. */
HDC WINAPI GetDC(HWND window);
/* Also marks the window's update region as painted; a WM_PAINT handler that skips it keeps
   receiving WM_PAINT. */
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
int WINAPI ReleaseDC(HWND window, HDC dc);
HDC WINAPI CreateCompatibleDC(HDC dc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
/* Returns the object selected before. Keep it and select it again before deleting the new one,
   since an object must not be deleted while selected. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
BOOL WINAPI DeleteDC(HDC dc);
BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rasterOperation);
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
HGDIOBJ WINAPI GetStockObject(int index);

/* Resources and strings. */
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...);

/* Private-profile (INI) files. */
DWORD WINAPI GetTickCount(void);
void WINAPI Sleep(DWORD milliseconds);
/* The default is signed but the result is not: a default of -1 comes back as 4294967295 until cast
   to int. */
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

/* Dialogs. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND control);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
/* Returns 0 for a field holding 0 and for one that is no number; only the translated flag tells
   them apart. */
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

#ifdef __cplusplus
}
#endif

#endif
