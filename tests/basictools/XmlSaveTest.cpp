#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "basictools/XMLDocument.h"
#include "basictools/XMLReader.h"
#include "basictools/xml_tools.h"
#include "common/TempDir.h"

using SolvaneTest::NewDocument;
using SolvaneTest::Print;
using SolvaneTest::ReadBytes;
using SolvaneTest::TempDir;
using SolvaneTest::WriteBytes;
using xml_tools::Node;

namespace
{
// Names, attributes, values and kinds of the whole tree, one line per node.
std::string Dump(const Node* node, int depth = 0)
{
    std::string text(static_cast<std::size_t>(depth), ' ');
    text += std::to_string(node->type()) + " <" + std::string(node->name(), node->name_size()) + ">";
    for (const auto* a = node->first_attribute(); a; a = a->next_attribute())
        text += " [" + std::string(a->name(), a->name_size()) + "=" + std::string(a->value(), a->value_size()) + "]";
    text += " {" + std::string(node->value(), node->value_size()) + "}\n";
    for (const Node* child = node->first_node(); child; child = child->next_sibling())
        text += Dump(child, depth + 1);
    return text;
}

std::string FixturePath(const char* name)
{
    return std::string(SOLVANE_FIXTURES_DIR) + "/xml/" + name;
}

std::size_t FilesIn(const std::filesystem::path& dir)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++count;
    return count;
}
}

TEST(XmlRoundTrip, RealWorldFileIsStableThroughReadAndPrint)
{
    const std::string golden = ReadBytes(FixturePath("preferences.printed.xml"));
    ASSERT_FALSE(golden.empty());

    Velmora::XMLReader original(FixturePath("preferences.xml"));
    ASSERT_TRUE(original.IsLoaded());

    // The document as saved: the declaration of a new document, then the loaded tree.
    auto doc = NewDocument();
    Node* root = xml_tools::CreateDocument(doc.get());
    doc->remove_node(root);
    doc->append_node(doc->clone_node(original.GetRootNode()));
    const std::string first = Print(doc.get());
    EXPECT_EQ(first, golden);

    TempDir dir;
    const std::string path = (dir / "saved.xml").string();
    ASSERT_TRUE(xml_tools::SaveFile(path, doc.get()));
    EXPECT_EQ(ReadBytes(path), first);

    Velmora::XMLReader reread(path);
    ASSERT_TRUE(reread.IsLoaded());
    EXPECT_EQ(Dump(reread.GetRootNode()), Dump(original.GetRootNode()));
    EXPECT_EQ(Print(reread.GetRootNode()), Print(original.GetRootNode()));
}

TEST(XmlSave, BuiltDocumentReadsBackExactly)
{
    auto doc = NewDocument();
    Node* root = xml_tools::CreateDocument(doc.get());
    Node* item = xml_tools::AppendNode(*doc, std::string("item"), root);
    xml_tools::AppendAttribute(*doc, item, "name", "A & B <C>");
    xml_tools::AppendAttribute(*doc, item, "quote", "say \"it's\"");
    xml_tools::AppendAttribute(*doc, item, "lines", "one\ntwo\n");
    xml_tools::AppendAttribute(*doc, item, "text", "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x8E\xB9\t\r");
    // Shaped as the parser makes it: the text is the element's value and its only child.
    const char* const lines = "line 1\nline 2 \xC3\xA9";
    Node* text = xml_tools::AppendNode(*doc, "text", root);
    text->value(lines);
    text->append_node(doc->allocate_node(rapidxml::node_data, nullptr, lines));
    xml_tools::AppendNode(*doc, "empty", xml_tools::AppendNode(*doc, "group", root));

    TempDir dir;
    const std::string path = (dir / "built.xml").string();
    ASSERT_TRUE(xml_tools::SaveFile(path, doc.get()));
    EXPECT_EQ(ReadBytes(path), Print(doc.get()));

    auto loaded = NewDocument();
    std::string buffer;
    const Node* reread = xml_tools::GetRootNode(path, *loaded, buffer);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(Dump(reread), Dump(root));
}

TEST(XmlSave, FailureReturnsFalseAndKeepsThePreviousFile)
{
    TempDir dir;
    const std::filesystem::path target = dir / "prefs.xml";
    const std::string previous = "<rootnode><old/></rootnode>\n";
    WriteBytes(target, previous);

    auto bad = NewDocument();
    Node* root = xml_tools::CreateDocument(bad.get());
    for (int i = 0; i < 2000; ++i)
        xml_tools::AppendAttribute(*bad, xml_tools::AppendNode(*bad, "entry", root), "name", "fine");
    // Invalid UTF-8 half-way through: the printer throws after writing a lot.
    xml_tools::AppendAttribute(*bad, xml_tools::AppendNode(*bad, "entry", root), "name", "bad \xFF");

    EXPECT_FALSE(xml_tools::SaveFile(target.string(), bad.get()));
    EXPECT_FALSE(xml_tools::SaveFile(target.string(), nullptr));
    // The checked save throws instead, before anything is written.
    std::string error;
    EXPECT_ANY_THROW(xml_tools::SaveFileChecked(target.string(), *bad, error));
    EXPECT_EQ(ReadBytes(target), previous);
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "a temporary file was left behind";

    auto good = NewDocument();
    xml_tools::CreateDocument(good.get());
    const std::string missing = (dir / "missing-folder" / "prefs.xml").string();
    EXPECT_FALSE(xml_tools::SaveFile(missing, good.get()));
    EXPECT_FALSE(xml_tools::SaveFileChecked(missing, *good, error));
    EXPECT_EQ(error.rfind("cannot create " + (dir / "missing-folder" / ".prefs.xml.tmp-").string(), 0), 0u) << error;
    // A folder in the way cannot be replaced by the file.
    std::filesystem::create_directory(dir / "folder.xml");
    EXPECT_FALSE(xml_tools::SaveFile((dir / "folder.xml").string(), good.get()));
    EXPECT_FALSE(xml_tools::SaveFileChecked((dir / "folder.xml").string(), *good, error));
    EXPECT_EQ(error.rfind("cannot replace " + (dir / "folder.xml").string(), 0), 0u) << error;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.xml"));
    EXPECT_EQ(FilesIn(dir.Path()), 2u) << "a temporary file was left behind";

    error.clear();
    ASSERT_TRUE(xml_tools::SaveFileChecked(target.string(), *good, error)) << error;
    EXPECT_EQ(ReadBytes(target), Print(good.get()));
    EXPECT_EQ(FilesIn(dir.Path()), 2u) << "a temporary file was left behind";
}

TEST(XmlSave, ReplacingKeepsPermissions)
{
    TempDir dir;
    const std::filesystem::path target = dir / "private.xml";
    WriteBytes(target, "<rootnode/>");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    auto doc = NewDocument();
    xml_tools::AppendNode(*doc, "new", xml_tools::CreateDocument(doc.get()));
    ASSERT_TRUE(xml_tools::SaveFile(target.string(), doc.get()));
    EXPECT_EQ(ReadBytes(target), Print(doc.get()));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(XmlCopy, CopiesElementTreeWithSubstitutedAttributes)
{
    auto target = NewDocument();
    Node* parent = xml_tools::CreateDocument(target.get());
    {
        // The copy must not point into the source, which goes away first.
        const XMLDocument source("<style w=\"W\" h=\"H+1\" label=\"HELLO\">text"
                                 "<child a=\"W\"><grand b=\"none\"/></child><!--c--><![CDATA[x]]></style>");
        xml_tools::CopyNodeWithSubstitution(*target, "copy", parent, source.GetRootNode(),
                                            {{"W", "100"}, {"H", "20"}, {"HELLO", "Hi"}});
        xml_tools::CopyNodeWithSubstitution(*target, "plain", parent, source.GetRootNode(), {});
    }
    EXPECT_EQ(Print(parent),
              "<rootnode>\n"
              "\t<copy w=\"100\" h=\"20+1\" label=\"Hi\">\n"
              "\t\t<child a=\"100\">\n"
              "\t\t\t<grand b=\"none\"/>\n"
              "\t\t</child>\n"
              "\t</copy>\n"
              "\t<plain w=\"W\" h=\"H+1\" label=\"HELLO\">\n"
              "\t\t<child a=\"W\">\n"
              "\t\t\t<grand b=\"none\"/>\n"
              "\t\t</child>\n"
              "\t</plain>\n"
              "</rootnode>\n");
}

TEST(XmlCreate, NoDocumentGivesNoRoot)
{
    EXPECT_EQ(xml_tools::CreateDocument(nullptr), nullptr);
}
