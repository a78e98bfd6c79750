// The host state chunk as bytes: written whole or reported as failed, read from the stream's
// position, and refused whole (the record untouched) when it cannot be read.
#include "common/FakeStateStream.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Steinberg;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::BaseController;

using SolvaneTest::FakeStream;

namespace
{
// Fills both ids, both value maps and the modified flag, so a part lost on the way changes the
// archive. 0.25 and 1.0 are exact in binary and can be compared with plain equality after a round
// trip.
PresetData SampleRecord()
{
    PresetData record;
    record.mId.mName = "Warm Pad";
    record.mId.mPack = "Evening";
    record.mValues["Cutoff"] = 0.25f;
    record.mValues["NBR_VOICES"] = 1.0f;
    record.mStringValues[BaseController::kStateModifiedKey] = "1";
    return record;
}

// Also serves as the comparison of two records in these tests: equal archives mean equal stored
// content. The record is taken by value, so constants and temporaries can be passed.
std::string Archive(PresetData record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}

// The archive with the record's class version raised beyond what the reader knows.
std::string NewerVersion(const std::string& archive)
{
    std::string text = archive;
    const std::string head = "serialization::archive ";
    const std::size_t at = text.find(head);
    // The search starts behind the header text, so the first match is the record's own version. If
    // the pattern is not there, replace throws on the npos position and the test fails instead of
    // running with an unchanged archive.
    const std::size_t version = text.find(" 0 7 ", at + head.size());
    text.replace(version, 5, " 0 10 ");
    return text;
}
}

TEST(HostStateChunk, IsWrittenWholeOrReportedAsFailed)
{
    PresetData record = SampleRecord();
    FakeStream whole;
    ASSERT_TRUE(BaseController::WriteStateToStream(whole, record));
    // Compared with a fresh record, not the one just written, so a change made to the record
    // during writing would show.
    EXPECT_EQ(whole.mBytes, Archive(SampleRecord()));

    // The stream takes nothing, a single byte, or stops at 100 bytes; each must give false and
    // exactly one logged error.
    for (int32 limit : {0, 1, 100})
    {
        FakeStream shortOne;
        shortOne.mWriteLimit = limit;
        SolvaneTest::LogCapture log("LogInRelease 1\npreset error\n");
        EXPECT_FALSE(BaseController::WriteStateToStream(shortOne, record)) << limit;
        EXPECT_EQ(log.Count("preset", CLog::kError, "error while writing in IBstream"), 1) << limit;
    }
}

TEST(HostStateChunk, GetStateAnswersFailureWhenTheHostTookFewerBytes)
{
    auto* controller = new BaseController;
    FakeStream shortOne;
    shortOne.mWriteLimit = 10;
    EXPECT_EQ(controller->getState(&shortOne), kResultFalse);
    MemoryStream whole;
    EXPECT_EQ(controller->getState(&whole), kResultOk);
    // Uninitialised: the record of an empty state, named so that a host shows something.
    PresetData back;
    // Writing left the position at the end, and reading starts from the position, so the stream
    // has to be rewound first.
    whole.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_TRUE(BaseController::ReadStateFromStream(back, whole));
    EXPECT_EQ(back.mId.mName, "STATE");
    EXPECT_EQ(back.mId.mPack, "STATE");
    EXPECT_EQ(back.mStringValues[BaseController::kStateModifiedKey], "0");
    controller->release();
}

TEST(HostStateChunk, IsReadFromTheStreamPositionToItsEnd)
{
    const std::string archive = Archive(SampleRecord());
    for (bool canSeek : {true, false})
    {
        FakeStream stream("HOST-OWN-HEADER" + archive);
        // 15 is the length of "HOST-OWN-HEADER", so the archive starts exactly here; reading from
        // 0 would meet the header instead.
        stream.mPosition = 15;
        // Without seeking the reader cannot ask for the end of the stream and still has to find
        // the whole archive.
        stream.mCanSeek = canSeek;
        PresetData read;
        ASSERT_TRUE(BaseController::ReadStateFromStream(read, stream)) << canSeek;
        EXPECT_EQ(Archive(read), archive) << canSeek;
    }
    // Nothing left to read is answered with false, not with the exception that unreadable bytes
    // cause.
    FakeStream atEnd(archive);
    atEnd.mPosition = static_cast<int64>(archive.size());
    PresetData untouched = SampleRecord();
    EXPECT_FALSE(BaseController::ReadStateFromStream(untouched, atEnd));
    EXPECT_EQ(Archive(untouched), archive);
}

TEST(HostStateChunk, RefusesWhatCannotBeReadAndLeavesTheRecordAsItWas)
{
    const std::string archive = Archive(SampleRecord());
    struct Case
    {
        const char* name;
        std::string bytes;
        int32 readLimit;
        int64 claimedEnd;
    };
    // -1 leaves a stream limit off. The binary text gives its length because it begins with a zero
    // byte, where a plain C string would end. The huge count announces 4294967295 characters and
    // supplies four. The last two rows hold a good archive, so their refusal has to come from the
    // short read and from the claimed size.
    const Case cases[] = {
        {"text", "hello, this is no state", -1, -1},
        {"binary", std::string("\x00\xff\x13\x37\x80\x7f", 6), -1, -1},
        {"archive header only", "22 serialization::archive 18", -1, -1},
        {"truncated to half", archive.substr(0, archive.size() / 2), -1, -1},
        {"last text missing", archive.substr(0, archive.size() - 2), -1, -1},
        {"newer version", NewerVersion(archive), -1, -1},
        {"huge count", "22 serialization::archive 18 0 7 0 7 4294967295 Warm", -1, -1},
        {"stream gives fewer bytes than it holds", archive, 64, -1},
        {"stream claims a giant chunk", archive, -1, BaseController::kMaxStateSize + 1},
    };
    for (const Case& c : cases)
    {
        FakeStream stream(c.bytes);
        stream.mReadLimit = c.readLimit;
        stream.mClaimedEnd = c.claimedEnd;
        PresetData record;
        // The record starts with content of its own, so a refused chunk that was partly taken over
        // would change its archive.
        record.mId.mName = "Before";
        record.mValues["Cutoff"] = 0.5f;
        const std::string before = Archive(record);
        EXPECT_THROW(BaseController::ReadStateFromStream(record, stream), std::exception) << c.name;
        EXPECT_EQ(Archive(record), before) << c.name;
    }
}

// At this level the reader's exception becomes a result code: a null or empty stream is
// kInvalidArgument, while bytes that cannot be read are kResultFalse with one logged error.
TEST(HostStateChunk, ReadStateSaysWhyAndKeepsNothingOfARefusedChunk)
{
    auto* controller = new BaseController;
    PresetData record = SampleRecord();
    const std::string before = Archive(record);

    EXPECT_EQ(controller->readState(nullptr, record), kInvalidArgument);
    FakeStream empty;
    EXPECT_EQ(controller->readState(&empty, record), kInvalidArgument);
    {
        SolvaneTest::LogCapture log("LogInRelease 1\nstate error\n");
        FakeStream garbage("not a preset");
        EXPECT_EQ(controller->readState(&garbage, record), kResultFalse);
        EXPECT_EQ(log.Count("state", CLog::kError, "state chunk refused"), 1);
    }
    EXPECT_EQ(Archive(record), before);

    FakeStream good(before);
    PresetData read;
    ASSERT_EQ(controller->readState(&good, read), kResultOk);
    // SampleRecord never sets this flag; it marks a record that came in through readState.
    EXPECT_TRUE(read.mId.mFromHostState);
    EXPECT_EQ(read.mValues.at("Cutoff"), 0.25f);
    controller->release();
}
