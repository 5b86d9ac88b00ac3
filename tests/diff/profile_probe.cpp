// GetPrivateProfileIntA and WritePrivateProfileStringA on the fixture files
// (files/profile, put in the Windows directory): how values convert, which
// lines head a section, code page 932 and UTF-8 files, and what a write
// leaves in a file (the suite compares every probe_ file afterwards).
#include "probe.h"

namespace {

// The settings' keys, as the program hands them over: code page 932 bytes.
const char kRadius[] = "\x95\xBD\x8B\xCF\x94\xBC\x8C\x61";
const char kWashes[] = "\x89\xE6\x96\xCA\x90\xF4\x8F\xF2\x82\xDC\x82\xC5\x82\xCC\x89\xF1\x90\x94";
// Some second bytes of these characters fall in the ASCII range, and Shown works byte by byte, so
// the pair 81 46 is printed as \x81F.
const char kDesktop[] = "\x8F\x89\x8A\xFA\x89\xE6\x96\xCA\x81\x46\x83\x66\x83\x58\x83\x4E\x83\x67\x83\x62\x83\x76";

// The default fallback of 77 marks a failed lookup: a key that is not found prints 77, while one
// that is found with the value 0 prints 0.
void Read(const char* file, const char* section, const char* key, int fallback = 77) {
    UINT value = GetPrivateProfileIntA(section, key, fallback, file);
    // Section and key go through Shown because they may hold code page 932 bytes or blanks, and
    // the output must stay ASCII with its blanks visible.
    probe::Line("GetPrivateProfileIntA(%s, %s, %s, %d) = %u", file, probe::Shown(section).c_str(),
                probe::Shown(key).c_str(), fallback, value);
}

// The value must not be null: Shown walks it up to its terminator. Deleting a key, which the API
// does on a null value, therefore can't go through here.
void Write(const char* file, const char* section, const char* key, const char* value) {
    BOOL ok = WritePrivateProfileStringA(section, key, value, file);
    // Success is reduced to 0 or 1, as the API promises only a nonzero value.
    probe::Line("WritePrivateProfileStringA(%s, %s, %s, %s) = %d", file, probe::Shown(section).c_str(),
                probe::Shown(key).c_str(), probe::Shown(value).c_str(), ok != 0);
}

}  // namespace

// The order of the calls is part of the test. Writes change files that later calls read, and the
// output is compared line by line, so moving a call changes the result or its place.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* values[] = {"plain",       "dquoted",    "squoted", "dquotedspace", "unbalanced", "hexlower",
                            "hexupper",    "octal",      "octalo",  "binary",       "plus",       "minus",
                            "minusone",    "blanks",     "tabs",    "trailing",     "inner",      "comment",
                            "empty",       "spaces",     "big",     "wrap",         "over",       "len32",
                            "len33",       "len34",      "len40",   "letters",      "padded key", "upper",
                            "dup",         "missing",    "z24",     "z25",          "z26",        "z27",
                            "z28",         "z29",        "z30",     "z31",          "z32",        "z33",
                            "hexlen",      "quotedlong", "q28",     "q29",          "sq",         "dq",
                            "innerq",      "wrap1",      "huge",    "upperoct",     "upperbin",   "neghex",
                            "emptyquotes", "hexfull"};
    for (const char* key : values) Read("probe_values.ini", "V", key);
    // Section and key in another case than the first lookup of the table above, then both with
    // blanks around them, to compare with that lookup's result.
    Read("probe_values.ini", "v", "PLAIN");
    Read("probe_values.ini", " V ", " plain ");
    // The result is unsigned, so a returned fallback of -1 would print as 4294967295.
    Read("probe_values.ini", "V", "empty", -1);
    Read("probe_values.ini", "Missing", "plain");
    Read("probe_absent.ini", "V", "plain");

    // Names are given without the enclosing brackets. Asking for both "S" and "S] x" tells at
    // which bracket a header line ends.
    const char* sections[] = {"open", "[open", "S] x", "S",    "spaced", " spaced ",  "Case",
                              "case", "",      "C",    ";[C]", "T",      "T]trailing"};
    for (const char* section : sections) Read("probe_headers.ini", section, "a");

    // The same code page 932 key bytes are looked up in both files, so a plain byte comparison
    // would miss a key that is stored as UTF-8.
    for (const char* file : {"probe_bom.ini", "probe_cp932.ini"}) {
        Read(file, "ScreenSaver.Kestrova", kRadius);
        Read(file, "ScreenSaver.Kestrova", kWashes);
        Read(file, "ScreenSaver.Kestrova", kDesktop);
    }
    Read("probe_lineends.ini", "L", "a");
    Read("probe_lineends.ini", "L", "b");
    Read("probe_lineends.ini", "M", "c");
    Read("probe_nosection.ini", "", "a");
    Read("probe_nosection.ini", "N", "b");

    // Writes: a new file, a new section, a new key, a changed key, and the
    // program's own settings into the UTF-8 and the code page 932 file.
    Write("probe_new.ini", "ScreenSaver.Kestrova", kRadius, "100");
    // The largest 32-bit unsigned value, read back below to see whether it survives the
    // conversion.
    Write("probe_new.ini", "ScreenSaver.Kestrova", kWashes, "4294967295");
    // Writes the first key a second time, after another key has followed it. The read below should
    // tell this 0 from both the earlier 100 and the fallback 77.
    Write("probe_new.ini", "ScreenSaver.Kestrova", kRadius, "0");
    Write("probe_new.ini", "Other", "k", "1");
    Read("probe_new.ini", "ScreenSaver.Kestrova", kRadius);
    Read("probe_new.ini", "ScreenSaver.Kestrova", kWashes);
    Write("probe_rewrite.ini", "W", "spaced", "9");
    // Differs in case from the section used around it, so the file left behind shows whether a
    // write matches names regardless of case or adds new ones.
    Write("probe_rewrite.ini", "w", "OTHER", "10");
    Write("probe_rewrite.ini", "W", "added", "11");
    // An empty value, not a null one: the key is written with nothing after it, and the read below
    // shows how that converts.
    Write("probe_rewrite.ini", "X", "k", "");
    Write("probe_rewrite.ini", "Y", "fresh", "12");
    Read("probe_rewrite.ini", "W", "spaced");
    Read("probe_rewrite.ini", "X", "k");
    Write("probe_bom.ini", "ScreenSaver.Kestrova", kRadius, "300");
    Write("probe_bom.ini", "ScreenSaver.Kestrova", kDesktop, "1");
    Read("probe_bom.ini", "ScreenSaver.Kestrova", kRadius);
    // These two writes are not read back here, so only the comparison of the files shows their
    // effect.
    Write("probe_cp932.ini", "ScreenSaver.Kestrova", kRadius, "300");
    Write("probe_cp932.ini", "ScreenSaver.Kestrova", kDesktop, "1");
    // Comes after the header lookups above, which need the file as it was delivered.
    Write("probe_headers.ini", "open", "a", "20");
    Read("probe_headers.ini", "open", "a");

    for (const char* section : {"Indented", "x]", "x", "A", "A];comment", "Q"}) Read("probe_indent.ini", section, "a");
    // An empty key name, which is looked up here before the writes below change the same entries.
    Read("probe_indent.ini", "Q", "");
    Read("probe_indent.ini", "Q", "novalue");
    // A write of the value already there, then of a new one, to a file of odd layout.
    Write("probe_same.ini", "Same", "a", "1");
    Write("probe_indent.ini", "Q", "", "6");
    Write("probe_indent.ini", "Q", "novalue", "8");
    Write("probe_lineends.ini", "M", "c", "4");
    Write("probe_nosection.ini", "N", "b", "5");
    Write("probe_nosection.ini", "", "a", "6");
    // The quotes are part of the value passed in. Reading it back shows how they affect the
    // number, and the file shows whether they were kept.
    Write("probe_quoted.ini", "Q", "k", "\"5\"");
    Read("probe_quoted.ini", "Q", "k");
    Write("probe_quoted.ini", "Q", "spaced", " 5 ");
    Read("probe_quoted.ini", "Q", "spaced");
    Write("probe_layout.ini", "Sec", "change", "2");
    Write("probe_comment.ini", "S", "c", "3");
    Read("probe_nul.ini", "S", "k");
    Read("probe_nul.ini", "T", "m");
    Write("probe_nul.ini", "S", "k", "2");
    // Reads from the file after the write to "Sec" above, with an empty section name.
    Read("probe_layout.ini", "", "keep");

    // Lines whose key begins with ';': read, changed and added.
    for (const char* key : {";a", "a", ";b", ";c", "d", "; e", ";", ""}) Read("probe_semicolon.ini", "S", key);
    Read("probe_semicolon.ini", ";T", "x");
    // The reads above must come first, since this changes one of the keys they look up.
    Write("probe_semicolon.ini", "S", ";a", "50");
    Read("probe_semicolon.ini", "S", ";a");
    Write("probe_semicolon.ini", "U", ";new", "11");
    Read("probe_semicolon.ini", "U", ";new");
    // Adds an ordinary key to the section that has just received ";new", so the file shows where
    // the new line goes relative to it.
    Write("probe_semicolon.ini", "U", "k", "2");
    return 0;
}
