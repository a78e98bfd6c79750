// A factory preset's own macro targets: the table's "macro" lines read and refused with their
// line, and the mappings the generator stores for them evaluated with the controller's own curve
// code: loading keeps every target at the preset's value, and each macro sweeps its range.

#include "common/TempDir.h"
#include "tools/factory-bank/FactoryMacros.h"
#include "tools/factory-bank/FactoryTable.h"
#include "wrapperlib/src/Macros/MappingCurve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#if defined(SOLVANE_RESOURCES_DIR)
namespace FactoryMacroLines
{
using SolvaneTest::TempDir;

const char* const kBlock = "preset Probe\n"
                           "  mode S5+VS\n"
                           "  type Pad / Bright Pad\n"
                           "  tags Analog, Slow Attack | Bright, Airy | Trance, Pop\n"
                           "  designer Tester\n"
                           "  comment Hold chords.\n"
                           "  set CUTOFF_FILTER=0.7 VS_FILTER_CUT=0.55\n";

std::vector<FactoryEntry> Read(const TempDir& dir, const std::string& lines)
{
    const auto path = dir / "factory.txt";
    std::ofstream(path) << kBlock << lines;
    return ReadFactoryTable(path.string(), SOLVANE_RESOURCES_DIR);
}

std::string Refusal(const std::string& lines)
{
    TempDir dir;
    try
    {
        Read(dir, lines);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

// What a mapping the generator stored gives its target with the macro at x, computed as the
// controller computes it from the stored values.
float Target(const std::map<std::string, float>& values, int macro, int mapping, float x)
{
    const std::string p = "Macro" + std::to_string(macro) + "_Mapped" + std::to_string(mapping);
    std::map<int32_t, float> byId;
    int32_t next = 1;
    const auto id = [&](const std::string& name) {
        byId[next] = values.at(name);
        return next++;
    };
    const int32_t amount = id(p + "_Amount");
    const int32_t steps = id(p + "_CurveSteps");
    int32_t xs[4], ys[4];
    for (int k = 0; k < 4; ++k)
    {
        xs[k] = id(p + "_CurveX" + std::to_string(k + 1));
        ys[k] = id(p + "_CurveY" + std::to_string(k + 1));
    }
    const float contribution = Velmora::WrapperLib::MappingCurve::Contribution(
        0, false, 0, x, amount, steps, xs, ys, 4, [&](int32_t i) { return byId.count(i) ? byId.at(i) : 0.0f; });
    return Velmora::WrapperLib::MappingCurve::ClampUnit(values.at(p + "_Base") + contribution);
}

int32_t Selector(const std::map<std::string, std::string>& strings, const std::string& name)
{
    int32_t value = 0;
    const std::string& bytes = strings.at(name);
    EXPECT_EQ(bytes.size(), sizeof(value)) << name;
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(value)));
    return value;
}
}

TEST(FactoryMacroLines, AreRefusedWithTheirLineAndWhy)
{
    using namespace FactoryMacroLines;
    struct Case
    {
        const char* line;
        const char* why;
        const char* where = "line 8: ";
    } cases[] = {
        {"  macro Sparkle CUTOFF_FILTER 0-1\n", "\"Sparkle\" is none of the macros (Brightness, Timbre, Time, Movement)"},
        {"  macro Timbre NO_SUCH_KNOB 0-1\n", "\"NO_SUCH_KNOB\" is no parameter of the instrument"},
        {"  macro Timbre Macro2_Mapped1_Amount 0-1\n", "is a macro's own parameter"},
        {"  macro Timbre __Macro1 0-1\n", "is a macro's own parameter"},
        {"  macro Timbre OutputLevelL 0-1\n", "never reaches the engine"},
        {"  macro Timbre RESONANCE_FILTER 0-1.5\n", "a range runs between values from 0 to 1"},
        {"  macro Timbre RESONANCE_FILTER -0.2-0.5\n", "is not PARAMETER FROM-TO"},
        {"  macro Timbre RESONANCE_FILTER 0.5\n", "is not PARAMETER FROM-TO"},
        {"  macro Timbre RESONANCE_FILTER 0.2-x\n", "is not PARAMETER FROM-TO"},
        {"  macro Timbre RESONANCE_FILTER 0-1, RESONANCE_FILTER 0-0.5\n", "RESONANCE_FILTER is named twice"},
        {"  macro Timbre\n", "one to four targets"},
        {"  macro Timbre MIXER_OSCA 0-1, MIXER_OSCB 0-1, MIXER_NOISE 0-1, VS_FILTER_REZ 0-1, RESONANCE_FILTER 0-1\n",
         "one to four targets"},
        {"  macro Timbre MIXER_NOISE 0-1\n  macro Timbre MIXER_OSCA 0-1\n", "Timbre has its targets already", "line 9: "},
        // Brightness keeps its default targets, CUTOFF_FILTER among them.
        {"  macro Timbre CUTOFF_FILTER 0.2-0.9\n", "CUTOFF_FILTER answers to Brightness and Timbre"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const std::string message = Refusal(c.line);
        EXPECT_NE(message.find(c.where), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
    EXPECT_EQ(Refusal("  macro Timbre RESONANCE_FILTER 0.9-0.2, MIXER_NOISE 0-0.3\n"), "") << "a falling range is one";
}

TEST(FactoryMacroLines, StoreMappingsThatKeepThePresetAndSweepEachRange)
{
    using namespace FactoryMacroLines;
    TempDir dir;
    const std::vector<FactoryEntry> table =
        Read(dir, "  macro Movement MATRIX_AMOUNT1 0-0.5, MIXER_OSCB 0.2-0.6\n"
                  "  macro Time RELEASE_ENV_VCA 0.9-0.3\n");
    ASSERT_EQ(table.size(), 1u);
    ASSERT_EQ(table[0].mMacros.size(), 2u);
    EXPECT_EQ(table[0].mMacros[0].mName, "Movement");
    EXPECT_EQ(table[0].mMacros[0].mTargets[1].mParam, "MIXER_OSCB");
    EXPECT_FLOAT_EQ(table[0].mMacros[0].mTargets[1].mFrom, 0.2f);

    const MacroVocabulary& vocabulary = MacroVocabulary::ForResources(SOLVANE_RESOURCES_DIR);
    std::map<std::string, float> values = table[0].mValues;
    values["MATRIX_AMOUNT1"] = 0.1f;
    values["MIXER_OSCB"] = 0.5f;
    std::map<std::string, std::string> strings;
    vocabulary.WriteMacros(table[0].mMacros, values, strings);
    // All four macros are the preset's own now, named as the defaults are.
    for (int m = 1; m <= 4; ++m)
    {
        const std::string& name = strings.at("Macro" + std::to_string(m) + "_Name");
        EXPECT_EQ(name.size(), MacroVocabulary::kNameBytes);
        EXPECT_EQ(std::string(name.c_str()), vocabulary.Defaults()[std::size_t(m - 1)].mName);
    }
    EXPECT_EQ(Selector(strings, "Macro4_Mapped3"), -1);
    EXPECT_EQ(Selector(strings, "Macro3_Mapped2"), -1);
    EXPECT_NE(Selector(strings, "Macro4_Mapped1"), Selector(strings, "Macro4_Mapped2"));
    EXPECT_GE(Selector(strings, "Macro1_Mapped1"), 0) << "Brightness keeps its defaults";

    // The value each target has with its macro at the position stored, at 0 and at 1; with a
    // preset value outside the range, the range is widened to it, as the default macros do.
    struct Case
    {
        int macro, mapping;
        float atLoad, atZero, atOne;
    } cases[] = {
        {4, 1, 0.1f, 0.0f, 0.5f},   // MATRIX_AMOUNT1 0-0.5 from 0.1: the macro starts at 0.2
        {4, 2, 0.5f, 0.2f, 0.6f},   // MIXER_OSCB 0.2-0.6 from 0.5, its curve bent through 0.2
        {3, 1, 0.3f, 0.9f, 0.3f},   // RELEASE_ENV_VCA falls from 0.9, the preset's release is its end
        {1, 1, 0.7f, 0.58f, 0.9f},  // Brightness's default CUTOFF_FILTER 0.58-0.9
        {1, 2, 0.55f, 0.4f, 0.8f},  // and VS_FILTER_CUT 0.4-0.8
        {2, 1, 0.6f, 0.5f, 0.85f},  // Timbre's RESONANCE_FILTER 0.5-0.85
        {2, 3, 0.1f, 0.0f, 0.2f},   // and its MIXER_NOISE 0-0.2
    };
    values["RELEASE_ENV_VCA"] = 0.3f;
    values["RESONANCE_FILTER"] = 0.6f;
    values["MIXER_NOISE"] = 0.1f;
    vocabulary.WriteMacros(table[0].mMacros, values, strings);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("Macro" + std::to_string(c.macro) + "_Mapped" + std::to_string(c.mapping));
        const float position = values.at("__Macro" + std::to_string(c.macro));
        EXPECT_NEAR(Target(values, c.macro, c.mapping, position), c.atLoad, 1e-6f);
        EXPECT_NEAR(Target(values, c.macro, c.mapping, 0.0f), c.atZero, 1e-6f);
        EXPECT_NEAR(Target(values, c.macro, c.mapping, 1.0f), c.atOne, 1e-6f);
    }
}
#endif
