// Routines of the GUI build: constants that follow a parameter's discrete value, and the log
// lines of the build (timings, the broken-document hint, bad resolution names).
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "common/LogCapture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;
using SolvaneTest::LogCapture;
using SolvaneTest::MessageOf;

namespace
{
using TestBuilder = SolvaneTest::FakeBuilder;

std::string ConstantNode(int children)
{
    std::string xml = "<double name=\"KnobSize\" param=\"7\">";
    const char* values[] = {"10", "20 + W", "30", "40*W"};
    for (int i = 0; i < children; ++i)
        xml += std::string("<value val=\"") + values[i] + "\"/>";
    return xml + "</double>";
}
}

TEST(ParamConstants, ChildAtTheDiscreteIndexGivesTheValue)
{
    struct Case
    {
        int index;
        double value;
        const char* text;
    };
    const Case cases[]{{0, 10.0, "10"}, {1, 25.0, "20 + W"}, {2, 30.0, "30"}, {3, 200.0, "40*W"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        FakeGenerator generator;
        generator.mParams[7] = {static_cast<float>(c.index) / 3.0f, 4, 0.0, "Knob Style"};
        TestBuilder builder(generator);
        XMLDocument document(ConstantNode(4));
        EXPECT_DOUBLE_EQ(builder.EvaluateParamConstant("KnobSize", document.GetRootNode(), {{"W", 5.0}}), c.value);
        EXPECT_EQ(builder.SelectParamConstantText("KnobSize", document.GetRootNode(), {}), c.text);
        // The controller made for the lookup is gone again.
        EXPECT_EQ(generator.mLive, 0);
        EXPECT_EQ(generator.mCalls.front(), "create 7");
    }
}

TEST(ParamConstants, ChildCountMustMatchTheItemCount)
{
    FakeGenerator generator;
    generator.mParams[7] = {0.0f, 4, 0.0, "Knob Style"};
    TestBuilder builder(generator);
    XMLDocument three(ConstantNode(3));
    const std::string mismatch =
        "Number of values node of constant KnobSize doesn't match with nb of discrete values of param Knob Style : "
        "3 vs 4 ";
    // Even though index 0 has its child.
    EXPECT_EQ(MessageOf([&] { builder.EvaluateParamConstant("KnobSize", three.GetRootNode(), {{"W", 1.0}}); }),
              mismatch);
    generator.mParams[7].mValue = 1.0f;
    EXPECT_EQ(MessageOf([&] { builder.SelectParamConstantText("KnobSize", three.GetRootNode(), {}); }), mismatch);
    EXPECT_EQ(generator.mLive, 0);

    XMLDocument missing("<double name=\"K\" param=\"7\"><value val=\"1\"/><value/></double>");
    EXPECT_EQ(MessageOf([&] { builder.EvaluateParamConstant("K", missing.GetRootNode(), {}); }),
              "Attribute (val) required not defined");
    EXPECT_EQ(generator.mLive, 0);
}

TEST(BuildLog, TimingsHintAndResolutionNames)
{
    LogCapture log("LogInRelease 1\ntiming info\ngui info\n");
    FakeGenerator generator;
    TestBuilder builder(generator);
    builder.SetGuiXmlPath("/res/Solvane V3_gui.xml");
    builder.mComponentBuildTimes = {{"root", 152400}, {"browser", 999}};
    builder.mActionBuildTimes = {{"actions", 3000}};
    builder.LogBuildTimes();
    EXPECT_EQ(log.Count("timing", CLog::kInfo, "[browser] BuildUI Loading time : 0 ms."), 1);
    EXPECT_EQ(log.Count("timing", CLog::kInfo, "[root] BuildUI Loading time : 152 ms."), 1);
    EXPECT_EQ(log.Count("timing", CLog::kInfo, "[actions] BuildUI Loading time : 3 ms."), 1);
    // The builder's construction reads the resources folder, which no test set: only the timing
    // lines count here.
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.find("| timing ") != std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[browser]"), std::string::npos);
    EXPECT_EQ(lines[0].find("UIBuilder"), std::string::npos);

    builder.ReportParseError("unexpected end of data");
    EXPECT_EQ(log.Count("gui", CLog::kError, ""), 0);
    builder.ReportParseError("expected element name");
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        "UIBuilder.cpp:"),
              1);
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        "[ Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::BuildUI ]  Error parsing the XML "
                        "document, you might have too many closing brackets /res/Solvane V3_gui.xml"),
              1);

    int percent = 0;
    EXPECT_TRUE(builder.ReadResolutionPercent("90%", percent));
    EXPECT_EQ(percent, 90);
    for (const char* bad : {"large", "90", "%", "-10%", "90%x"})
        EXPECT_FALSE(builder.ReadResolutionPercent(bad, percent)) << bad;
    EXPECT_EQ(log.Count("gui", CLog::kError,
                        "[ Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::UpdateRootCompSize ] Resolution large "
                        "Invalid name, should be of type 90% "),
              1);
    EXPECT_EQ(log.Count("gui", CLog::kError, " Invalid name, should be of type 90% "), 5);
}
