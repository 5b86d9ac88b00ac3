// The settings record, its keys and its storage in control.ini.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "program_test_support.h"

// Checks how the program loads, reads and writes its settings against one table, fileOrder, which
// ties each key to its default and its member of the record. Defaults and FillWith walk that
// table, and Fields flattens a record for comparison. The fixture loads the section and file names
// first, because reading and writing go by them. A typical read test then stores a file, fills the
// global SaverSettings with a foreign value, calls ReadSettings and compares the record.
extern "C" const unsigned char long_string_resources[];
extern "C" const unsigned char long_string_resources_end[];

namespace {

using win32test::Utf8ToCp932;

struct StoredSetting {
    const char* programKey;
    const char* utf8Key;
    INT defaultValue;
    // A member pointer, so that one loop over the table can reach a different field of a record on
    // each pass.
    INT SaverSettingsRecord::*field;
};

// The file's order, as the program reads and the dialog writes.
const StoredSetting fileOrder[] = {
    {averageRadiusKey, "平均半径", 100, &SaverSettingsRecord::averageRadius},
    {washIntervalKey, "画面洗浄までの回数", 50, &SaverSettingsRecord::washInterval},
    {startOnDesktopKey, "初期画面：デスクトップ", 1, &SaverSettingsRecord::startOnDesktop},
    {startOnBlackKey, "初期画面：全面黒", 0, &SaverSettingsRecord::startOnBlack},
    {densityThickKey, "濃度：濃い", 0, &SaverSettingsRecord::densityThick},
    {densityNormalKey, "濃度：普通", 1, &SaverSettingsRecord::densityNormal},
    {densityThinKey, "濃度：薄い", 0, &SaverSettingsRecord::densityThin},
    {denseCentreKey, "中央が濃い", 1, &SaverSettingsRecord::denseCentre},
    {uniformSpreadKey, "均一", 0, &SaverSettingsRecord::uniformSpread},
    {transparentBurstsKey, "透明Kestrova", 1, &SaverSettingsRecord::transparentBursts},
};

const std::string section = "ScreenSaver.Kestrova";

std::string Hex(const std::string& bytes) {
    std::string text;
    // The bytes are taken as unsigned because plain char may be signed: 0x94 would then be
    // negative and index before the digits. As unsigned it gives 9 and 4, hence "94 ".
    for (unsigned char byte : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 15];
        text += ' ';
    }
    return text;
}

// The record's fields in record order, so that whole records compare at once.
std::vector<INT> Fields(const SaverSettingsRecord& record) {
    // transparentBursts stands third here but last in fileOrder, which does no harm because both
    // sides of a comparison pass through this function. A field left out of this list would go
    // uncompared.
    return {record.averageRadius, record.washInterval, record.transparentBursts, record.startOnDesktop,
            record.startOnBlack,  record.densityThick, record.densityNormal,     record.densityThin,
            record.denseCentre,   record.uniformSpread};
}

SaverSettingsRecord Defaults() {
    SaverSettingsRecord record;
    // Each listed field is overwritten, so the result rests on the table and not on the record's
    // own initial values.
    for (const StoredSetting& setting : fileOrder) record.*setting.field = setting.defaultValue;
    return record;
}

void FillWith(SaverSettingsRecord& record, INT value) {
    for (const StoredSetting& setting : fileOrder) record.*setting.field = value;
}

class SettingsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        LoadSaverStrings();
    }

    // Reads into a record that holds none of the expected values beforehand.
    void ReadIntoDirtyRecord() {
        // A field that ReadSettings fails to set keeps 7777 and so shows up in the comparison.
        FillWith(SaverSettings, 7777);
        ReadSettings();
    }
};

TEST(SettingKeysTest, AreTheCodePage932BytesOfTheirJapaneseNames) {
    for (const StoredSetting& setting : fileOrder) {
        SCOPED_TRACE(setting.utf8Key);
        EXPECT_EQ(Hex(setting.programKey), Hex(Utf8ToCp932(setting.utf8Key)));
    }
    // The full-width colon of the four set keys, independently of the converter.
    EXPECT_EQ(Hex(densityThickKey), "94 5A 93 78 81 46 94 5A 82 A2 ");
}

TEST_F(SettingsTest, LoadSaverStringsFillsSectionAndFileNamesWithinTheirLimits) {
    // SetUp has already loaded both names, so they are wiped to make sure that the strings checked
    // below come from this second call.
    std::memset(appName, 'x', sizeof appName);
    std::memset(iniFileName, 'x', sizeof iniFileName);

    LoadSaverStrings();

    EXPECT_STREQ(appName, "ScreenSaver.Kestrova");
    EXPECT_STREQ(iniFileName, "control.ini");

    // Names longer than their limits are cut to 27 and 12 bytes and their
    // terminators, and nothing of the buffers beyond is written.
    win32test::UseResources(long_string_resources,
                            static_cast<size_t>(long_string_resources_end - long_string_resources));
    std::memset(appName, 'x', sizeof appName);
    std::memset(iniFileName, 'x', sizeof iniFileName);
    LoadSaverStrings();
    // The whole buffer is compared, not just the string: 27 characters, the terminator, then the
    // untouched x bytes from index 28 on.
    EXPECT_EQ(std::string(appName, sizeof appName),
              std::string("ScreenSaver.KestrovaWithAVe") + '\0' + std::string(sizeof appName - 28, 'x'));
    EXPECT_EQ(std::string(iniFileName, sizeof iniFileName), std::string("settings-of-") + '\0');
    // And the settings are read from the section and the file so named.
    WriteSettingsFile("[ScreenSaver.KestrovaWithAVe]\r\n" + std::string(averageRadiusKey) + "=5\r\n");
    // The stream is a temporary, closed at the end of this statement and so flushed before
    // ReadSettings runs. Only the right section of the right file holds 6; the other section here
    // and the usual settings file both hold 5.
    std::ofstream(SettingsFile().parent_path() / "settings-of-", std::ios::binary)
        << "[ScreenSaver.Kestrova]\r\n"
        << averageRadiusKey << "=5\r\n"
        << "[ScreenSaver.KestrovaWithAVe]\r\n"
        << averageRadiusKey << "=6\r\n";
    ReadSettings();
    EXPECT_EQ(SaverSettings.averageRadius, 6);
}

TEST_F(SettingsTest, RecordStartsWithTheDefaults) { EXPECT_EQ(Fields(SaverSettingsRecord{}), Fields(Defaults())); }

TEST_F(SettingsTest, MissingFileSectionOrKeysGiveTheDefaults) {
    const struct {
        const char* name;
        std::string file;  // empty: no file at all
    } cases[] = {{"no file", ""},
                 {"only another section", Utf8ToCp932("[Other]\r\n平均半径=5\r\n")},
                 {"only other keys", Utf8ToCp932("[ScreenSaver.Kestrova]\r\n平均=5\r\n半径=6\r\n")}};
    // The cases share one directory and the file is not removed between them, so the case without
    // a file has to come first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty()) WriteSettingsFile(c.file);

        ReadIntoDirtyRecord();

        EXPECT_EQ(Fields(SaverSettings), Fields(Defaults()));
        EXPECT_EQ(ReadSettingsFile(), c.file) << "reading writes nothing";
    }
}

// Foreign sections stand before and after the program's own. The 7 under [Other] and the 0 under
// [Later] must not get through, so washInterval stays 50 and denseCentre stays 1.
TEST_F(SettingsTest, StoredKeysOverrideTheirDefaultsAndOnlyInTheProgramsSection) {
    WriteSettingsFile(
        Utf8ToCp932("[Other]\r\n"
                    "画面洗浄までの回数=7\r\n"
                    "[ScreenSaver.Kestrova]\r\n"
                    "平均半径=250\r\n"
                    "濃度：濃い=1\r\n"
                    "均一=1\r\n"
                    "透明Kestrova=0\r\n"
                    "[Later]\r\n"
                    "中央が濃い=0\r\n"));

    ReadIntoDirtyRecord();

    SaverSettingsRecord expected = Defaults();
    expected.averageRadius = 250;
    expected.densityThick = 1;
    expected.uniformSpread = 1;
    expected.transparentBursts = 0;
    EXPECT_EQ(Fields(SaverSettings), Fields(expected));
}

TEST_F(SettingsTest, StoredTextBecomesTheFieldWithTheSameBits) {
    WriteSettingsFile(
        Utf8ToCp932("[ScreenSaver.Kestrova]\r\n"
                    "平均半径=4294967295\r\n"
                    "画面洗浄までの回数=2147483648\r\n"
                    "透明Kestrova=2\r\n"));

    ReadIntoDirtyRecord();

    // 4294967295 is 2^32 - 1, all 32 bits set, which is -1 as an INT; 2147483648 is 2^31, the sign
    // bit alone, which is INT_MIN.
    EXPECT_EQ(SaverSettings.averageRadius, -1);
    EXPECT_EQ(SaverSettings.washInterval, INT_MIN);
    EXPECT_EQ(SaverSettings.transparentBursts, 2);  // any non-zero flag is kept as it is
}

TEST_F(SettingsTest, ValuesAreWrittenAsUnsignedDecimalAndReadBackUnchanged) {
    const struct {
        INT value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {100, "100"}, {2147483647, "2147483647"}, {-1, "4294967295"}, {INT_MIN, "2147483648"},
    };
    const std::string key = Utf8ToCp932("平均半径");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);

        EXPECT_TRUE(WriteSettingValue(appName, averageRadiusKey, c.value));

        // Every pass writes the same key into the same file, so the exact match also shows that
        // the old value is replaced and no second line is added.
        EXPECT_EQ(ReadSettingsFile(), "[" + section + "]\r\n" + key + "=" + c.text + "\r\n");
        ReadIntoDirtyRecord();
        EXPECT_EQ(SaverSettings.averageRadius, c.value);
    }
}

TEST_F(SettingsTest, WritingAllTenInFileOrderGivesTheWholeSection) {
    std::string expected = "[" + section + "]\r\n";
    for (const StoredSetting& setting : fileOrder) {
        // The values come from the global record, which still holds its defaults here, while the
        // expected text is built from the table.
        EXPECT_TRUE(WriteSettingValue(appName, setting.programKey, SaverSettings.*setting.field));
        expected += Utf8ToCp932(setting.utf8Key) + "=" + std::to_string(setting.defaultValue) + "\r\n";
    }
    EXPECT_EQ(ReadSettingsFile(), expected);

    ReadIntoDirtyRecord();
    EXPECT_EQ(Fields(SaverSettings), Fields(Defaults()));
}

}  // namespace
