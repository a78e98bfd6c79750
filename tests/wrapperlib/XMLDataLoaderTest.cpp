/*
 * Checks the loader that turns the choice of a list item into a routing block: each child names an
 * XML file, and choosing item n reads file n and writes its dest/src pairs as bits into a data
 * parameter. The fixture supplies a manager that records the calls, a temporary folder with three
 * files and helpers that build the element and collect the written blocks. Files must exist when a
 * loader is created, but their contents are read only when the source value changes, so tests can
 * rewrite them in between. The remaining tests cover unusable files, pairs out of range, creation
 * errors and the release of the listener.
 */
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include "ParamActionTestSupport.h"

#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
using Bytes = std::vector<unsigned char>;

constexpr uint32_t kAlgorithm = 1;
constexpr uint32_t kRouting = 2;

class XMLDataLoaderTest : public ::testing::Test
{
protected:
    XMLDataLoaderTest()
    {
        // Three items put the normalized choices at 0, 0.5 and 1, which pick the first, second and
        // third child.
        manager.AddList(kAlgorithm, "Algorithm", {"A", "B", "C"});
        manager.AddData(kRouting, "Routing", XMLDataLoader::kBlockSize);
        manager.AddFloat(3, "Plain");
        // Written here because a loader counts only children whose file exists, so the files have
        // to be in place before a test creates one.
        Write("a.xml", R"(<rootnode><dest id="0"><src id="1"/><src id="3"/></dest>
                          <dest id="7"><src id="6"/></dest></rootnode>)");
        Write("b.xml", R"(<rootnode><dest id="1"><src id="2"/></dest></rootnode>)");
        Write("c.xml", "<rootnode/>");
    }

    std::string PathOf(const std::string& name) const { return (files / name).string(); }

    void Write(const std::string& name, const std::string& text) const
    {
        WriteBytes(files / name, text);
    }

    std::string Element(const std::vector<std::string>& names, const std::string& src = "Algorithm") const
    {
        std::string xml = "<xml_data_loader src=\"" + src + "\" dest=\"Routing\">";
        for (const std::string& name : names)
            xml += "<child path=\"" + PathOf(name) + "\"/>";
        return xml + "</xml_data_loader>";
    }

    std::unique_ptr<XMLDataLoader> Create(const std::string& xml)
    {
        ActionElement element(xml);
        return CreateAction<XMLDataLoader>(element, manager, "xml_data_loader");
    }

    // The blocks written, in order.
    std::vector<Bytes> Writes() const
    {
        std::vector<Bytes> blocks;
        for (const auto& call : manager.Performs())
        {
            // Checked for each recorded write: the loader edits as the system, not as the host
            // that made the choice, and touches no parameter but its destination.
            EXPECT_EQ(call.source, ChangeSource::kSystem);
            EXPECT_EQ(call.id, kRouting);
            blocks.push_back(call.data);
        }
        return blocks;
    }

    void Choose(float value) { manager.Change(kAlgorithm, value, ChangeSource::kHost); }

    TempDir files;
    // The tests hold their loader in a local, so it is destroyed before this manager, whose
    // parameter it listens to.
    FakeParamManager manager;
};
}

TEST_F(XMLDataLoaderTest, ChosenFileBecomesTheRoutingBlock)
{
    auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
    ASSERT_EQ(loader->GetPaths().size(), 3u);

    Choose(0.0f); // the last value starts at -1: the first item counts as a change
    Choose(0.5f);
    Choose(1.0f);
    // Bit number is dest * 6 + src - 1, lowest bit of the first byte first. In a.xml dest 0 with
    // src 1 and 3 sets bits 0 and 2 (0x05), and dest 7 with src 6 sets bit 47, the top of byte 5.
    // In b.xml dest 1 with src 2 sets bit 7 (0x80). An empty root still writes a full block of
    // zeros.
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x05, 0, 0, 0, 0, 0x80}, {0x80, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(manager.Param(kRouting).GetValue()->GetSize(), 6u);
}

TEST_F(XMLDataLoaderTest, OnlyAChangedSourceRereadsItsFile)
{
    auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
    Choose(0.0f);
    Choose(0.0f); // same value: nothing
    manager.Change(3, 0.7f, ChangeSource::kHost); // another parameter: nothing
    EXPECT_EQ(Writes().size(), 1u);

    // Another item and back: the file is read again, as it is now.
    Write("a.xml", R"(<rootnode><dest id="2"><src id="1"/></dest></rootnode>)");
    Choose(0.5f);
    Choose(0.0f);
    // The rewritten file has dest 2 with src 1: bit 12, which is 0x10 in the second byte.
    EXPECT_EQ(Writes().back(), (Bytes{0x00, 0x10, 0, 0, 0, 0}));
}

TEST_F(XMLDataLoaderTest, UnusableFilesWriteNothing)
{
    struct Case
    {
        std::string text; // empty: the file is removed
        std::string channel;
        int level;
        std::string logged;
    };
    const Case cases[] = {
        {"<other/>", "midi", CLog::kError, " Error on opening XML file : algorithm = " + PathOf("b.xml")},
        {"<rootnode><dest id=\"1\">", "midi", CLog::kError, " Error on opening XML file : algorithm = "},
        {R"(<rootnode><dest id="1"><src id="two"/></dest></rootnode>)", "description", CLog::kError,
         "[XML] Error on parse XML data file " + PathOf("b.xml") + " : invalid stoi argument"},
        {R"(<rootnode><dest id="99999999999"/></rootnode>)", "description", CLog::kError,
         "stoi argument out of range"},
        {"", "description", CLog::kError, "[XML] Error on parse algorithm file " + PathOf("b.xml")},
    };
    for (const Case& c : cases)
    {
        // Each case needs a fresh loader, since one that has already seen 0.5 would take the next
        // 0.5 for no change.
        auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
        if (c.text.empty())
            std::filesystem::remove(files / "b.xml");
        else
            Write("b.xml", c.text);
        // Starts after the creation, so only lines from reading the file are counted.
        LogCapture log;
        manager.mCalls.clear();
        Choose(0.5f);
        EXPECT_TRUE(Writes().empty()) << c.text;
        EXPECT_EQ(log.Count(c.channel, c.level, c.logged), 1) << c.text;
        // Puts a readable file back; after the case that removes it, the next creation would
        // otherwise find two children instead of three.
        Write("b.xml", "<rootnode/>");
    }
}

TEST_F(XMLDataLoaderTest, ElementWithoutIdEndsTheReadingSilently)
{
    auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
    Write("b.xml", R"(<rootnode><dest id="1"><src id="2"/></dest><dest><src id="1"/></dest></rootnode>)");
    LogCapture log;
    Choose(0.5f);
    // The first dest is valid, yet nothing is written: a block is written only after the whole
    // file has been read, never in part.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(XMLDataLoaderTest, PairsOutsideTheBlockAreIgnoredAndLogged)
{
    auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
    Write("b.xml", R"(<rootnode><dest id="8"><src id="1"/></dest><dest id="-1"><src id="1"/></dest>
                      <dest id="7"><src id="0"/><src id="7"/><src id="6"/></dest></rootnode>)");
    LogCapture log;
    Choose(0.5f);
    // Valid are dest 0 to 7 and src 1 to 6. Dest 8, dest -1, src 0 and src 7 give the four
    // warnings below; dest 7 with src 6 remains and sets bit 47.
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0, 0, 0, 0, 0, 0x80}}));
    EXPECT_EQ(log.Count("description", CLog::kWarning, "[XML] Routing outside the block ignored in "), 4);
    EXPECT_EQ(log.Count("description", CLog::kWarning, "dest 7, src 0"), 1);
}

TEST_F(XMLDataLoaderTest, CreationErrors)
{
    struct Case
    {
        std::string xml;
        std::string message;
    };
    // The missing file is simply not counted, hence 2 against 3 items. An unknown parameter name
    // shows as 4294967295, which is -1 in 32 unsigned bits.
    const Case cases[] = {
        {Element({"a.xml", "missing.xml", "c.xml"}), "[XMLDataLoader] Number of child:  2 != Numbers of param values: 3"},
        {Element({"a.xml", "b.xml"}), "[XMLDataLoader] Number of child:  2 != Numbers of param values: 3"},
        {Element({"a.xml"}, "Plain"), "[XMLDataLoader] SrcParam must be discrete: Plain"},
        {Element({"a.xml"}, "Nothing"), "ParamInterface 4294967295 not found"},
        {R"(<xml_data_loader src="Algorithm" dest="Routing"><item path="a"/></xml_data_loader>)",
         "[XMLDataLoader] Unknown node item"},
        {R"(<xml_data_loader src="Algorithm" dest="Routing"><child/></xml_data_loader>)",
         "Attribute (path) required not defined"},
        {R"(<xml_data_loader dest="Routing"/>)", "Attribute (src) required not defined"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Create(c.xml); }), c.message) << c.xml;
    // A creation that fails must leave no listener behind, or the source would later notify an
    // object that no longer exists.
    EXPECT_EQ(manager.Param(kAlgorithm).GetListenerCount(), 0u);
}

TEST_F(XMLDataLoaderTest, DestroyedLoaderLeavesItsSource)
{
    auto loader = Create(Element({"a.xml", "b.xml", "c.xml"}));
    EXPECT_EQ(manager.Param(kAlgorithm).GetListenerCount(), 1u);
    loader.reset();
    EXPECT_EQ(manager.Param(kAlgorithm).GetListenerCount(), 0u);
    // With the registration gone, a change of the source reaches nobody and writes no block.
    Choose(1.0f);
    EXPECT_TRUE(Writes().empty());
}
