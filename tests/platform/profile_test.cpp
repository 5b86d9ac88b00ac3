// Private-profile files: GetPrivateProfileIntA and WritePrivateProfileStringA
// on real files in a Windows directory of the test's own.
#include <gtest/gtest.h>
#include <win32_test.h>
#include <windows.h>

#include "profile_file.h"
#include "profile_overrides.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Searched here in order of precedence, highest first. The fixture saves and restores these three
// by index into this array, so a variable that profile lookup comes to depend on has to be added
// here, or a test that sets it would leak its value into the tests that follow.
const char* const profileEnvironment[] = {"KESTROVA_WINDIR", "XDG_CONFIG_HOME", "HOME"};

// Gives a test an empty directory of its own and points KESTROVA_WINDIR at it, so a bare name such
// as "k.ini" lands in that directory and PathOf, PutFile, FileBytes and Entries look at the same
// place as the calls under test. The environment is shared by the whole process, which is why it
// is saved and put back.
class ProfileTest : public ::testing::Test {
protected:
    // The environment is saved before anything that can fail: a failed ASSERT here skips the test
    // body but TearDown still runs, and it needs the saved values.
    void SetUp() override {
        for (const char* name : profileEnvironment) {
            const char* value = std::getenv(name);
            // A variable that is unset becomes nullopt and one that is set but empty becomes "",
            // because TearDown must unset the first and set the second again.
            savedEnvironment.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // mkdtemp writes the unique name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/kestrova_profile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        setenv("KESTROVA_WINDIR", directory.c_str(), 1);
    }

    void TearDown() override {
        // Overrides are held outside the fixture and would otherwise answer for the same file
        // names in the next test.
        platform::ClearProfileOverrides();
        for (std::size_t i = 0; i < savedEnvironment.size(); ++i) {
            if (savedEnvironment[i]) setenv(profileEnvironment[i], savedEnvironment[i]->c_str(), 1);
            else unsetenv(profileEnvironment[i]);
        }
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown; what is left over in the temporary directory does not fail a test.
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }

    // Joins with '/' and converts nothing, so a name in CP932 bytes reaches the file system as
    // those bytes.
    std::string PathOf(const std::string& name) const { return directory + "/" + name; }

    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the bytes are in the file before the next call reads it; binary mode keeps the
    // line ends as the test wrote them.
    void PutFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    // Returns nullopt for a file that cannot be opened and "" for an empty one, so a comparison
    // with expected bytes also fails when the file was not created.
    std::optional<std::string> FileBytes(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Names of whatever lies in the directory, without their path. A set, since directory_iterator
    // promises no order. Comparing it with {"k.ini"} shows that no temporary or extra file was
    // left behind.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename());
        return names;
    }

    std::string directory;

private:
    // One entry per name in profileEnvironment, in the same order.
    std::vector<std::optional<std::string>> savedEnvironment;
};

// ---- Reading ----------------------------------------------------------------

TEST_F(ProfileTest, ConvertsValuesAsTheSystemDoes) {
    struct Case {
        const char* value;
        UINT expected;
    };
    // The number is read up to the first character that does not fit and kept modulo 2^32:
    // 4294967297 leaves 1, and "-1" becomes 4294967295. A leading 0 alone does not mean octal, so
    // "010" is 10 while "0o17" is 15. With "0X1F" reading stops at the X, after the 0.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-1", 4294967295u},
        {"-2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999999999999", 1661992959u},
        {"12abc", 12},
        {"1 2", 1},
        {"abc", 0},
        {"- 5", 0},
        {"--1", 0},
        {"+", 0},
        {" \t 15\t", 15},
        {"010", 10},
        {"0x1F", 31},
        {"0xfFz", 255},
        {"0X1F", 0},  // the base prefixes are lower case only
        {"0x100000001", 1},
        {"-0x10", 4294967280u},
        {"0o17", 15},
        {"0O8", 0},
        {"0b101", 5},
        {"0B2", 0},
        {"0x", 0},
        {"0xg", 0},
        {"-0b", 0},
        // Quotes around a value go; a value counts with its first 29 bytes,
        // a quoted one with the first 28 inside its quotes.
        {"\"100\"", 100},
        {"'100'", 100},
        {"\" 100 \"", 100},
        {"\"100", 0},
        {"'100\"", 0},
        {"1\"2\"", 1},
        {"00000000000000000000000000007", 7},
        {"000000000000000000000000000007", 0},
        {"000000000000000000000000000000123", 0},
        {"\"0000000000000000000000000007\"", 7},
        {"\"00000000000000000000000000007\"", 0},
    };
    // The default of 77 is no case's expected value, so a 77 would show that a stored value was
    // taken for a missing one. Text without a number, such as "abc", gives 0 and not the default.
    for (const Case& c : cases) {
        PutFile("k.ini", "[S]\r\nk="s + c.value + "\r\n");
        EXPECT_EQ(GetPrivateProfileIntA("S", "k", 77, "k.ini"), c.expected) << "value \"" << c.value << '"';
    }
}

TEST_F(ProfileTest, ReadsTheDefaultWhenNothingIsStored) {
    // One section holds the different ways to have no value: nothing after '=', blanks alone,
    // empty quotes, and a line without '='. They differ from text that is no number, which the
    // test above expects to read as 0.
    PutFile("k.ini", "[S]\r\nempty=\r\nblank= \t \r\nzero=0\r\nquotes=\"\"\r\nnovalue\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* file;
        INT defaultValue;
        UINT expected;
    };
    // The defaults vary from row to row so that an answer can be told from a stored 0. A negative
    // default comes back as unsigned: -5 is 4294967296 - 5 = 4294967291. Null names and null or
    // empty file names give the default too.
    const Case cases[] = {
        {"S", "zero", "k.ini", 5, 0},  // a stored 0 is no missing value
        {"S", "empty", "k.ini", 5, 5},
        {"S", "blank", "k.ini", 5, 5},
        {"S", "quotes", "k.ini", 5, 5},
        {"S", "novalue", "k.ini", 5, 5},
        {"S", "missing", "k.ini", -5, 4294967291u},
        {"T", "zero", "k.ini", 6, 6},
        {"S", "zero", "missing.ini", 7, 7},
        {nullptr, "zero", "k.ini", 8, 8},
        {"S", nullptr, "k.ini", 9, 9},
        {"S", "zero", nullptr, 10, 10},
        {"S", "zero", "", 11, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.defaultValue, c.file), c.expected)
            << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
    }
}

// The program's key 平均半径 ends in a character whose second byte is 'a'.
const std::string averageRadiusKey = "\x95\xbd\x8b\xcf\x94\xbc\x8c\x61";
// Differs from averageRadiusKey in its last byte alone, 0x41 for 0x61. Those are 'A' and 'a' as
// single bytes, so a comparison that folded case byte by byte, without skipping second bytes,
// would take the two keys for one.
const std::string averageRadiusWithTrailA = "\x95\xbd\x8b\xcf\x94\xbc\x8c\x41";
// The same four characters as averageRadiusKey, three bytes each here against two in CP932. A
// lookup still passes the CP932 key; it matches this one when the file starts with a byte-order
// mark.
const std::string averageRadiusUtf8 = "\xE5\xB9\xB3\xE5\x9D\x87\xE5\x8D\x8A\xE5\xBE\x84";

TEST_F(ProfileTest, FindsSectionsAndKeysByTheirNames) {
    // 1,048,576 bytes, far longer than a fixed line buffer would hold. It serves as a line to be
    // skipped and as a key to be found.
    const std::string longLine(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string file;
        std::string section, key;
        UINT expected;  // 99 is the default
    };
    // Several rows come in pairs, where the second shows what the first one's text means instead:
    // "[S" heads no section, so the k after it belongs to [T]. Texts with a NUL need the s suffix,
    // or they would end at the NUL. The literal "12\0" is split from "34" because "\034" would be
    // one octal escape.
    const std::vector<Case> cases = {
        {"ASCII letters fold", "[kestrova]\r\nSPEED=5\r\n", "KesTrova", "speed", 5},
        {"blanks around names", " [ S ] \r\n \t k \t = \t 3 \r\n", "S", "k", 3},
        {"blanks in the names asked for", "[S]\r\nk=3\r\n", " S\t", "\tk ", 3},
        {"text after the ']'", "[S] ; note\r\nk=2\r\n", "S", "k", 2},
        {"the name runs to the last ']'", "[S] x]\r\nk=2\r\n", "S] x", "k", 2},
        {"not to the first", "[S] x]\r\nk=2\r\n", "S", "k", 99},
        {"a '[' without ']' heads no section", "[S\r\nk=2\r\n", "S", "k", 99},
        {"but is a line of the section before", "[T]\r\n[S\r\nk=2\r\n", "T", "k", 2},
        {"a CP932 key", "[S]\r\n" + averageRadiusKey + "=12\r\n", "S", averageRadiusKey, 12},
        {"second bytes do not fold", "[S]\r\n" + averageRadiusWithTrailA + "=12\r\n", "S", averageRadiusKey, 99},
        {"full-width letters do not fold", "[S]\r\n\x82\x60=1\r\n", "S", "\x82\x81", 99},
        {"']' as a second byte", "[\x83\x5D]\r\nk=4\r\n", "\x83\x5D", "k", 4},
        {"the first key of a name", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", 1},
        {"the first section of a name", "[S]\r\nk=1\r\n[s]\r\nk=2\r\nj=3\r\n", "S", "k", 1},
        {"a later section of that name is not read", "[S]\r\nk=1\r\n[s]\r\nj=3\r\n", "S", "j", 99},
        {"keys before any section", "k=1\r\n[S]\r\n", "S", "k", 99},
        {"are the section of the empty name", "k=1\r\n[S]\r\n", "", "k", 1},
        {"a key of another section", "[T]\r\nk=1\r\n[S]\r\n", "S", "k", 99},
        {"a line without '='", "[S]\r\nk\r\n", "S", "k", 99},
        // A line that starts with ';' is a key whose name starts with it.
        {"a ';' line is no key of the name after the ';'", "[S]\r\n;k=1\r\n", "S", "k", 99},
        {"but the key of its own name", "[S]\r\n;k=1\r\n", "S", ";k", 1},
        {"without its blanks", "[S]\r\n ; k = 8 \r\n", "S", "; k", 8},
        {"even a bare ';'", "[S]\r\n;=9\r\n", "S", ";", 9},
        {"the first '=' ends the key", "[S]\r\nk=1=2\r\n", "S", "k", 1},
        {"LF lines", "[S]\nj=1\nk=2\n", "S", "k", 2},
        {"lone CR lines", "[S]\rj=1\rk=2", "S", "k", 2},
        {"no final line end", "[S]\r\nk=4", "S", "k", 4},
        {"a byte-order mark", "\xEF\xBB\xBF[S]\r\nk=6\r\n", "S", "k", 6},
        {"a UTF-8 file", "\xEF\xBB\xBF[S]\r\n" + averageRadiusUtf8 + "=6\r\n", "S", averageRadiusKey, 6},
        {"UTF-8 without the mark", "[S]\r\n" + averageRadiusUtf8 + "=6\r\n", "S", averageRadiusKey, 99},
        {"NUL within a value",
         "[S]\r\nk=12\0"s
         "34\r\n",
         "S", "k", 12},
        {"NUL ends a section name", "[S\0T]\r\nk=1\r\n"s, "S", "k", 1},
        {"a 1 MB line", "[S]\r\n" + longLine + "\r\nk=5", "S", "k", 5},
        {"a 1 MB key", "[S]\r\n" + longLine + "=1\r\nk=5", "S", longLine, 1},
    };
    // Each file replaces the one before, so a row depends on its own text alone. Rows that expect
    // 99 are the ones where the name must not be found.
    for (const Case& c : cases) {
        PutFile("k.ini", c.file);
        EXPECT_EQ(GetPrivateProfileIntA(c.section.c_str(), c.key.c_str(), 99, "k.ini"), c.expected) << c.what;
    }
}

// ---- Writing ----------------------------------------------------------------

// A write that changes a value writes the whole file anew from what it read:
// blanks around names and values and blank lines go, every line ends in CR
// LF, a section of the empty name has no header line.
TEST_F(ProfileTest, WritesTheFileAnewAsTheSystemDoes) {
    const std::string longLine(1 << 20, 'x');
    // Mixes CR LF and LF line ends, has a blank line, blanks around "Mode = 2 " and no end on its
    // last line. Speed stands in two sections, so the expected result also shows that the one in
    // [Other] keeps its 1.
    const std::string shared =
        "; Kestrova and friends\r\n[Other]\r\nSpeed=1\r\n\r\n[Kestrova]\nSpeed=5\nMode = 2 \r\n; tail\r\n[Last]\r\nx=y";
    struct Case {
        const char* what;
        std::string before;
        std::string section, key, value;
        std::string after;
    };
    // Names already in the file keep their spelling: writing "key" under "s" leaves KEY and [S]. A
    // new key goes at the end of its section, which runs to the next header, so c=3 follows ";
    // about T" although that comment speaks of T. An "[]" line is dropped on writing, and the k=1
    // below it then stands under [S].
    const std::vector<Case> cases = {
        {"a shared file", shared, "Kestrova", "Speed", "12",
         "; Kestrova and friends\r\n[Other]\r\nSpeed=1\r\n[Kestrova]\r\nSpeed=12\r\nMode=2\r\n; "
         "tail\r\n[Last]\r\nx=y\r\n"},
        {"the line's blanks", "  [ S ]  \r\n  KEY =  old  \r\n", "s", "key", "new", "[S]\r\nKEY=new\r\n"},
        {"an empty value", "[S]\r\nk=\r\n", "S", "k", "9", "[S]\r\nk=9\r\n"},
        {"to an empty value", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
        {"a new key after the section's comments", "[S]\r\na=1\r\n\r\n; about T\r\n[T]\r\nb=2\r\n", "S", "c", "3",
         "[S]\r\na=1\r\n; about T\r\nc=3\r\n[T]\r\nb=2\r\n"},
        {"a key without '=' gets the value", "[S]\r\nk\r\n; c\r\n", "S", "k", "1", "[S]\r\nk=1\r\n; c\r\n"},
        {"a new key in an empty section", "[S]\n[T]\n", "S", "c", "3", "[S]\r\nc=3\r\n[T]\r\n"},
        {"a new key after a last line without line end", "[S]\r\na=1", "S", "c", "3", "[S]\r\na=1\r\nc=3\r\n"},
        {"a new section", "[T]\r\nb=2\r\n", "S", "c", "3", "[T]\r\nb=2\r\n[S]\r\nc=3\r\n"},
        {"a new section in an empty file", "", "S", "c", "3", "[S]\r\nc=3\r\n"},
        {"names without their blanks, the value without its leading ones", "", " S ", "\tc ", " 3 ", "[S]\r\nc=3 \r\n"},
        {"a ']' in a section name", "", "S]T", "k", "1", "[S]T]\r\nk=1\r\n"},
        {"the first of two keys and sections", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n", "S", "k", "7",
         "[S]\r\nk=7\r\nk=2\r\n[S]\r\nk=3\r\n"},
        {"keys before any section", "k=0\r\n[S]\r\nk=1\r\n", "S", "k", "2", "k=0\r\n[S]\r\nk=2\r\n"},
        {"the section of the empty name", "k=0\r\n[S]\r\nk=1\r\n", "", "k", "2", "k=2\r\n[S]\r\nk=1\r\n"},
        {"a header of the empty name is not written", "[S]\r\n[]\r\nk=1\r\n", "S", "j", "2", "[S]\r\nj=2\r\nk=1\r\n"},
        {"a '[' without ']'", "[S\r\nk=1\r\n", "S", "k", "2", "[S\r\nk=1\r\n[S]\r\nk=2\r\n"},
        {"text after a header", "[S] ; note\r\nk=1\r\n", "S", "k", "2", "[S]\r\nk=2\r\n"},
        {"ASCII letters fold", "[kestrova]\r\nSPEED=1\r\n", "Kestrova", "speed", "2", "[kestrova]\r\nSPEED=2\r\n"},
        {"a CP932 key", "[S]\r\n" + averageRadiusKey + "=1\r\n", "S", averageRadiusKey, "2",
         "[S]\r\n" + averageRadiusKey + "=2\r\n"},
        {"second bytes do not fold", "[S]\r\n" + averageRadiusWithTrailA + "=1\r\n", "S", averageRadiusKey, "2",
         "[S]\r\n" + averageRadiusWithTrailA + "=1\r\n" + averageRadiusKey + "=2\r\n"},
        {"']' as a second byte", "[\x83\x5D]\r\nk=1\r\n", "\x83\x5D", "k", "2", "[\x83\x5D]\r\nk=2\r\n"},
        {"a UTF-8 file stays UTF-8", "\xEF\xBB\xBF[S]\r\n" + averageRadiusUtf8 + "=1\r\n", "S", averageRadiusKey, "2",
         "\xEF\xBB\xBF[S]\r\n" + averageRadiusUtf8 + "=2\r\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "S", "k", "2", "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
        {"lone CR lines", "[S]\rk=1\rj=2", "S", "k", "3", "[S]\r\nk=3\r\nj=2\r\n"},
        {"NUL ends names and values", "[S]\r\nk=1\0z\r\n[T\0]\r\n"s, "S", "k", "2", "[S]\r\nk=2\r\n[T]\r\n"},
        {"a key that starts with ';'", "[S]\r\n;k=1\r\n; j = 2 \r\n", "S", ";k", "3", "[S]\r\n;k=3\r\n; j=2\r\n"},
        {"a new one", "[S]\r\n", "S", ";new", "4", "[S]\r\n;new=4\r\n"},
        {"a 1 MB line", "[S]\r\n; " + longLine + "\r\nk=1\r\n", "S", "k", "2", "[S]\r\n; " + longLine + "\r\nk=2\r\n"},
    };
    // The return value and the bytes are checked apart, since a write could report success and
    // still change lines that belong to other programs.
    for (const Case& c : cases) {
        PutFile("k.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(), "k.ini")) << c.what;
        EXPECT_EQ(FileBytes("k.ini"), c.after) << c.what;
    }
}

TEST_F(ProfileTest, AWriteOfTheStoredValueLeavesTheFileAsItIs) {
    // Holds what a rewrite would change: blanks around names and value, an empty line, text after
    // "[T]" and no final line end. Unchanged bytes therefore show that the file was not written
    // anew, which merely comparing values could not.
    const std::string before = "  [S]  \r\n  k  =  1  \r\n\r\n; note\r\n[T]x\r\nb=2";
    // The leading blank of " 1" is dropped before the comparison with the stored value, and the
    // names are asked for in the other case, so both writes count as no change.
    for (const char* value : {"1", " 1"}) {
        PutFile("k.ini", before);
        EXPECT_TRUE(WritePrivateProfileStringA("s", "K", value, "k.ini"));
        EXPECT_EQ(FileBytes("k.ini"), before) << value;
    }
}

// The third write uses lower-case names and must find the entry of the second: the file ends with
// one section and one "Speed", spelled as first written, with the new value. Read back as
// unsigned, -3 is 4294967293.
TEST_F(ProfileTest, WrittenValuesReadBack) {
    ASSERT_TRUE(WritePrivateProfileStringA("Kestrova", averageRadiusKey.c_str(), "4294967295", "k.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("Kestrova", "Speed", "0x20", "k.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("kestrova", "speed", "-3", "k.ini"));
    EXPECT_EQ(GetPrivateProfileIntA("KESTROVA", averageRadiusKey.c_str(), 0, "k.ini"), 4294967295u);
    EXPECT_EQ(GetPrivateProfileIntA("Kestrova", "SPEED", 0, "k.ini"), static_cast<UINT>(-3));
    EXPECT_EQ(FileBytes("k.ini"), "[Kestrova]\r\n" + averageRadiusKey + "=4294967295\r\nSpeed=-3\r\n");
}

TEST_F(ProfileTest, RefusesWhatItCannotStore) {
    const std::string before = "[S]\r\nk=1\r\n";
    struct Case {
        const char *section, *key, *value, *file;
    };
    // The refused texts would read back as something else. Key "k=j" with value 2 gives the line
    // "k=j=2", which is key k with value "j=2"; a line end in a value or a section name would
    // start a further line, such as the header "[T]".
    const Case cases[] = {
        {nullptr, "k", "2", "k.ini"},    {"S", nullptr, "2", "k.ini"},  // deleting a section is not supported
        {"S", "k", nullptr, "k.ini"},                                   // nor is deleting a key
        {"S", "k", "2", nullptr},        {"S", "k", "2", ""},
        {"S", "k=j", "2", "k.ini"},      {"S", "[k", "2", "k.ini"},
        {"S", "k", "2\r\n[T]", "k.ini"}, {"S\n", "k", "2", "k.ini"},
        {"S\x83", "k", "2", "k.ini"},  // a lead byte would take the ']' as its second byte
    };
    // The file is put back before each row, so a row that did write could not hide behind a later
    // one.
    for (const Case& c : cases) {
        PutFile("k.ini", before);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, c.file));
        EXPECT_EQ(FileBytes("k.ini"), before);
    }
    // The rows with a null or empty file name must not have made a file of their own in the
    // directory either.
    EXPECT_EQ(Entries(), std::set<std::string>{"k.ini"});
}

// ---- Files and directories --------------------------------------------------

TEST_F(ProfileTest, CreatesTheWindowsDirectoryOnlyToWriteIntoIt) {
    // Two levels are missing, so a write has to make the parent "a" as well as "b".
    const std::string windowsDirectory = directory + "/a/b";
    setenv("KESTROVA_WINDIR", windowsDirectory.c_str(), 1);

    // Reading gives the default and makes nothing, so a program that merely looks up its settings
    // leaves no directories behind.
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 3, "k.ini"), 3u);
    EXPECT_FALSE(fs::exists(directory + "/a"));

    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", "k.ini"));
    EXPECT_EQ(FileBytes("a/b/k.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 3, "k.ini"), 1u);
}

TEST_F(ProfileTest, FindsTheWindowsDirectoryFromTheEnvironment) {
    // '@' stands for the test's directory; null leaves a variable unset.
    struct Case {
        const char *windir, *configHome, *home;
        const char* expected;
    };
    // An empty KESTROVA_WINDIR counts as unset. XDG_CONFIG_HOME is used when it is an absolute
    // path, with or without a final slash; "relative" and "" are passed over for .config under
    // HOME. The "kestrova" directory is added below the last two variables but not below
    // KESTROVA_WINDIR.
    const Case cases[] = {
        {"@/w", "@/x", "@/h", "@/w/k.ini"},
        {"", "@/x", "@/h", "@/x/kestrova/k.ini"},
        {nullptr, "@/x/", "@/h", "@/x/kestrova/k.ini"},
        {nullptr, "relative", "@/h", "@/h/.config/kestrova/k.ini"},
        {nullptr, "", "@/h", "@/h/.config/kestrova/k.ini"},
        {nullptr, nullptr, "@/h", "@/h/.config/kestrova/k.ini"},
    };
    // front() needs a character to look at, so the text must not be empty; the set lambda below
    // handles "" itself for that reason.
    const auto expand = [&](std::string text) { return text.front() == '@' ? directory + text.substr(1) : text; };
    // Keeps null and "" apart, as the rows do: the first removes the variable, the second sets it
    // to nothing. The expanded string lives until setenv returns, and setenv takes its own copy.
    const auto set = [&](const char* name, const char* value) {
        if (!value) unsetenv(name);
        else setenv(name, *value ? expand(value).c_str() : "", 1);
    };
    for (const Case& c : cases) {
        set("KESTROVA_WINDIR", c.windir);
        set("XDG_CONFIG_HOME", c.configHome);
        set("HOME", c.home);
        ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", "k.ini")) << c.expected;
        EXPECT_TRUE(fs::exists(expand(c.expected))) << c.expected;
        // Several rows expect the same path. A file left from an earlier row would let the check
        // above pass even if this row's write had gone elsewhere.
        fs::remove(expand(c.expected));
    }
}

TEST_F(ProfileTest, UsesANameWithADirectoryAsGiven) {
    fs::create_directory(directory + "/sub");
    // The directory part keeps its '/' and the rest uses '\\', so both separators occur in one
    // name and both have to lead to sub/k.ini.
    const std::string windowsStyle = directory + "\\sub\\k.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "1", windowsStyle.c_str()));
    EXPECT_EQ(FileBytes("sub/k.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, windowsStyle.c_str()), 1u);

    // A bare CP932 name whose second byte is '\\' (ソ) names no directory.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "\x83\x5C.ini"));
    // The file on disk carries the CP932 bytes as its name, without conversion to UTF-8. Had the
    // second byte counted as a separator, the write would have looked for a directory named by the
    // lone lead byte.
    EXPECT_EQ(FileBytes("\x83\x5C.ini"), "[S]\r\nk=2\r\n");

    // Only the Windows directory is made on demand.
    const std::string missing = directory + "/none/k.ini";
    // A directory written out in the name has to exist already: the write fails and leaves no part
    // of the path behind.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "1", missing.c_str()));
    EXPECT_FALSE(fs::exists(directory + "/none"));
}

TEST_F(ProfileTest, FailsWhenTheWindowsDirectoryCannotBeMade) {
    PutFile("plain", "not a directory");
    // A path below a plain file cannot be made whatever the permissions, so this failure does not
    // depend on the user who runs the test.
    const std::string underAFile = directory + "/plain/windows";
    setenv("KESTROVA_WINDIR", underAFile.c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "1", "k.ini"));
    EXPECT_EQ(FileBytes("plain"), "not a directory");
}

TEST_F(ProfileTest, LeavesAReadOnlyFileAlone) {
    PutFile("k.ini", "[S]\r\nk=1\r\n");
    // Replacing a file by renaming another over it needs write permission on the directory, not on
    // the file. The directory stays writable here, so the refusal has to come from the file's own
    // mode.
    fs::permissions(PathOf("k.ini"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "2", "k.ini"));
    EXPECT_EQ(FileBytes("k.ini"), "[S]\r\nk=1\r\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"k.ini"});
}

TEST_F(ProfileTest, KeepsTheFilesModeAndLink) {
    PutFile("real.ini", "[S]\r\nk=1\r\n");
    chmod(PathOf("real.ini").c_str(), 0640);
    // Renaming a new file onto "k.ini" would replace the link and leave real.ini with the old
    // value. The write has to follow the link, and the file it ends at must keep its 0640.
    fs::create_symlink(PathOf("real.ini"), PathOf("k.ini"));

    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "k.ini"));
    EXPECT_TRUE(fs::is_symlink(PathOf("k.ini")));
    EXPECT_EQ(FileBytes("real.ini"), "[S]\r\nk=2\r\n");
    struct stat status {};
    ASSERT_EQ(stat(PathOf("real.ini").c_str(), &status), 0);
    // The mask 07777 drops the file-type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // A new file gets the usual bits: 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", "new.ini"));
    ASSERT_EQ(stat(PathOf("new.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
}

// ---- Writes that cannot complete --------------------------------------------

struct WriteFaultScope {
    explicit WriteFaultScope(platform::ProfileWriteFault fault) { platform::SetProfileWriteFault(fault); }
    ~WriteFaultScope() { platform::SetProfileWriteFault(platform::ProfileWriteFault::None); }
};

TEST_F(ProfileTest, KeepsTheOldFileWhenAWriteCannotComplete) {
    const std::string before = "[S]\r\nk=1\r\n; another program's note\r\n";
    // The two faults break a write at different points: while the new contents are being written,
    // and when they are to take the place of the old file. Both must end with the same untouched
    // directory.
    for (const auto fault : {platform::ProfileWriteFault::PartWritten, platform::ProfileWriteFault::Rename}) {
        PutFile("k.ini", before);
        {
            WriteFaultScope scope(fault);
            EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "22222", "k.ini"));
            // The same fault on a file that does not exist yet: it must stay absent, not appear
            // empty or half written.
            EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "3", "new.ini"));
        }
        EXPECT_EQ(FileBytes("k.ini"), before);
        EXPECT_EQ(Entries(), std::set<std::string>{"k.ini"});  // no temporary file, no new file
    }
    // The same write succeeds once the scope has ended, so the failures above came from the fault
    // and not from the arguments.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "22222", "k.ini"));
}

TEST_F(ProfileTest, KeepsTheOldFileWhenTheDiskFills) {
    const std::string before = "[S]\r\nk=1\r\n";
    PutFile("k.ini", before);
    // 4096 bytes, well over the limit of 1024 set below, while the old contents are far under it.
    const std::string longValue(4096, '7');

    // A file size limit makes write() fail part way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it leaves
    // write() to fail with an error that the code under test can handle.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit and leaves the hard one, so the old value can be set again afterwards
    // without privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal are restored. The limit holds
    // for the whole process, so a failure message going to a log file could run into it as well.
    const BOOL written = WritePrivateProfileStringA("S", "k", longValue.c_str(), "k.ini");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(FileBytes("k.ini"), before);
    EXPECT_EQ(Entries(), std::set<std::string>{"k.ini"});
}

// ---- Record of calls --------------------------------------------------------

// The settings given on the command line for one run.
TEST_F(ProfileTest, OverridesAnswerForTheirKeyOnlyAndWriteNothing) {
    // The key radius stands in two sections, so the 9 from [Other] shows that an override is bound
    // to its section as well as to its key.
    const std::string stored = "[ScreenSaver.Kestrova]\r\nradius=7\r\nwash=8\r\n[Other]\r\nradius=9\r\n";
    PutFile("control.ini", stored);
    // The largest unsigned value is given first and then replaced by 5 under "RADIUS": names fold
    // here too, and a second override of the same key does not add another entry.
    platform::OverrideProfileInt("control.ini", "ScreenSaver.Kestrova", "radius", 4294967295u);
    platform::OverrideProfileInt("control.ini", "ScreenSaver.Kestrova", "absent", 12);
    platform::OverrideProfileInt("control.ini", "ScreenSaver.Kestrova", "RADIUS", 5);  // the same key: the later wins
    struct Case {
        const char* section;
        const char* key;
        const char* file;
        UINT expected;
    } cases[] = {
        {"ScreenSaver.Kestrova", "radius", "control.ini", 5},
        {"screensaver.kestrova", "Radius", "control.ini", 5},  // names compare as in the file
        {"ScreenSaver.Kestrova", "absent", "control.ini", 12},
        {"ScreenSaver.Kestrova", "wash", "control.ini", 8},
        {"Other", "radius", "control.ini", 9},
        {"ScreenSaver.Kestrova", "radius", "system.ini", 1},  // another file: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " in " + c.file);
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 1, c.file), c.expected);
    }
    // The file named with its directory is the same file.
    EXPECT_EQ(GetPrivateProfileIntA("ScreenSaver.Kestrova", "radius", 1, PathOf("control.ini").c_str()), 5u);
    // Neither the overrides nor the reads they answered have touched the stored file.
    EXPECT_EQ(FileBytes("control.ini"), stored);

    // A write goes to the file as ever; the override still answers.
    EXPECT_TRUE(WritePrivateProfileStringA("ScreenSaver.Kestrova", "radius", "3", "control.ini"));
    // The file holds 3 by now, but 5 is still the answer until the overrides are cleared; the read
    // after that shows that the write did reach the file.
    EXPECT_EQ(GetPrivateProfileIntA("ScreenSaver.Kestrova", "radius", 1, "control.ini"), 5u);
    platform::ClearProfileOverrides();
    EXPECT_EQ(GetPrivateProfileIntA("ScreenSaver.Kestrova", "radius", 1, "control.ini"), 3u);
}

// Calls are recorded with the arguments as passed, in order, whether they succeed or not: the
// write with a null key and value appears although it is refused, with nulls shown as "(null)".
TEST_F(ProfileTest, RecordsItsCalls) {
    win32test::ClearCalls();
    win32test::RecordCalls(true);
    GetPrivateProfileIntA("Kestrova", averageRadiusKey.c_str(), -3, "k.ini");
    WritePrivateProfileStringA("Kestrova", "Speed", "5", "k.ini");
    WritePrivateProfileStringA("Kestrova", nullptr, nullptr, "k.ini");
    GetPrivateProfileIntA(nullptr, "Speed", 0, nullptr);
    // The read after this line must be missing from the list, so the expected entries are four for
    // five calls.
    win32test::RecordCalls(false);
    GetPrivateProfileIntA("Kestrova", "Speed", 0, "k.ini");

    const std::vector<std::string> expected = {
        "GetPrivateProfileIntA(Kestrova," + averageRadiusKey + ",-3,k.ini)",
        "WritePrivateProfileStringA(Kestrova,Speed,5,k.ini)",
        "WritePrivateProfileStringA(Kestrova,(null),(null),k.ini)",
        "GetPrivateProfileIntA((null),Speed,0,(null))",
    };
    EXPECT_EQ(win32test::Calls(), expected);
    win32test::ClearCalls();
}

}  // namespace
