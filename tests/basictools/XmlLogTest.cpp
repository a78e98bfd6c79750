/*
 * Checks which lines the XML code logs when loading, reading or saving fails. A fixture starts a
 * fresh logger for each test and hangs a collector on it, the test provokes one failure, and the
 * collected line is compared by channel, level and ending. Some tests also pin that an error which
 * is thrown or returned has its line in the log, and that one reader throws without logging.
 */
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/XMLDocument.h"
#include "basictools/XMLReader.h"
#include "basictools/xml_tools.h"
#include "common/CoutCapture.h"
#include "common/LogCollector.h"
#include "common/TempDir.h"

namespace
{
// A logger switched on for the test (console captured), every line collected.
class XmlLog : public ::testing::Test
{
protected:
    // The order matters. Destroying the old instance makes the next GetInstance start afresh, the
    // configuration has to be on disk before InitLog is given its path, and the collector comes
    // last, so lines written during start-up are not counted.
    void SetUp() override
    {
        CLog::DestroyInstance();
        SolvaneTest::WriteBytes(mTemp / "log.conf", "LogInRelease 1\n");
        CLog::GetInstance()->InitLog((mTemp / "log.conf").string(), "");
        CLog::GetInstance()->SetListener(&mLines);
    }
    // The collector is a member of the fixture, so it has to be detached before it is destroyed.
    void TearDown() override
    {
        CLog::GetInstance()->RemoveListener(&mLines);
        CLog::DestroyInstance();
    }

    // The one collected line, checked for channel, level and how it ends.
    void ExpectOneLine(const std::string& channel, const std::string& level, const std::string& ending)
    {
        const auto lines = mLines.Lines();
        // A failed ASSERT leaves only this helper and not the test that called it. A caller that
        // indexes the lines afterwards needs its own check.
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        EXPECT_NE(line.find(" | " + channel + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" | " + level + " "), std::string::npos) << line;
        // With a line shorter than the ending, the unsigned subtraction below would wrap round and
        // substr would throw.
        ASSERT_GE(line.size(), ending.size());
        EXPECT_EQ(line.substr(line.size() - ending.size()), ending) << line;
    }

    SolvaneTest::CoutCapture mCout;
    SolvaneTest::TempDir mTemp;
    SolvaneTest::LogCollector mLines;
};
}

TEST_F(XmlLog, ReaderLogsMissingFile)
{
    const std::string path = (mTemp / "missing.xml").string();
    EXPECT_FALSE(Velmora::XMLReader(path).IsLoaded());
    ExpectOneLine("gui", "error", "[ Velmora::XMLReader::XMLReader ]  File not found : " + path + "\n");
}

TEST_F(XmlLog, ReaderLogsFileWithoutRootNode)
{
    const std::string path = (mTemp / "other.xml").string();
    // This is well-formed XML whose root differs from "rootnode" only in letter case, which is
    // enough to make the load fail.
    SolvaneTest::WriteBytes(path, "<RootNode/>");
    EXPECT_FALSE(Velmora::XMLReader(path).IsLoaded());
    ExpectOneLine("gui", "error", "[ Velmora::XMLReader::XMLReader ]  Error on opening XML file : " + path + "\n");
}

TEST_F(XmlLog, FormatErrorIsLoggedBeforeItIsThrown)
{
    EXPECT_THROW(xml_tools::GetAttributeName(7), Velmora::CException);
    ExpectOneLine("common", "error", "Attribute name not defined for id 7\n");
    EXPECT_NE(mLines.Lines()[0].find("xml_tools.cpp:"), std::string::npos);
}

TEST_F(XmlLog, OnlyTheLoggingRequiredReaderLogs)
{
    const XMLDocument document("<n/>");
    EXPECT_THROW(xml_tools::RequiredAttributeValue(document.GetRootNode(), "id"), Velmora::CException);
    // Checking for silence before the second call ties the one line expected below to
    // GetRequiredAttribute.
    EXPECT_TRUE(mLines.Lines().empty());
    EXPECT_THROW(xml_tools::GetRequiredAttribute(document.GetRootNode(), "id"), Velmora::CException);
    ExpectOneLine("common", "error", "Attribute (id) required not defined\n");
}

TEST_F(XmlLog, FailedSaveSaysWhy)
{
    auto doc = SolvaneTest::NewDocument();
    // The byte FF cannot occur in UTF-8, so writing the attribute fails. SaveFile reports that as
    // false and puts the reason at the end of its line.
    xml_tools::AppendAttribute(*doc, xml_tools::CreateDocument(doc.get()), "v", "\xFF");
    const std::string path = (mTemp / "out.xml").string();
    EXPECT_FALSE(xml_tools::SaveFile(path, doc.get()));
    ExpectOneLine("common", "error", "Could not save XML file " + path + ": Invalid UTF-8\n");
}

// A file that cannot be written says which temporary file could not be made, and why.
TEST_F(XmlLog, UnwritableSaveNamesTheTemporaryFile)
{
    auto doc = SolvaneTest::NewDocument();
    xml_tools::CreateDocument(doc.get());
    // The directory "missing" is not created, so the temporary file beside the target cannot be
    // made either.
    const std::string path = (mTemp / "missing" / "out.xml").string();
    EXPECT_FALSE(xml_tools::SaveFile(path, doc.get()));
    ExpectOneLine("common", "error", ": No such file or directory\n");
    // The check stops at ".tmp-", so whatever follows in the temporary name may vary.
    const std::string start = "Could not save XML file " + path + ": cannot create " +
                              (mTemp / "missing" / ".out.xml.tmp-").string();
    ASSERT_EQ(mLines.Lines().size(), 1u);
    EXPECT_NE(mLines.Lines()[0].find(start), std::string::npos) << mLines.Lines()[0];
}
