// LoadStringA and wsprintfA: lengths, truncation at the buffer's size
// (double-byte characters of code page 932 included) and the "%u" family.
#include "probe.h"
#include "probe_resources.h"

namespace {

void ProbeLoadString(HINSTANCE instance, UINT id, int size) {
    char buffer[128];
    for (char& c : buffer) c = '#';
    int length = LoadStringA(instance, id, buffer, size);
    // Everything up to the terminator and one byte past it, so that a
    // missing terminator shows too.
    int shown = 0;
    while (shown < size && shown < static_cast<int>(sizeof buffer) - 1 && buffer[shown]) ++shown;
    probe::Line("LoadStringA(%u, size %d) = %d, text %s, byte after %s", id, size, length,
                probe::Shown(buffer, shown).c_str(), probe::Shown(buffer + shown + 1, 1).c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const UINT ids[] = {IDS_PROBE_ASCII, IDS_PROBE_CP932, IDS_PROBE_MIXED, IDS_PROBE_EMPTY, IDS_PROBE_MISSING};
    const int sizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 28, 40, 100};
    for (UINT id : ids)
        for (int size : sizes) ProbeLoadString(instance, id, size);

    char text[64];
    const struct {
        const char* format;
        unsigned value;
    } numbers[] = {
        {"%u", 0u},          {"%u", 100u},        {"%u", 2147483647u}, {"%u", 2147483648u},
        {"%u", 4294967295u}, {"%d", 4294967295u}, {"%i", 2147483648u}, {"%x", 48879u},
        {"%X", 48879u},      {"%5u", 42u},        {"%-5u|", 42u},      {"%05u", 42u},
        {"%lu", 7u},         {"[%u]", 9u},        {"%%u %u", 3u},      {"%c", 'A'},
    };
    for (const auto& n : numbers) {
        int length = wsprintfA(text, n.format, n.value);
        probe::Line("wsprintfA(%s, %u) = %d, %s", probe::Shown(n.format).c_str(), n.value, length,
                    probe::Shown(text, length).c_str());
    }
    int length = wsprintfA(text, "%s=%u", "key", 5u);
    probe::Line("wsprintfA(\"%%s=%%u\") = %d, %s", length, probe::Shown(text, length).c_str());
    return 0;
}
