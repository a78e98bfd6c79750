#include "common/FileBytes.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::PresetDataParseHelper;

namespace
{
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const char* name : {"record-v0", "record-v2", "record-v6", "record-v9"})
        seeds.push_back(SolvaneTest::ReadBytes(std::string(SOLVANE_FIXTURES_DIR) + "/preset/" + name));
    PresetData multi;
    multi.mId.mName = "Seed";
    multi.mId.mTags = {"a", "b"};
    multi.mId.mCharacteristics = {{"Styles", {"Dark"}}};
    multi.mSlotIds.resize(2);
    multi.mSlotIdLists = {{PresetDataId()}, {}};
    multi.mValues = {{"A", 0.5f}, {"B", 1.0f}};
    multi.mStringValues = {{"S", "text"}};
    seeds.push_back(SolvaneTest::ArchiveText(multi));
    return seeds;
}

// Numbers and words that sit on the edges of what the reader accepts.
const char* const kTokens[] = {"-1", "0", "1", "2", "3", "7", "9", "10", "255", "256", "65536", "2147483648",
                               "4294967295", "4294967296", "18446744073709551615", "99999999999999999999", "abc",
                               "1e308", "-0", "+5", "0x10", "nan", ""};

std::string Mutate(std::string text, std::mt19937& random)
{
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const int rounds = 1 + static_cast<int>(pick(3));
    for (int round = 0; round < rounds && !text.empty(); ++round)
    {
        switch (pick(5))
        {
        case 0: // one token replaced by an edge value
        {
            std::size_t start = pick(text.size());
            while (start > 0 && text[start - 1] != ' ')
                --start;
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            text.replace(start, end - start, kTokens[pick(std::size(kTokens))]);
            break;
        }
        case 1: // a byte changed
            text[pick(text.size())] = static_cast<char>(pick(256));
            break;
        case 2: // a range removed
        {
            const std::size_t at = pick(text.size());
            text.erase(at, pick(16) + 1);
            break;
        }
        case 3: // a range repeated
        {
            const std::size_t at = pick(text.size());
            const std::string piece = text.substr(at, pick(24) + 1);
            text.insert(pick(text.size()), piece);
            break;
        }
        default: // cut short
            text.resize(pick(text.size()));
            break;
        }
    }
    return text;
}
}

// Mutated archives either read or are refused with a standard exception; a record that reads
// writes an archive that reads back to the same archive. Runs under the sanitizers in CI.
TEST(PresetArchiveFuzz, MutatedArchivesReadOrAreRefused)
{
    std::mt19937 random(20261217);
    const std::vector<std::string> seeds = Seeds();
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const std::string archive = Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], random);
        PresetData record;
        std::istringstream in(archive);
        try
        {
            PresetData::LoadFromStream(record, in);
        }
        catch (const std::exception&)
        {
            ++refused;
            continue;
        }
        ++read;
        const std::string written = SolvaneTest::ArchiveText(record);
        EXPECT_EQ(SolvaneTest::ArchiveText(SolvaneTest::ReadArchiveText(written)), written) << "case " << i;
        std::istringstream head(archive);
        EXPECT_NO_THROW(PresetDataParseHelper::ReadId(head)) << "case " << i;
    }
    // Both outcomes must occur, or the mutations are not testing the reader.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 1000);
    std::cout << read << " read, " << refused << " refused\n";
}
