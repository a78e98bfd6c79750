/*
 * Exercises Export, Import and ImportIntoPresetsFolder on bundles built in a temporary folder,
 * checking the returned flag together with what reached the disk, the record list and the log.
 * Preset makes a record, Archive turns it and optional samples into one member's text, ZipBytes
 * packs members into a zip, and Snapshot lets a folder be compared before and after. Bad bundles
 * must leave existing files as they were, while an import that goes on past a bad member still
 * delivers the others. The heap tests share global counters fed by allocator hooks, so each resets
 * the ones it reads before it starts watching.
 */
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/PresetTestSupport.h"
#include "ziptool/src/ZipFile.h"

#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/vector.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include <zlib.h>

using namespace Velmora::VeziVarozedOra;
namespace fs = std::filesystem;

namespace
{
// The save time and version are constants, so two calls with the same arguments archive to the
// same bytes and a test can tell records apart by pack, name and mode alone.
PresetData Preset(const std::string& pack, const std::string& name, float mode)
{
    PresetData record;
    record.mId.mName = name;
    record.mId.mPack = pack;
    record.mId.mInstrumentId = 6;
    record.mId.mVersion = "3.9.1";
    record.mId.mLastSaveTime = 1750000000;
    record.mValues = {{"SYNTH_MODE", mode}, {"VS_FILTER_CUT", 0.3f}};
    record.mStringValues = {{"__Macro1_Name", "Cutoff"}};
    // These two calls take no arguments and work on the record as filled so far, so the values and
    // id fields have to be set before them.
    record.ComputeVariantIndex();
    record.mId.NormalizeTypes();
    return record;
}

// Every regular file under the folder with its bytes, by path relative to it.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map, the same as an empty folder. Without this check the
    // directory iterator would throw for an import that never created its target.
    if (!fs::exists(folder))
        return files;
    // The iterator does not descend into linked directories by default, so files reached through a
    // link do not show up here. A test that plants such a link has to look at the link's target
    // separately.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = SolvaneTest::ReadBytes(entry.path());
    }
    return files;
}

// The map hands its members over sorted by name, which fixes their order in the zip. Hostile names
// must be accepted here as well, as otherwise the import would never get to see them. The failure
// is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
std::string ZipBytes(const std::map<std::string, std::string>& members)
{
    Velmora::zip::ZipFile zip;
    for (const auto& [name, content] : members)
    {
        std::istringstream in(content);
        EXPECT_TRUE(zip.AddFile(name, in)) << name;
    }
    std::ostringstream out;
    zip.WriteTo(out);
    return out.str();
}

// A member's text is the preset's own archive, followed in the same stream by a second,
// independent boost archive holding the file list. With no files the second archive is left out
// altogether instead of being written as an empty list.
std::string Archive(PresetData record, const std::vector<FileToImport>& files = {})
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    if (!files.empty())
    {
        boost::archive::text_oarchive archive(out);
        archive << files;
    }
    return out.str();
}
}

// Presets and their samples go out and come back into an empty tree byte for byte.
TEST(PresetBundle, RoundTripIntoAnEmptyTree)
{
    SolvaneTest::TempDir temp;
    const fs::path source = temp / "source";
    const std::string sourcePresets = (source / "presets").string();
    const std::string base = sourcePresets + "/Solvane V3";
    const std::string sample = (source / "samples" / "kick.wav").string();
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after four characters. The 15 bytes are the 14 written characters plus the literal's closing
    // zero, so the round trip also covers zero bytes in the middle and at the end.
    SolvaneTest::WriteBytes(sample, std::string("RIFF\0\x01\x02 binary", 15));

    std::vector<std::string> paths;
    for (const auto& [pack, name, mode] :
         {std::tuple{"Mine", "Bright", 0.5f}, std::tuple{"Mine", "Dark", 0.0f}, std::tuple{"Other", "Pad", 1.0f}})
    {
        PresetData record = Preset(pack, name, mode);
        ASSERT_TRUE(PresetData::SaveToFile(record, base));
        paths.push_back(record.mId.GetFullPath(base));
    }
    std::vector<PresetData> records;
    for (const std::string& path : paths)
    {
        records.emplace_back();
        ASSERT_TRUE(PresetData::ReadPresetFile(path, records.back(), PresetData::kCheckLocation));
    }
    const std::string bundle = (temp / "bundle.zip").string();
    // Only one of the three records brings a sample along. The second field is the path inside the
    // samples folder, which is why the file is looked for under samples/Samples/kick.wav after the
    // import.
    const auto collector = [&](PresetData& record, std::vector<FileToExport>& files) {
        if (record.mId.mName == "Bright")
            files.push_back({sample, "Samples/kick.wav"});
    };
    ASSERT_TRUE(Export(bundle, records, collector));

    const fs::path target = temp / "target";
    std::vector<std::string> written;
    ASSERT_TRUE(ImportIntoPresetsFolder(bundle, (target / "presets").string(), (target / "samples").string(), &written));
    // The list counts presets only: three were written, and the sample that came with them is not
    // in it.
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(Snapshot(target / "presets"), Snapshot(sourcePresets));
    EXPECT_EQ(SolvaneTest::ReadBytes(target / "samples" / "Samples" / "kick.wav"), SolvaneTest::ReadBytes(sample));
}

TEST(PresetBundle, ExportTurnsFactoryIntoUserAndReportsDrops)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset error\ncommon warning\n");
    SolvaneTest::TempDir temp;
    // The two records share pack and name and differ in mode and, after the next line, in the
    // factory flag. Once Export has turned the first into a user preset they collide, so it
    // returns false yet still writes a bundle holding the first one.
    std::vector<PresetData> records{Preset("Pads", "Warm", 0.0f), Preset("Pads", "Warm", 1.0f)};
    records[0].mId.mIsFactory = true;
    const std::string bundle = (temp / "b.zip").string();
    // The second preset is then a user preset of the same pack and name: left out.
    EXPECT_FALSE(Export(bundle, records, {}));
    EXPECT_FALSE(records[0].mId.mIsFactory);
    EXPECT_EQ(records[0].mId.mOriginalPackName, "Pads");
    EXPECT_EQ(records[0].mId.mOriginalPresetName, "Warm");

    std::vector<PresetData> imported{Preset("Keep", "Me", 0.0f)};
    EXPECT_TRUE(Import(bundle, imported, {}, ""));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].mId.mName, "Me"); // what the list held stays first
    EXPECT_FALSE(imported[1].mId.mIsFactory);
    EXPECT_EQ(imported[1].mId.mOriginalPackName, "Pads");
    // The value 0.0 belongs to the first record and 1.0 to the second, so this shows which of the
    // two colliding presets was kept.
    EXPECT_EQ(imported[1].mValues.at("SYNTH_MODE"), 0.0f);

    // A destination that cannot be written.
    EXPECT_FALSE(Export((temp / "no" / "such" / "folder" / "b.zip").string(), records, {}));
    // The colliding records are enough to make Export return false, so the flag alone would not
    // prove that the write failed. The log line does.
    EXPECT_EQ(log.Count("preset", CLog::kError, "Could not write bundle"), 1);
}

TEST(PresetBundle, ImportTrimsSkipsAndKeepsGoing)
{
    SolvaneTest::LogCapture log("LogInRelease 1\npreset error\n");
    SolvaneTest::TempDir temp;
    PresetData spaced = Preset("Pack  ", "Name ", 0.0f);
    spaced.mId.mPlaylistPreset = 7;
    PresetData nameless = Preset("", "", 0.0f);
    // The appended text starts like another archive but cannot be read as a file list. The preset
    // in front of it is still imported, while the error is logged and makes the whole import
    // return false.
    std::string damagedFiles = Archive(Preset("Mine", "Files", 0.0f)) + "22 serialization::archive 18 0 0 5 0";
    // One character after the record's last text (in place of the line end): no extra files.
    std::string tail = Archive(Preset("Mine", "Tail", 0.0f));
    tail.back() = 'x';
    const std::string bundle = (temp / "b.zip").string();
    SolvaneTest::WriteBytes(bundle, ZipBytes({{"S/User/Pack/Name", Archive(spaced)},
                                              {"S/User/x", Archive(nameless)},
                                              {"S/User/Mine/Files", damagedFiles},
                                              {"S/User/Mine/Junk", "not a preset"},
                                              {"S/User/Mine/Tail", tail}}));
    std::vector<PresetData> records;
    EXPECT_FALSE(Import(bundle, records, {}, ""));
    std::vector<std::string> names;
    for (const PresetData& r : records)
        names.push_back(r.mId.mPack + "/" + r.mId.mName);
    // Sorted by member name, Files, Junk and Tail come before Pack/Name, and S/User/x comes last
    // because capitals sort before small letters. Junk is not a preset and the nameless record is
    // skipped, which leaves these three, with the spaces around pack and name trimmed.
    EXPECT_EQ(names, (std::vector<std::string>{"Mine/Files", "Mine/Tail", "Pack/Name"})); // member name order
    EXPECT_EQ(records[2].mId.mPlaylistPreset, 0);
    // A count of one also shows that the single stray character in Tail is not taken for a damaged
    // file list.
    EXPECT_EQ(log.Count("preset", CLog::kError, "Failed to read additional files in imported archive"), 1);
    EXPECT_EQ(log.Count("preset", CLog::kError, "Couldn't import file: S/User/Mine/Junk With error : "), 1);

    std::vector<PresetData> none;
    // A folder and a path that does not exist both fail the same check, hence the two matching log
    // lines below.
    EXPECT_FALSE(Import(temp.Path().string(), none, {}, ""));
    EXPECT_FALSE(Import((temp / "missing.zip").string(), none, {}, ""));
    EXPECT_EQ(log.Count("preset", CLog::kError, "can only import regular files : "), 2);
    EXPECT_TRUE(none.empty());
}

// Whatever a bundle holds, nothing is written outside the presets and samples folders and
// nothing already inside them changes.
TEST(PresetBundle, HostileBundlesAreRefused)
{
    SolvaneTest::TempDir temp;
    const fs::path presets = temp / "presets";
    const fs::path samples = temp / "samples";
    const fs::path outside = temp / "outside";
    fs::create_directories(outside);
    PresetData existing = Preset("Mine", "Bright", 0.5f);
    ASSERT_TRUE(PresetData::SaveToFile(existing, (presets / "Solvane V3").string()));
    SolvaneTest::WriteBytes(samples / "old.wav", "old sample");
    // A pack folder that is a link out of the tree.
    fs::create_directories(presets / "Solvane V3" / "User");
    fs::create_directory_symlink(outside, presets / "Solvane V3" / "User" / "Linked");

    const std::string good = Archive(Preset("New", "Fine", 0.0f));
    const auto withFile = [](const std::string& path) {
        return Archive(Preset("New", "Sampled", 0.0f), {{path, "evil"}});
    };
    // A zip's end record takes 22 bytes when it has no comment, so cutting 30 removes it and bites
    // into the directory in front of it.
    std::string truncated = ZipBytes({{"Solvane/User/New/Fine", good}});
    truncated.resize(truncated.size() - 30);

    struct Case
    {
        const char* what;
        std::string bundle;
    };
    // The whole table is built before the first case runs, so the links and folders its lambdas
    // create are in place for every case. In some cases the member name is harmless and the
    // trouble sits inside the record or its file list, since a path can be formed from either.
    const Case cases[] = {
        {"dot-dot member", ZipBytes({{"Solvane/User/New/Fine", good}, {"Solvane/../../outside/evil", good}})},
        {"absolute member", ZipBytes({{"/tmp/evil", good}})},
        {"backslash member", ZipBytes({{"Solvane\\..\\..\\evil", good}})},
        {"empty component", ZipBytes({{"Solvane//evil", good}})},
        {"truncated archive", truncated},
        {"not a zip", "PK\x03\x04 and then nothing useful"},
        {"preset named with a separator", ZipBytes({{"Solvane/User/x/y", Archive(Preset("../..", "evil", 0.0f))}})},
        {"preset into a linked pack", ZipBytes({{"Solvane/User/Linked/evil", Archive(Preset("Linked", "evil", 0.0f))}})},
        {"same name as an existing preset", ZipBytes({{"Solvane/User/Mine/Bright", Archive(Preset("Mine", "Bright", 1.0f))}})},
        {"two members, one preset", ZipBytes({{"Solvane/User/New/A", Archive(Preset("Twice", "Same", 0.0f))},
                                              {"Solvane/User/New/B", Archive(Preset("Twice", "Same", 1.0f))}})},
        {"sample climbing out", ZipBytes({{"Solvane/User/New/Sampled", withFile("../outside/evil.wav")}})},
        {"absolute sample", ZipBytes({{"Solvane/User/New/Sampled", withFile((outside / "evil.wav").string())}})},
        {"sample over a link", [&] {
             fs::create_directory_symlink(outside, samples / "link");
             return ZipBytes({{"Solvane/User/New/Sampled", withFile("link/evil.wav")}});
         }()},
        {"symlink member", [&] {
             // A member stored as a link by the zip tool: its content is the link's target.
             const fs::path work = temp / "zipwork";
             fs::create_directories(work / "Solvane" / "User" / "New");
             fs::create_symlink("/etc/passwd", work / "Solvane" / "User" / "New" / "link");
             const std::string zipPath = (temp / "link.zip").string();
             // The -y option stores the link itself and not the file it points to, and -0 leaves
             // the content uncompressed. Changing into the work folder first keeps the member name
             // relative. The test needs a zip command on the machine.
             const std::string command = "cd '" + work.string() + "' && zip -q -0 -y '" + zipPath +
                                         "' Solvane/User/New/link";
             EXPECT_EQ(std::system(command.c_str()), 0);
             return SolvaneTest::ReadBytes(zipPath);
         }()},
    };
    for (const Case& c : cases)
    {
        // The snapshots are taken anew for each case, as the comparison below is against the state
        // just before this import.
        const auto presetsBefore = Snapshot(presets);
        const auto samplesBefore = Snapshot(samples);
        const std::string bundle = (temp / "hostile.zip").string();
        SolvaneTest::WriteBytes(bundle, c.bundle);
        std::vector<std::string> written;
        EXPECT_FALSE(ImportIntoPresetsFolder(bundle, presets.string(), samples.string(), &written)) << c.what;
        // Snapshot does not follow the planted links, so a file written through one would be
        // missed by the comparisons below and has to be caught here.
        EXPECT_TRUE(fs::is_empty(outside)) << c.what;
        EXPECT_FALSE(fs::exists("/tmp/evil")) << c.what;
        // What was there is untouched; only the harmless part of a bundle may have arrived.
        auto presetsAfter = Snapshot(presets);
        for (const std::string& path : written)
            presetsAfter.erase(fs::relative(path, presets).string());
        EXPECT_EQ(presetsAfter, presetsBefore) << c.what;
        EXPECT_EQ(Snapshot(samples), samplesBefore) << c.what;
        // What arrived is removed again, because several cases carry the same harmless preset and
        // a leftover copy would get the next one refused merely for already existing.
        for (const std::string& path : written)
            fs::remove(path);
    }
}

// Damaged bundles (seeded byte changes, cuts and repeats of a real one) import or are refused;
// nothing lands outside the import folders.
TEST(PresetBundle, MutatedBundlesNeverEscape)
{
    SolvaneTest::TempDir temp;
    const fs::path presets = temp / "presets";
    const fs::path samples = temp / "samples";
    std::vector<PresetData> records{Preset("Mine", "A", 0.0f), Preset("Mine", "B", 1.0f)};
    const std::string sample = (temp / "kick.wav").string();
    SolvaneTest::WriteBytes(sample, "sample bytes");
    const std::string seed = (temp / "seed.zip").string();
    ASSERT_TRUE(Export(seed, records, [&](PresetData&, std::vector<FileToExport>& files) {
        files.push_back({sample, "Samples/kick.wav"});
    }));
    const std::string original = SolvaneTest::ReadBytes(seed);

    // The fixed seed makes a failing case number repeatable. The standard fixes what mt19937
    // yields but not how uniform_int_distribution uses it, so another standard library may produce
    // other mutations.
    std::mt19937 random(4242);
    // Gives an index from 0 to n - 1. n must not be zero, as n - 1 would wrap round to the largest
    // size.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    int imported = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::string bytes = original;
        // The 300 rounds split evenly into 100 of each kind: four overwritten bytes, a cut to some
        // shorter length that may be zero, and a run of up to eight bytes copied to another place.
        // The run is shorter than eight when it starts near the end.
        switch (i % 3)
        {
        case 0:
            for (int k = 0; k < 4; ++k)
                bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            break;
        case 1:
            bytes.resize(pick(bytes.size()));
            break;
        default:
        {
            const std::size_t at = pick(bytes.size());
            bytes.insert(at, bytes.substr(pick(bytes.size()), 8));
            break;
        }
        }
        const std::string bundle = (temp / "mutated.zip").string();
        SolvaneTest::WriteBytes(bundle, bytes);
        const fs::path target = temp / ("t" + std::to_string(i));
        imported += ImportIntoPresetsFolder(bundle, (target / "presets").string(), (target / "samples").string()) ? 1 : 0;
        // Each round removes its target folder, so the temporary folder should hold just the three
        // known files and the current target, t0 to t299.
        for (const auto& entry : fs::directory_iterator(target.parent_path()))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "kick.wav" || name == "seed.zip" || name == "mutated.zip" || name.rfind("t", 0) == 0)
                << "case " << i << " wrote " << name;
        }
        if (fs::exists(target))
        {
            for (const auto& entry : fs::directory_iterator(target))
            {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(name == "presets" || name == "samples") << "case " << i << " wrote " << name;
            }
        }
        fs::remove_all(target);
    }
    // If each mutation were refused, the checks above would hold without anything ever having been
    // written. At least one success shows that the import really got as far as writing.
    EXPECT_GT(imported, 0); // some changes are harmless (inside the stored bytes' slack)
}

namespace
{
// A bundle of count members of size zero bytes each, deflated as other tools make bundles: a
// few hundred KB on disk, size bytes each once inflated.
std::string DeflatedZerosBundle(int count, uint32_t size)
{
    // All members share one block of zeros, so it is compressed and summed once and the result is
    // reused count times.
    const std::string zeros(size, '\0');
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), size));
    z_stream stream{};
    // Negative window bits ask zlib for a raw deflate stream without its own header and trailer,
    // which is the form a zip member holds.
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the largest size the output can take with these settings, so the single
    // deflate call below can finish the stream. It has to come after deflateInit2, whose settings
    // it uses.
    std::string packed(deflateBound(&stream, size), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = size;
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    // Appends a number with its lowest byte first, as zip fields are stored: 20 in two bytes
    // becomes 0x14 0x00. Higher bytes that do not fit are dropped silently, so offsets must stay
    // below 4 GiB and count below 65536.
    const auto put = [](std::string& out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    std::string archive;
    std::string directory;
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "Bank/Big " + std::to_string(i);
        // The offset is taken before the member's header is appended, because the directory entry
        // must point at the start of that header. The directory grows in a string of its own, as
        // it has to follow all the members.
        const uint64_t offset = archive.size();
        put(archive, 0x04034b50, 4);
        put(archive, 20, 2);
        put(archive, 0, 2);
        put(archive, 8, 2); // deflated
        put(archive, 0, 4);
        put(archive, crc, 4);
        put(archive, packed.size(), 4);
        put(archive, size, 4);
        put(archive, name.size(), 2);
        put(archive, 0, 2);
        archive += name + packed;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        put(directory, 20, 2);
        put(directory, 0, 2);
        put(directory, 8, 2);
        put(directory, 0, 4);
        put(directory, crc, 4);
        put(directory, packed.size(), 4);
        put(directory, size, 4);
        put(directory, name.size(), 2);
        put(directory, 0, 6); // extra field, comment, disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += name;
    }
    const uint64_t directoryAt = archive.size();
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, count, 2);
    put(archive, count, 2);
    put(archive, directory.size(), 4);
    put(archive, directoryAt, 4);
    put(archive, 0, 2);
    return archive;
}
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// These functions belong to the sanitizer runtime and are declared by hand. They exist only in
// such a build, so the heap tests are compiled for the address and thread sanitizers alone.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);

namespace
{
// The most heap the process held at once while watched, counted from the allocator's own hooks.
std::atomic<bool> gWatching{false};
// Signed, because a block allocated before watching began is still subtracted when it is freed
// during it. The figure is therefore the growth since the start of watching, and it can drop below
// zero.
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};

// Allocations of at least gLargeAt bytes while watched: whole members.
std::atomic<size_t> gLargeAt{SIZE_MAX};
std::atomic<int> gLarge{0};

// Runs inside the allocator on whichever thread allocates, so the counters are atomic and nothing
// here may allocate, as that would call the hook again.
void OnMalloc(const volatile void*, size_t size)
{
    if (!gWatching.load(std::memory_order_relaxed))
        return;
    if (size >= gLargeAt.load(std::memory_order_relaxed))
        gLarge.fetch_add(1);
    // fetch_add returns the old total, so the size is added once more to get the new one. When
    // another thread changes the peak first, the failed exchange loads its value into peak, and
    // the loop ends as soon as that is not below now.
    const int64_t now = gLive.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now))
    {
    }
}

void OnFree(const volatile void* pointer)
{
    // The hook receives just the pointer, so the size to subtract is asked from the allocator.
    if (pointer != nullptr && gWatching.load(std::memory_order_relaxed))
        gLive.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(pointer)));
}

// Once per process: each installation would call the hooks once more per allocation.
bool HooksInstalled()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
}

// A bundle is read one member at a time: four members of 64 MiB each (256 MiB in all, within
// what a bundle may take) never have the import hold much more than one of them, with its copy.
TEST(PresetBundle, AnImportHoldsOneMemberAtATime)
{
    SolvaneTest::TempDir temp;
    constexpr uint32_t kMember = 64u << 20;
    SolvaneTest::WriteBytes(temp / "big.tnbundle", DeflatedZerosBundle(4, kMember));
    ASSERT_TRUE(HooksInstalled());
    std::vector<PresetData> records;
    // Both counters are cleared before watching is turned on, and by now the bundle's bytes have
    // been written and their string released, so they do not count towards the peak.
    gLive = 0;
    gPeak = 0;
    gWatching = true;
    SolvaneTest::LogCapture log;
    EXPECT_FALSE(Import((temp / "big.tnbundle").string(), records, {}, (temp / "samples").string()))
        << "zeros are no presets";
    gWatching = false;
    EXPECT_TRUE(records.empty());
    // Each member was inflated, and refused as no preset on its own.
    EXPECT_EQ(log.Count("preset", CLog::kError, "Couldn't import file: Bank/Big "), 4) << log.Console();
    // The lower bound proves that a member really was inflated. The upper one is 192 MiB: room for
    // one member of 64 MiB and a copy of it, but less than the 256 MiB that holding all four would
    // take.
    EXPECT_GE(gPeak.load(), int64_t{kMember});
    EXPECT_LT(gPeak.load(), int64_t{3} * kMember) << "peak heap " << (gPeak.load() >> 20) << " MiB";
    RecordProperty("peak_heap_mib", static_cast<int>(gPeak.load() >> 20));
}

// A bundle of a few MB whose eight members declare 127 MiB each is no bundle of presets: it is
// refused from its directory, and nothing of it is inflated.
TEST(PresetBundle, AMemberLargerThanAPresetWithItsSamplesRefusesTheBundleUninflated)
{
    SolvaneTest::TempDir temp;
    constexpr uint32_t kMember = 127u << 20;
    SolvaneTest::WriteBytes(temp / "bomb.tnbundle", DeflatedZerosBundle(8, kMember));
    ASSERT_TRUE(HooksInstalled());
    std::vector<PresetData> records;
    SolvaneTest::LogCapture log;
    gLive = 0;
    gPeak = 0;
    gWatching = true;
    EXPECT_FALSE(Import((temp / "bomb.tnbundle").string(), records, {}, (temp / "samples").string()));
    gWatching = false;
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(fs::exists(temp / "samples"));
    // 127 MiB is 127 * 1048576 = 133169152 bytes, the number in the message. It appears once and
    // not eight times, as the first oversized member refuses the bundle as a whole.
    EXPECT_EQ(log.Count("preset", CLog::kError,
                        "would take 133169152 bytes once inflated, more than the " +
                            std::to_string(kMaxPresetMemberBytes) + " such a file may take"),
              1)
        << log.Console();
    EXPECT_LT(gPeak.load(), int64_t{8} << 20) << "peak heap " << (gPeak.load() >> 20) << " MiB";
}

// Each member is inflated once, however many presets and samples the bundle carries; the
// samples still arrive whole.
TEST(PresetBundle, EachMemberIsInflatedOnce)
{
    SolvaneTest::TempDir temp;
    const fs::path samples = temp / "samples";
    std::map<std::string, std::string> members;
    std::map<std::string, std::string> expected;
    for (const char* name : {"One", "Two", "Three"})
    {
        // The second letter of each name fills its sample, giving n, w and h, so samples that got
        // swapped would not match.
        const std::string sample(6u << 20, name[1]);
        const std::string path = std::string("User/Pads/") + name + ".wav";
        members[std::string("Solvane V3/User/Pads/") + name] = Archive(Preset("Pads", name, 0.0f), {{path, sample}});
        expected[path] = sample;
    }
    // The size of the smallest member is the threshold. A buffer for a sample alone stays below
    // it, since a member holds its sample and the preset's text as well.
    size_t smallest = SIZE_MAX;
    for (const auto& [name, content] : members)
        smallest = std::min(smallest, content.size());
    SolvaneTest::WriteBytes(temp / "pads.tnbundle", ZipBytes(members));
    ASSERT_TRUE(HooksInstalled());
    std::vector<PresetData> records;
    gLargeAt = smallest;
    gLarge = 0;
    gWatching = true;
    const bool imported = Import((temp / "pads.tnbundle").string(), records, {}, samples.string());
    gWatching = false;
    // Back to a size no allocation reaches, so later tests do not add to gLarge.
    gLargeAt = SIZE_MAX;
    EXPECT_TRUE(imported);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Snapshot(samples), expected);
    // Per member: the inflated bytes and the stream the archive reads them through.
    EXPECT_LE(gLarge.load(), 2 * 3) << "allocations as large as a member";
}
#endif

// A member whose bytes do not match its checksum refuses the whole bundle, also when it comes
// after members whose presets and samples were fine: nothing is handed back, no sample written.
TEST(PresetBundle, ADamagedMemberRefusesTheBundleBeforeAnySampleIsWritten)
{
    SolvaneTest::TempDir temp;
    PresetData damaged = Preset("Pads", "B", 0.0f);
    damaged.mId.mComment = "MARKER-OF-THE-DAMAGED-MEMBER";
    std::string bytes = ZipBytes({{"Solvane V3/User/Pads/A", Archive(Preset("Pads", "A", 0.0f), {{"User/Pads/a.wav", "aaaa"}})},
                                  {"Solvane V3/User/Pads/B", Archive(damaged)}});
    // Finding the comment's text works only while ZipBytes stores members uncompressed, which the
    // assertion below checks.
    const std::size_t at = bytes.find("MARKER-OF-THE-DAMAGED-MEMBER");
    ASSERT_NE(at, std::string::npos);
    // Swapping one letter for another keeps the text's length and form intact, so the member would
    // still read as a valid preset and only its checksum gives it away.
    bytes[at] = 'm';
    SolvaneTest::WriteBytes(temp / "pads.tnbundle", bytes);
    SolvaneTest::LogCapture log;
    std::vector<PresetData> records(1);
    EXPECT_FALSE(Import((temp / "pads.tnbundle").string(), records, {}, (temp / "samples").string()));
    EXPECT_EQ(records.size(), 1u) << "the records already there only";
    EXPECT_FALSE(fs::exists(temp / "samples"));
    EXPECT_EQ(log.Count("preset", CLog::kError, "With error : incorrect crc32 for Solvane V3/User/Pads/B"), 1)
        << log.Console();
}

// A member within the cap whose preset alone takes more than a preset file may hold, or whose
// samples take more than a preset's samples may, is refused; the other members still come in.
TEST(PresetBundle, APresetOrItsSamplesAboveTheirCapsAreRefused)
{
    SolvaneTest::TempDir temp;
    PresetData large = Preset("Big", "Large", 0.0f);
    // The text alone fills the whole allowance, so the record's other fields push the archived
    // preset over it.
    large.mStringValues["blob"] = std::string(PresetData::kMaxFileBytes, 'x');
    const std::map<std::string, std::string> members = {
        {"Solvane V3/User/Big/Large", Archive(large)},
        {"Solvane V3/User/Big/Loud", Archive(Preset("Big", "Loud", 0.0f),
                                             {{"User/Big/a.wav", std::string(kMaxSampleFileBytes / 2 + 1, 'a')},
                                              {"User/Big/b.wav", std::string(kMaxSampleFileBytes / 2, 'b')}})},
        {"Solvane V3/User/Big/Small", Archive(Preset("Big", "Small", 0.0f))},
    };
    SolvaneTest::WriteBytes(temp / "big.tnbundle", ZipBytes(members));
    SolvaneTest::LogCapture log;
    std::vector<PresetData> records;
    EXPECT_FALSE(Import((temp / "big.tnbundle").string(), records, {}, (temp / "samples").string()));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mId.mName, "Small");
    // Neither of the two samples is left behind, although a.wav on its own would have been within
    // the limit.
    EXPECT_FALSE(fs::exists(temp / "samples"));
    EXPECT_EQ(log.Count("preset", CLog::kError, "Couldn't import file: Solvane V3/User/Big/Large With error : the preset takes "), 1)
        << log.Console();
    EXPECT_EQ(log.Count("preset", CLog::kError,
                        "Couldn't import file: Solvane V3/User/Big/Loud With error : the preset's samples take " +
                            std::to_string(kMaxSampleFileBytes + 1) + " bytes"),
              1)
        << log.Console();
}
