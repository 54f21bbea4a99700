/*
 * Tests how the saver's settings are read, checked and written, using a table in memory in place
 * of the registry. TableStore implements the SettingsStore interface, so the functions under test
 * run unchanged and a test can look at exactly what they stored. General settings live under the
 * empty subkey, and the choices of each monitor under a subkey of its own. Those choices are tied
 * to an adapter id, which decides whether they may be read back. The last tests cover storing a
 * full-screen fall-back and telling web addresses from other text.
 */
#include "shell/FullscreenModeStart.h"
#include "shell/SettingsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// A settings key held in a table: (subkey, name) -> the stored bytes and whether they are a
// DWORD. Reads refuse a value of the other kind or size, as the registry reader does.
class TableStore : public SettingsStore
{
public:
    struct Value
    {
        bool dword;
        std::vector<uint8_t> bytes;
    };
    // The number of entries is itself checked: a test that expects nothing to be written looks for
    // a size of zero.
    std::map<std::pair<std::string, std::string>, Value> values;

    bool ReadDword(const std::string& subkey, const std::string& name, uint32_t& value) override
    {
        const auto found = values.find({subkey, name});
        // The size is checked before the copy of four bytes, and on refusal value is left as the
        // caller set it.
        if (found == values.end() || !found->second.dword || found->second.bytes.size() != 4)
            return false;
        std::memcpy(&value, found->second.bytes.data(), 4);
        return true;
    }
    bool ReadBinary(const std::string& subkey, const std::string& name, uint8_t* data,
                    size_t size) override
    {
        const auto found = values.find({subkey, name});
        // The stored size must match exactly; neither a shorter nor a longer value is copied in
        // part.
        if (found == values.end() || found->second.dword || found->second.bytes.size() != size)
            return false;
        std::memcpy(data, found->second.bytes.data(), size);
        return true;
    }
    void WriteDword(const std::string& subkey, const std::string& name, uint32_t value) override
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        values[{subkey, name}] = {true, bytes};
    }
    void WriteBinary(const std::string& subkey, const std::string& name, const uint8_t* data,
                     size_t size) override
    {
        // Copies the bytes, so the caller's buffer need not last, and replaces an earlier value of
        // the same name whatever its kind.
        values[{subkey, name}] = {false, std::vector<uint8_t>(data, data + size)};
    }

    void Put(const std::string& subkey, const std::string& name, uint32_t value)
    {
        WriteDword(subkey, name, value);
    }
    uint32_t Dword(const std::string& subkey, const std::string& name)
    {
        // A start value unlike any expected one: when the value is missing, the caller's
        // comparison fails too, instead of passing by chance on a zero.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(ReadDword(subkey, name, value)) << subkey << "\\" << name << " missing";
        return value;
    }
};

// The two ids differ only in their first member, so a comparison that skipped it would take one
// adapter for the other.
constexpr GUID kAdapterA = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kAdapterB = {0x99999999, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

void PutGuid(TableStore& store, const std::string& subkey, const GUID& id)
{
    // Stores the id as its raw bytes in memory, a binary value of 16 bytes.
    store.WriteBinary(subkey, "Adapter ID", reinterpret_cast<const uint8_t*>(&id), sizeof(id));
}
} // namespace

TEST(SettingsStore, ValueNamesCarryTheirQuotes)
{
    EXPECT_STREQ(SettingName::PicPos, "\"PicPos\"");
    // The quotes belong to the stored name: six letters and two quotes make 8. Without them the
    // saver would look for a different value.
    EXPECT_EQ(std::string(SettingName::PicPos).size(), 8u);
    EXPECT_STREQ(SettingName::SoundVolume, "\"SoundVolume\"");
    EXPECT_STREQ(SettingName::SoundBalance, "\"SoundBalance\"");
    EXPECT_STREQ(SettingName::MuteSound, "\"MuteSound\"");
    EXPECT_STREQ(SettingName::AllScreensSame, "AllScreensSame");
    // Monitor indexes count from 0 but subkey names from 1, so index 8 belongs to "Screen 9".
    EXPECT_EQ(ScreenSubkey(0), "Screen 1");
    EXPECT_EQ(ScreenSubkey(8), "Screen 9");
}

TEST(SettingsStore, ReadsPicturePositionWithinRange)
{
    // An empty stored leaves the value out of the table. Anything but 0, 1 and 2 reads as fill,
    // just like a missing value.
    const struct { const char* fault; std::optional<uint32_t> stored; PicturePosition read; } cases[] = {
        {"missing value not fill", std::nullopt, kPictureFill},
        {"stretch", 0, kPictureStretch},
        {"fit", 1, kPictureFit},
        {"fill", 2, kPictureFill},
        {"3 taken as a position", 3, kPictureFill},
        {"0xFFFFFFFF taken as a position", 0xFFFFFFFFu, kPictureFill},
    };
    for (const auto& c : cases)
    {
        TableStore store;
        if (c.stored)
            store.Put("", "\"PicPos\"", *c.stored);
        EXPECT_EQ(ReadPicturePosition(store), c.read) << c.fault;
    }
    TableStore wrongKind;
    // The bytes would read as 1, the fit position, if the kind were ignored. Getting fill
    // therefore shows that the binary value was refused.
    wrongKind.WriteBinary("", "\"PicPos\"", reinterpret_cast<const uint8_t*>("\1\0\0\0"), 4);
    EXPECT_EQ(ReadPicturePosition(wrongKind), kPictureFill) << "binary value read";
}

TEST(SettingsStore, ReadsSoundSettingsWithinRange)
{
    const struct
    {
        const char* fault;
        // Each value is optional and judged alone. A volume or balance outside 0 to 100 gives way
        // to its default rather than to the nearest limit: balance 101 reads as 50, not 100. The
        // volume 0xFFFFFFF6 is -10 as a signed number and reads as 100.
        std::optional<uint32_t> volume, balance, mute;
        uint32_t readVolume, readBalance;
        // Every non-zero stored number means muted, as the row with 7 shows.
        bool muted;
    } cases[] = {
        {"defaults", {}, {}, {}, 100, 50, false},
        {"stored values lost", 30, 70, 1, 30, 70, true},
        {"silence taken for missing", 0, 0, 0, 0, 0, false},
        {"101 used as a volume", 101, 50, 0, 100, 50, false},
        {"a negative volume used", 0xFFFFFFF6u, 101, 0, 100, 50, false},
        {"any non-zero mute ignored", 100, 50, 7, 100, 50, true},
    };
    for (const auto& c : cases)
    {
        TableStore store;
        if (c.volume)
            store.Put("", "\"SoundVolume\"", *c.volume);
        if (c.balance)
            store.Put("", "\"SoundBalance\"", *c.balance);
        if (c.mute)
            store.Put("", "\"MuteSound\"", *c.mute);
        const SoundSettings sound = ReadSoundSettings(store);
        EXPECT_EQ(sound.volume, c.readVolume) << c.fault;
        EXPECT_EQ(sound.balance, c.readBalance) << c.fault;
        EXPECT_EQ(sound.muted, c.muted) << c.fault;
    }
}

TEST(SettingsStore, StoresSoundWithoutTouchingTheBalance)
{
    TableStore store;
    store.Put("", "\"SoundBalance\"", 80);
    // The members are volume, balance and muted. The balance of 0 passed here must not reach the
    // store, where 80 has to survive.
    StoreSoundSettings(store, {35, 0, true});
    EXPECT_EQ(store.Dword("", "\"SoundVolume\""), 35u);
    EXPECT_EQ(store.Dword("", "\"MuteSound\""), 1u);
    EXPECT_EQ(store.Dword("", "\"SoundBalance\""), 80u) << "no balance control: balance kept";
}

TEST(SettingsStore, ReadsDisplayChoicesOnlyForTheSameAdapter)
{
    const struct
    {
        const char* fault;
        // Empty means that no id is stored, which lets the choices through; only an id of a
        // different adapter blocks them.
        std::optional<GUID> storedId;
        bool choicesRead;
    } cases[] = {
        {"this adapter's choices ignored", kAdapterA, true},
        {"no stored id: choices ignored", std::nullopt, true},
        {"another adapter's choices taken", kAdapterB, false},
    };
    for (const auto& c : cases)
    {
        TableStore store;
        if (c.storedId)
            PutGuid(store, "Screen 2", *c.storedId);
        store.Put("Screen 2", "Leave Black", 1);
        store.Put("Screen 2", "Disable Hardware", 1);
        store.Put("Screen 2", "Width", 800);
        store.Put("Screen 2", "Height", 600);
        store.Put("Screen 2", "Format", 22);
        // Would show up as a width of 1280 if the subkey of the wrong monitor were read.
        store.Put("Screen 1", "Width", 1280); // another monitor's
        // When the choices are refused, the members keep their initial zeros and false, which the
        // checks below expect.
        ScreenChoice choice;
        ReadScreenChoice(store, 1, kAdapterA, choice);
        EXPECT_TRUE(choice.leaveBlack) << c.fault << ": leave-black is read for any adapter";
        EXPECT_EQ(choice.disableHardware, c.choicesRead) << c.fault;
        EXPECT_EQ(choice.width, c.choicesRead ? 800u : 0u) << c.fault;
        EXPECT_EQ(choice.height, c.choicesRead ? 600u : 0u) << c.fault;
        EXPECT_EQ(choice.format, c.choicesRead ? 22u : 0u) << c.fault;
    }
}

TEST(SettingsStore, WritesTheScreenSubkeyOfTheMonitor)
{
    TableStore store;
    // The members are width, height, format, leave black and disable hardware. Index 2 leads to
    // "Screen 3".
    WriteScreenChoice(store, 2, kAdapterA, {1024, 768, 22, true, false});
    EXPECT_EQ(store.Dword("Screen 3", "Width"), 1024u);
    EXPECT_EQ(store.Dword("Screen 3", "Height"), 768u);
    EXPECT_EQ(store.Dword("Screen 3", "Format"), 22u);
    EXPECT_EQ(store.Dword("Screen 3", "Leave Black"), 1u);
    EXPECT_EQ(store.Dword("Screen 3", "Disable Hardware"), 0u);
    ScreenChoice back;
    // Also proves that the id was written: without a stored id the choices would be read for any
    // adapter and the width would be 1024.
    ReadScreenChoice(store, 2, kAdapterB, back);
    EXPECT_EQ(back.width, 0u) << "the stored id names adapter A, not B";
}

TEST(SettingsStore, RemembersAFullScreenFallBackInTheMonitorsSubkey)
{
    const std::vector<ModeRecord> modes = {{640, 480, 22}, {800, 600, 22}, {1024, 768, 22}};
    const struct
    {
        const char* fault;
        // The choice held in memory before the start. It is not put into the table, so whatever
        // the table holds afterwards was written by the call.
        ScreenChoice stored;
        // The start callback succeeds up to this width, and 0 makes every mode fail.
        uint32_t worksUpToWidth;
        bool written;
        // The width in the choice after the call, and in the store when something was written.
        // With 800x600 stored and only 640 working, the start begins at 800, falls back and leaves
        // 640. When all modes fail, the choice stays as it was.
        uint32_t storedWidth;
    } cases[] = {
        {"the first mode worked, yet written", {}, 1024, false, 0},
        {"the stored mode worked, yet written", {800, 600, 22}, 1024, false, 800},
        {"a fall-back not written", {}, 800, true, 800},
        {"a fall-back from the stored mode not written", {800, 600, 22}, 640, true, 640},
        {"a failure written", {}, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        TableStore store;
        FullscreenStartDesc desc;
        // The description points to the list and the store instead of holding them, so both must
        // outlive the call below.
        desc.modes = &modes;
        desc.desktopWidth = 1024;
        desc.desktopHeight = 768;
        desc.store = &store;
        desc.monitorIndex = 1;
        desc.adapterId = kAdapterA;
        ScreenChoice stored = c.stored;
        StartFullscreenMode(desc, stored, [&](const ModeRecord& m) {
            return m.width <= c.worksUpToWidth ? S_OK : E_FAIL;
        });
        EXPECT_EQ(stored.width, c.storedWidth) << c.fault;
        // A fall-back writes four values: width, height, format and adapter id. The leave-black
        // and disable-hardware choices are not among them.
        EXPECT_EQ(store.values.size(), c.written ? 4u : 0u) << c.fault;
        if (!c.written)
            continue;
        EXPECT_EQ(store.Dword("Screen 2", "Width"), c.storedWidth) << c.fault;
        // All three modes have a ratio of 4 to 3, so the height follows from the width: 800 * 3 /
        // 4 = 600 and 640 * 3 / 4 = 480.
        EXPECT_EQ(store.Dword("Screen 2", "Height"), c.storedWidth * 3 / 4) << c.fault;
        EXPECT_EQ(store.Dword("Screen 2", "Format"), 22u) << c.fault;
        GUID id = {};
        // The id has to be stored with the mode, as the reader compares it before it accepts the
        // choices.
        EXPECT_TRUE(store.ReadBinary("Screen 2", "Adapter ID", reinterpret_cast<uint8_t*>(&id), 16));
        EXPECT_TRUE(id == kAdapterA) << c.fault;
    }

    FullscreenStartDesc noModes;
    const std::vector<ModeRecord> none;
    noModes.modes = &none;
    ScreenChoice stored;
    // The callback would report success, so E_FAIL can come only from the empty list.
    EXPECT_EQ(StartFullscreenMode(noModes, stored, [](const ModeRecord&) { return S_OK; }).result,
              E_FAIL);
}

TEST(SettingsStore, OnlyWebAddressesGoToTheBrowser)
{
    const struct { const char* fault; const char16_t* address; bool web; } cases[] = {
        {"http refused", u"http://www.velmora.example/", true},
        {"https refused", u"HTTPS://www.velmora.example/", true},
        {"a program accepted", u"C:\\Windows\\notepad.exe", false},
        {"a file address accepted", u"file:///C:/boot.ini", false},
        {"a bare scheme accepted", u"http://", false},
        {"a command line accepted", u"\"cmd\" /c calc", false},
        {"empty accepted", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.address), c.web) << c.fault;
}
