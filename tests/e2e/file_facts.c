/* Prints what Windows itself reads from a program file, one "name=value"
   line each, with every character beyond ASCII written as \uXXXX:
   - the DPI settings of its manifest: the activation context of manifest
     resource 1, as the loader makes it when the program starts, asked for
     dpiAware and dpiAwareness;
   - its version resource, as the file's properties in Explorer read it
     (version.dll): the fixed file and product versions, the translation and
     the strings of that translation's block. */
#include <windows.h>
#include <stdio.h>

static const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
static const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
static const wchar_t* const kVersionStrings[] = {L"FileDescription", L"FileVersion",      L"ProductName",
                                                 L"ProductVersion",  L"OriginalFilename", L"InternalName"};

static void PrintValue(const wchar_t* name, const wchar_t* value) {
    printf("%ls=", name);
    for (const wchar_t* c = value; *c; ++c) {
        if (*c >= 0x20 && *c < 0x7F && *c != L'\\') {
            putchar((char)*c);
        } else {
            printf("\\u%04x", (unsigned)*c);
        }
    }
    putchar('\n');
}

static void PrintManifestSettings(const wchar_t* file) {
    ACTCTXW request = {0};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        printf("manifest: no activation context (error %lu)\n", GetLastError());
        return;
    }
    const wchar_t* spaces[] = {kSettings2005, kSettings2016};
    const wchar_t* names[] = {L"dpiAware", L"dpiAwareness"};
    for (int i = 0; i < 2; ++i) {
        wchar_t value[256];
        SIZE_T written = 0;
        if (QueryActCtxSettingsW(0, context, spaces[i], names[i], value, 256, &written)) {
            PrintValue(names[i], value);
        } else {
            printf("%ls: none (error %lu)\n", names[i], GetLastError());
        }
    }
    ReleaseActCtx(context);
}

static void PrintVersion(const wchar_t* file) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    static BYTE data[65536];
    if (size == 0 || size > sizeof data || !GetFileVersionInfoW(file, 0, size, data)) {
        printf("version: none (error %lu)\n", GetLastError());
        return;
    }
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueW(data, L"\\", (void**)&fixed, &length) && length >= sizeof *fixed) {
        printf("FileVersionNumbers=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
               HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
        printf("ProductVersionNumbers=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
               LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
    }
    WORD* translation = NULL;
    if (!VerQueryValueW(data, L"\\VarFileInfo\\Translation", (void**)&translation, &length) || length < 4) {
        printf("Translation: none\n");
        return;
    }
    printf("Translation=%04x %u\n", translation[0], translation[1]);
    for (size_t i = 0; i < sizeof kVersionStrings / sizeof kVersionStrings[0]; ++i) {
        wchar_t path[128];
        wchar_t* text = NULL;
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], kVersionStrings[i]);
        if (VerQueryValueW(data, path, (void**)&text, &length) && text) {
            PrintValue(kVersionStrings[i], text);
        } else {
            printf("%ls: none\n", kVersionStrings[i]);
        }
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        printf("usage: file_facts PROGRAM\n");
        return 2;
    }
    PrintManifestSettings(argv[1]);
    PrintVersion(argv[1]);
    return 0;
}
