/* Prints the DPI settings that the system itself reads from a program's
   manifest: it makes the activation context of manifest resource 1 of the
   file named on the command line, as the loader does when that program
   starts, and asks it for dpiAware and dpiAwareness, one line each. */
#include <windows.h>
#include <stdio.h>

static const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
static const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

static void PrintSetting(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[256];
    SIZE_T written = 0;
    if (QueryActCtxSettingsW(0, context, space, name, value, sizeof value / sizeof value[0], &written)) {
        printf("%ls=%ls\n", name, value);
    } else {
        printf("%ls: none (error %lu)\n", name, GetLastError());
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        printf("usage: manifest_settings PROGRAM\n");
        return 2;
    }
    ACTCTXW request = {0};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = argv[1];
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        printf("no activation context (error %lu)\n", GetLastError());
        return 1;
    }
    PrintSetting(context, kSettings2005, L"dpiAware");
    PrintSetting(context, kSettings2016, L"dpiAwareness");
    ReleaseActCtx(context);
    return 0;
}
