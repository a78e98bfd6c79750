/*
 * Checks how ReadParamTag turns a single param element, together with a parse context and a
 * ParamReadInputs, into a ParameterDescriptor. The fixture wraps attribute text into an element
 * named P, reads it and returns either the descriptor or the error text. Most tests are tables of
 * attribute combinations with the fields or the message expected. The context supplies constants,
 * the custom curve and item lists, while the inputs stand for the surroundings: host-visible or
 * internal parameter, detected host and block prefix. Processor descriptors live in a singleton
 * that is rebuilt for each test, so the index of an engine follows the order of registration in
 * SetUp.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessorRegistryGuard.h"
#include "DescriptionTestSupport.h"
#include "common/LogCapture.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/ParamMappingReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParamTagReader.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"
#include "vezivarozedora/src/Services/ISamplesManager.h"

using namespace Velmora::WrapperLib;
using Velmora::MappingTools::PotardMappingVariant;
using SolvaneTest::ErrorOf;
using SolvaneTest::XmlSnippet;
using Flag = ParameterDescriptor::Flag;
using Role = ParameterDescriptor::MappingRole;

namespace
{
// The base from which the other input helpers start: a host-visible parameter bound to the main
// engine.
ParamReadInputs Vst()
{
    ParamReadInputs inputs;
    inputs.mMainProcessorInstance = "Synth";
    // Replaces host detection by a fixed answer, so results do not depend on the program that runs
    // the tests.
    inputs.mDetectHostKind = [] { return int32_t{HostDetection::kUnknownHost}; };
    return inputs;
}

// Inputs for parameters the host does not see. Data parameters are accepted in this mode alone, so
// the data and sample tests start from it.
ParamReadInputs Internal(bool midiAssignmentAllowed = false)
{
    ParamReadInputs inputs = Vst();
    inputs.mVstMode = false;
    inputs.mInternalMidiAssignmentAllowed = midiAssignmentAllowed;
    return inputs;
}

// Takes the inputs by value and changes the host answer alone, so it can be laid over Vst() or
// Internal() without touching the caller's copy.
ParamReadInputs UnderStudioOne(ParamReadInputs inputs)
{
    inputs.mDetectHostKind = [] { return int32_t{HostDetection::kStudioOne}; };
    return inputs;
}

// Puts the parameter inside a numbered block. With "Osc3", the token IDX_Osc in attributes is
// replaced by 3.
ParamReadInputs InBlock(ParamReadInputs inputs, const std::string& prefix)
{
    inputs.mNamePrefix = prefix;
    return inputs;
}

// Copies the raw bytes of the value, whether it holds a float or data, so the result stays valid
// after the descriptor is gone.
std::vector<unsigned char> BytesOf(const ParamValue& value)
{
    const auto* data = static_cast<const unsigned char*>(value.GetData());
    return std::vector<unsigned char>(data, data + value.GetSize());
}

// Gives the serialised text of an object in the same form, to compare it with a default value. No
// terminating zero is added.
std::vector<unsigned char> BytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
}

// Reads single "param" elements against a description with a mapping table, numeric constants
// NB = 8, ON = 1 and the text constant V2 = 2.0, and two engines, Synth (main) and Fx.
class ParamTagReading : public testing::Test
{
protected:
    // Declared first, so it is constructed before the other members and destroyed after them, and
    // it spans SetUp and TearDown.
    SolvaneTest::ProcessorRegistryGuard mRegistryGuard;
    void SetUp() override
    {
        // Drops descriptors left by an earlier test. Without this Synth might not get index 0 and
        // Fx index 1.
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance()->AddDescriptor("/e/synth.so", "Synth", true);
        ProcessorDescriptors::GetInstance()->AddDescriptor("/e/fx.so", "Fx", false);
        // Three points spread evenly over 0..1: -2 at 0, 0 at 0.5 and 6 at 1, with straight lines
        // between them. The expected values for "Curve" below follow from this.
        description.AddCustomMapping("Curve", std::make_unique<Velmora::MappingTools::TablePotardMapping>(
                                                  std::vector<float>{-2.0f, 0.0f, 6.0f}));
        // The context keeps a plain pointer. The description is declared before the context and
        // therefore outlives it.
        context.mDescription = &description;
        context.mNumericConstants = {{"NB", 8.0}, {"ON", 1.0}};
        context.mTextConstants = {{"V2", "2.0"}};
    }
    void TearDown() override { ProcessorDescriptors::DestroyInstance(); }

    // The attributes go after name="P", so P is the name that appears in error messages. The
    // element lives only for the duration of the call, and the descriptor is returned by value.
    ParameterDescriptor Read(const std::string& attributes, const std::string& children = "",
                             const ParamReadInputs& inputs = Vst())
    {
        XmlSnippet snippet("<param name=\"P\" " + attributes + ">" + children + "</param>");
        return ReadParamTag(snippet.Root(), context, inputs);
    }

    // Same arguments as Read, for elements that must be refused. The descriptor is dropped and the
    // message returned.
    std::string Error(const std::string& attributes, const std::string& children = "",
                      const ParamReadInputs& inputs = Vst())
    {
        return ErrorOf([&] { Read(attributes, children, inputs); });
    }

    // Opens the "description" category down to notices, because the tests count notices as well as
    // warnings.
    SolvaneTest::LogCapture log{"LogInRelease 1\ndescription notice\n"};
    InstrumentParamDesc description;
    ContentParseContext context;
};

// Some attributes count by being present and others by their value, so the table holds the "0"
// form beside the "1" form.
TEST_F(ParamTagReading, HostFlagsPerAttributeCombination)
{
    struct Case
    {
        const char* attributes;
        bool vst;
        bool studioOne;
        // Rows with an error leave this at 0 or at some other filler, as the loop goes on before
        // comparing it.
        int32_t hostFlags; // when no error
        const char* error; // null: none
    };
    const char* exclusive = "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive.";
    // A plain parameter gets 1, and bypass adds 0x10000 to it. A meter's 0x12 is the 16 of midicc
    // together with the 2 of automatable="0". The 2 disappears under Studio One. "NB-8" shows that
    // automatable is evaluated as an expression (8 - 8 = 0). For an internal parameter,
    // isprogramchange="0" is refused although the same text is accepted for a host parameter.
    const Case cases[] = {
        {"", true, false, 1, nullptr},
        {"vstnoflag=\"1\"", true, false, 0, nullptr},
        {"vstnoflag=\"true\"", true, false, 0, "Useless parameters vstnoflag"},
        {"bypass=\"1\"", true, false, 0x10001, nullptr},
        {"bypass=\"0\"", true, false, 0, "Useless parameters bypass"},
        {"automatable=\"0\"", true, false, 2, nullptr},
        {"automatable=\"0\"", true, true, 0, nullptr},
        {"automatable=\"NB-8\"", true, false, 2, nullptr},
        {"automatable=\"1\"", true, false, 1, nullptr},
        {"automatable=\"x\"", true, false, 0, "Unknown character in expression x"},
        {"midicc=\"1\"", true, false, 16, nullptr},
        {"midicc=\"yes\"", true, false, 16, nullptr},
        {"midicc=\"0\"", true, false, 0, "Useless parameters IsMidiCCHelper"},
        // Read-only and hidden: the host neither shows nor automates a meter.
        {"ismetervalue=\"true\"", true, false, 0x12, nullptr},
        {"ismetervalue=\"0\"", true, false, 0, "Useless parameters metervalue"},
        {"isprogramchange=\"1\"", true, false, 0x8000, nullptr},
        {"isprogramchange=\"0\"", true, false, 1, nullptr},
        {"isprogramchange=\"2\"", true, false, 0,
         "Invalid argument for attribute isprogramchange in node P: required 0 or 1 instead of : 2"},
        {"midicc=\"1\" bypass=\"1\"", true, false, 0, exclusive},
        {"automatable=\"1\" isprogramchange=\"1\"", true, false, 0, exclusive},
        {"ismetervalue=\"1\" vstnoflag=\"1\"", true, false, 0, exclusive},
        // An automatable of 2 is not counted as a host-flag attribute.
        {"automatable=\"2\" midicc=\"1\"", true, false, 16, nullptr},
        {"", false, false, 0, nullptr},
        {"isprogramchange=\"0\"", false, false, 0, "Internal parameter P can't have vst flags."},
        {"automatable=\"1\"", false, false, 0, "Internal parameter P can't have vst flags."},
        {"automatable=\"0\"", false, false, 2, nullptr},
        {"automatable=\"0\"", false, true, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // Names the row in a failure message, since the same attributes occur with different
        // inputs.
        SCOPED_TRACE(std::string(c.attributes) + (c.vst ? " vst" : " internal") + (c.studioOne ? " studio one" : ""));
        ParamReadInputs inputs = c.vst ? Vst() : Internal();
        // Applied after the choice of mode, so it works for host and internal rows alike.
        if (c.studioOne)
            inputs = UnderStudioOne(inputs);
        if (c.error)
        {
            EXPECT_EQ(Error(c.attributes, "", inputs), c.error);
            continue;
        }
        const ParameterDescriptor d = Read(c.attributes, "", inputs);
        EXPECT_EQ(d.mHostFlags, c.hostFlags);
    }
}

TEST_F(ParamTagReading, HostFlagSideEffects)
{
    // A meter is neither saved nor marks the preset modified.
    const ParameterDescriptor meter = Read("ismetervalue=\"1\"");
    // The whole flag word is compared, so this also proves that the saved-in-state and
    // saved-in-preset flags are absent.
    EXPECT_EQ(meter.mFlags, Flag::kDoesNotSetModified | Flag::kMidiAssignable);

    // The host is asked only when a parameter is not automatable.
    int asked = 0;
    ParamReadInputs inputs = Vst();
    // Counts the questions through a reference. The comma operator raises the counter first and
    // then yields the host kind.
    inputs.mDetectHostKind = [&asked] { return ++asked, int32_t{HostDetection::kUnknownHost}; };
    Read("", "", inputs);
    Read("automatable=\"1\"", "", inputs);
    // Neither a missing attribute nor automatable="1" needs to know the host.
    EXPECT_EQ(asked, 0);
    Read("automatable=\"0\"", "", inputs);
    EXPECT_EQ(asked, 1);

    // The log is not cleared within the test, so the counts add up: one notice from the reads
    // above, and a second after automatable="3".
    EXPECT_EQ(log.Count("description", CLog::kNotice, "Useless parameters CanAutomate for param P"), 1);
    Read("automatable=\"3\"");
    EXPECT_EQ(log.Count("description", CLog::kNotice, "Useless parameters CanAutomate for param P"), 2);
}

// Without a reset attribute the reset value follows the default. With one, the two are
// independent.
TEST_F(ParamTagReading, DefaultValues)
{
    struct Case
    {
        const char* attributes;
        float defaultValue;
        float resetValue;
    };
    // Normalised defaults are taken as written, even 1.5, and unreadable text gives 0. Mapped
    // defaults are converted back through the mapping and clamped: 0 lies below the range
    // 20..20000 and gives 0, 30000 gives 1. A flipped mapping turns 0.75 into 0.25, and the value
    // 0 is the middle point of "Curve", hence 0.5.
    const Case cases[] = {
        {"", 0.5f, 0.5f},
        {"defaultvalnorm=\"0.25\"", 0.25f, 0.25f},
        {"defaultvalnorm=\"1.5\"", 1.5f, 1.5f},
        {"defaultvalnorm=\"abc\"", 0.0f, 0.0f},
        {"defaultvalnormeval=\"1/NB\"", 0.125f, 0.125f},
        {"defaultvalmapped=\"440\" mapping-min=\"20\" mapping-max=\"20000\"", (440.0f - 20.0f) / 19980.0f,
         (440.0f - 20.0f) / 19980.0f},
        {"defaultvalmapped=\"0\" mapping-min=\"20\" mapping-max=\"20000\"", 0.0f, 0.0f},
        {"defaultvalmapped=\"30000\" mapping-min=\"20\" mapping-max=\"20000\"", 1.0f, 1.0f},
        {"defaultvalmapped=\"0.75\" mapping-min=\"0\" mapping-max=\"1\" mapping-flipped=\"1\"", 0.25f, 0.25f},
        {"defaultvalmapped=\"0\" mapping-table=\"Curve\"", 0.5f, 0.5f},
        {"defaultvalnorm=\"0.25\" resetvalnorm=\"0.9\"", 0.25f, 0.9f},
        {"resetvalnorm=\"0.1\"", 0.5f, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const ParameterDescriptor d = Read(c.attributes);
        // Stops here if the default is not a float, because the next line reads it as one.
        ASSERT_TRUE(d.mDefaultValue.IsFloat());
        EXPECT_FLOAT_EQ(d.mDefaultValue.GetFloat(), c.defaultValue);
        EXPECT_FLOAT_EQ(d.mResetValue, c.resetValue);
    }

    // Items default to their first item; an explicit default replaces it.
    EXPECT_EQ(Read("", "<item text=\"A\"/><item text=\"B\"/>").mDefaultValue.GetFloat(), 0.0f);
    // "1" is a normalised value and not an item number, although with two items it happens to be
    // the second one.
    EXPECT_EQ(Read("defaultvalnorm=\"1\"", "<item text=\"A\"/><item text=\"B\"/>").mDefaultValue.GetFloat(), 1.0f);
    // A normalised default replaces a data default by a float.
    const ParameterDescriptor data = Read("datasize=\"8\" defaultvalnorm=\"0.3\"", "", Internal());
    ASSERT_TRUE(data.mDefaultValue.IsFloat());
    // The data size of 8 no longer applies: the value now holds one 4-byte float.
    EXPECT_EQ(data.mDefaultValue.GetSize(), 4u);
    EXPECT_FLOAT_EQ(data.mDefaultValue.GetFloat(), 0.3f);
    EXPECT_TRUE(Read("resetable=\"1\"").mResetable);
    EXPECT_FALSE(Read("resetable=\"0\"").mResetable);

    // The three ways to give a default exclude each other in pairs. The last pair reports
    // defaultvalnorm even though the element has defaultvalnormeval.
    EXPECT_EQ(Error("defaultvalnorm=\"0\" defaultvalnormeval=\"0\""),
              "Param P: can't have both defaultvalnorm and defaultvalnormeval.");
    EXPECT_EQ(Error("defaultvalnorm=\"0\" defaultvalmapped=\"0\""),
              "Param P: can't have both defaultvalnorm and defaultvalmapped.");
    EXPECT_EQ(Error("defaultvalnormeval=\"0\" defaultvalmapped=\"0\""),
              "Param P: can't have both defaultvalnorm and defaultvalmapped.");
    // The default expression is evaluated while the element is read, so a broken one refuses the
    // parameter at once.
    EXPECT_EQ(Error("defaultvalnormeval=\"1+\""), "Unexpected end of expression 1+");
    EXPECT_EQ(Error("resetable=\"yes\""),
              "Invalid argument for attribute resetable in node P: required 0 or 1 instead of : yes");
}

TEST_F(ParamTagReading, MappingAttributes)
{
    struct Case
    {
        const char* attributes;
        int32_t kind;
        float minimum;
        float maximum;
        int32_t precision;
        int32_t fineTune;
        bool flipped;
    };
    // The fine-tune precision falls back on the normal precision when it is missing or -1, and is
    // dropped when there is no normal precision: finetune 3 alone gives -1 for both. A minimum
    // above the maximum is kept as written.
    const Case cases[] = {
        {"", PotardMappingVariant::kLinear, 0.0f, 1.0f, -1, -1, false},
        {"mapping-min=\"20\" mapping-max=\"20000\"", PotardMappingVariant::kLinear, 20.0f, 20000.0f, -1, -1, false},
        {"mapping=\"Exp\" mapping-min=\"1\" mapping-max=\"10\"", PotardMappingVariant::kExponential, 1.0f, 10.0f, -1,
         -1, false},
        {"mapping=\"BipolarVariableCenterInvPow(2,0.3)\" mapping-min=\"-1\" mapping-max=\"1\"",
         PotardMappingVariant::kBipolarVariableCenterInvPow, -1.0f, 1.0f, -1, -1, false},
        // A curve with its own range ignores and needs no range.
        {"mapping=\"Harmonic\" mapping-min=\"5\" mapping-max=\"9\"", PotardMappingVariant::kHarmonic, 0.0f, 1.0f, -1,
         -1, false},
        {"mapping=\"StToFreq\"", PotardMappingVariant::kSemiToneToFreq, 0.0f, 1.0f, -1, -1, false},
        {"mapping-table=\"Curve\"", PotardMappingVariant::kCustom, -2.0f, 6.0f, -1, -1, false},
        {"mapping-table=\"Curve\" mapping-precision=\"1\" mapping-flipped=\"1\"", PotardMappingVariant::kCustom, -2.0f,
         6.0f, 1, 1, true},
        {"mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"2\"", PotardMappingVariant::kLinear, 0.0f, 1.0f, 2, 2,
         false},
        {"mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"2\" mapping-precision-finetune=\"3\"",
         PotardMappingVariant::kLinear, 0.0f, 1.0f, 2, 3, false},
        {"mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"2\" mapping-precision-finetune=\"-1\"",
         PotardMappingVariant::kLinear, 0.0f, 1.0f, 2, 2, false},
        {"mapping-min=\"0\" mapping-max=\"1\" mapping-precision-finetune=\"3\"", PotardMappingVariant::kLinear, 0.0f,
         1.0f, -1, -1, false},
        // Precision or flip alone declare no mapping.
        {"mapping-flipped=\"1\" mapping-precision=\"4\"", PotardMappingVariant::kLinear, 0.0f, 1.0f, -1, -1, false},
        {"mapping-min=\"1\" mapping-max=\"0\" mapping-flipped=\"1\"", PotardMappingVariant::kLinear, 1.0f, 0.0f, -1,
         -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const ParameterDescriptor d = Read(c.attributes);
        EXPECT_EQ(d.mMapping.GetMappingVariant().GetKind(), c.kind);
        EXPECT_EQ(d.mMapping.GetMinValue(), c.minimum);
        EXPECT_EQ(d.mMapping.GetMaxValue(), c.maximum);
        EXPECT_EQ(d.mMapping.GetPrecision(), c.precision);
        EXPECT_EQ(d.mMapping.GetFineTunePrecision(), c.fineTune);
        EXPECT_EQ(d.mMapping.IsFlipped(), c.flipped);
        // Mapping attributes on the element itself fill mMapping alone. Versioned entries come
        // from child elements.
        EXPECT_TRUE(d.mVersionedMappings.empty());
    }
    // 0.75 lies halfway between the points 0 (at 0.5) and 6 (at 1), which gives 3.
    EXPECT_FLOAT_EQ(Read("mapping-table=\"Curve\"").mMapping.ToPlain(0.75f), 3.0f);

    struct ErrorCase
    {
        const char* attributes;
        const char* error;
    };
    // The order of checks shows in the messages: an unknown curve is reported before its missing
    // range, and a missing minimum before a missing maximum. A table brings its own range and
    // curve, so it refuses the attributes that would set them, even a maximum alone.
    const ErrorCase errors[] = {
        {"mapping=\"Exp\"", "P: Attribute (mapping-min) required not defined"},
        {"mapping=\"Exp\" mapping-max=\"1\"", "P: Attribute (mapping-min) required not defined"},
        {"mapping=\"Exp\" mapping-min=\"1\"", "P: Attribute (mapping-max) required not defined"},
        {"mapping-max=\"1\"", "P: Attribute (mapping-min) required not defined"},
        {"mapping=\"Nope\"", "Potard Mapping not found Nope"},
        {"mapping-table=\"Curve\" mapping-max=\"1\"",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"mapping-table=\"Curve\" mapping=\"linear\"",
         "mapping-table is not compatible with mapping, mapping-min, and mapping-max."},
        {"mapping-table=\"Nope\"", "mapping-table 'Nope' not found."},
        {"mapping-min=\"0\" mapping-max=\"1\" mapping-flipped=\"yes\"",
         "Invalid argument for attribute mapping-flipped in node param: required 0 or 1 instead of : yes"},
    };
    for (const ErrorCase& c : errors)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(Error(c.attributes), c.error);
    }
}

TEST_F(ParamTagReading, VersionedMappingChildren)
{
    // "V2" is a text constant standing for 2.0, and short versions are filled up with zeros: "2.1"
    // reads as 2.1.0. The four entries are therefore in rising order, with the last two equal.
    const ParameterDescriptor d = Read("", "<mapping version=\"1.0.0\" mapping-min=\"0\" mapping-max=\"10\"/>"
                                           "<mapping version=\"V2\" mapping=\"Harmonic\"/>"
                                           "<mapping version=\"2.1\" mapping-min=\"-5\" mapping-max=\"5\" "
                                           "mapping-precision=\"1\"/>"
                                           "<mapping version=\"2.1.0\" mapping-min=\"-6\" mapping-max=\"6\"/>");
    // The entries are indexed below, so the count must be right before going on.
    ASSERT_EQ(d.mVersionedMappings.size(), 4u);
    EXPECT_EQ(d.mVersionedMappings[0].mVersion, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(d.mVersionedMappings[0].mMapping.GetMaxValue(), 10.0f);
    EXPECT_EQ(d.mVersionedMappings[1].mVersion, (std::array<int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(d.mVersionedMappings[1].mMapping.GetMappingVariant().GetKind(), PotardMappingVariant::kHarmonic);
    EXPECT_EQ(d.mVersionedMappings[2].mVersion, (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(d.mVersionedMappings[2].mMapping.GetPrecision(), 1);
    // Equal versions are accepted; the last entry is the current mapping.
    EXPECT_EQ(d.mVersionedMappings[3].mVersion, (std::array<int32_t, 3>{2, 1, 0}));
    EXPECT_EQ(d.mMapping.GetMinValue(), -6.0f);
    EXPECT_EQ(d.mMapping.GetMaxValue(), 6.0f);

    // Versioned mappings sit beside plain items and refer to the parameter's list.
    const ParameterDescriptor withItems =
        Read("", "<item text=\"A\"/><item text=\"B\"/><mapping version=\"1\" mapping-min=\"0\" mapping-max=\"2\"/>");
    ASSERT_EQ(withItems.mVersionedMappings.size(), 1u);
    // The same list object is expected, not an equal copy of it.
    EXPECT_EQ(withItems.mVersionedMappings[0].mItemList, withItems.mItemList);
    EXPECT_EQ(withItems.GetItemCount(), 2u);

    struct ErrorCase
    {
        const char* attributes;
        const char* children;
        const char* error;
    };
    // Versions are compared part by part: 1.9.9 after 2.0 breaks the order. A child needs a curve
    // or a range, since a precision by itself is no mapping. Mapping attributes on the param
    // exclude mapping children altogether.
    const ErrorCase errors[] = {
        {"", "<mapping version=\"2.0\" mapping-min=\"0\" mapping-max=\"1\"/>"
             "<mapping version=\"1.9.9\" mapping-min=\"0\" mapping-max=\"1\"/>",
         "Versionned mappings must be ordered by version number"},
        {"", "<mapping version=\"1.0\"/>", "P: missing mapping info in <mapping> child node."},
        {"", "<mapping version=\"1.0\" mapping-precision=\"2\"/>", "P: missing mapping info in <mapping> child node."},
        {"", "<mapping mapping-min=\"0\" mapping-max=\"1\"/>", "P: Attribute (version) required not defined"},
        {"", "<mapping version=\"1.0\" mapping=\"Exp\"/>", "P: Attribute (mapping-min) required not defined"},
        {"", "<mapping version=\"1.0\" mapping-min=\"0\" mapping-max=\"1\" mapping-flipped=\"2\"/>",
         "Invalid argument for attribute mapping-flipped in node mapping: required 0 or 1 instead of : 2"},
        {"mapping-min=\"0\" mapping-max=\"1\"", "<mapping version=\"1.0\" mapping-min=\"0\" mapping-max=\"1\"/>",
         "P: can't have <mapping> child node if the param already has mapping attributes"},
    };
    for (const ErrorCase& c : errors)
    {
        SCOPED_TRACE(c.children);
        EXPECT_EQ(Error(c.attributes, c.children), c.error);
    }
}

TEST_F(ParamTagReading, CurvesComeFromTheLoader)
{
    // A loader of another instrument may supply curves of its own.
    class FlippingLoader : public ContentLoader
    {
    public:
        FlippingLoader() : ContentLoader(0, {}) {}
        Velmora::MappingTools::MappingDescriptor CreateMapping(const std::string& curveName) override
        {
            ++mCalls;
            // Takes the curve from the base loader and changes nothing but the range and the flip,
            // so the effect of the override can be told apart from the standard result.
            const auto base = ContentLoader::CreateMapping(curveName);
            return Velmora::MappingTools::MappingDescriptor(base.GetMappingVariant(), 0.0f, 1.0f, -1, -1, true);
        }
        int mCalls = 0;
    };
    // The singleton is destroyed before and after, so this test neither meets an earlier instance
    // nor leaves one behind.
    InstrumentParamDescArray::DestroyInstance();
    FlippingLoader loader;
    context.mLoader = &loader;
    const ParameterDescriptor d = Read("mapping=\"X\" mapping-min=\"0\" mapping-max=\"4\"");
    // One read asks the loader for the curve once.
    EXPECT_EQ(loader.mCalls, 1);
    // The flip comes from the loader although the element has no mapping-flipped, while the range
    // 0..4 of the element replaces the loader's 0..1.
    EXPECT_TRUE(d.mMapping.IsFlipped());
    EXPECT_EQ(d.mMapping.GetMaxValue(), 4.0f);
    // The loader is a local and dies before the fixture's context, which must not keep its
    // address.
    context.mLoader = nullptr;
    InstrumentParamDescArray::DestroyInstance();
}

TEST_F(ParamTagReading, MappingRoles)
{
    struct Case
    {
        const char* attributes;
        bool internal; // data parameters live in the internal group
        uint32_t roles;
        const char* error;
    };
    // A role attribute demands its companion names even when its value is 0. "mappable" makes a
    // parameter assignable unless map_assignable="0" says otherwise, and map_assignable without it
    // has no effect. The index is required for the amount and value roles but not for
    // is_mapping_param. Several value roles may be combined, whereas a macro name excludes the
    // holder and amount roles.
    const Case cases[] = {
        {"mappable=\"0\"", false, 0, "Attribute (mapping_param) required not defined"},
        {"mappable=\"1\" mapping_param=\"M\"", false, Role::kMappable | Role::kMapAssignable, nullptr},
        {"mappable=\"0\" mapping_param=\"M\"", false, Role::kMapAssignable, nullptr},
        {"mappable=\"1\" mapping_param=\"M\" map_assignable=\"0\"", false, Role::kMappable, nullptr},
        {"map_assignable=\"1\"", false, 0, nullptr},
        {"mappable=\"1\" mapping_param=\"M\" map_assignable=\"2\"", false, 0,
         "Invalid argument for attribute map_assignable in node P: required 0 or 1 instead of : 2"},
        {"is_mapping_param=\"1\" mappable_param=\"X\"", false, Role::kIsMappingParam, nullptr},
        {"is_mapping_param=\"0\"", false, 0, "Attribute (mappable_param) required not defined"},
        {"is_mapping_param=\"1\" is_mapping_minvalue_param=\"1\" mappable_param=\"X\" mapping_index=\"0\"", false, 0,
         "Param P can't have is_mapping_param and is_mapping_minvalue_param at the same time."},
        {"is_mapping_param=\"1\" is_mapping_minvalue_param=\"0\" mappable_param=\"X\" mapping_index=\"0\"", false,
         Role::kIsMappingParam, nullptr},
        {"is_mapping_amount_param=\"1\" mappable_param=\"X\"", false, 0,
         "Attribute (mapping_index) required not defined"},
        {"is_mapping_maxvalue_param=\"0\" mapping_index=\"1\"", false, 0,
         "Attribute (mappable_param) required not defined"},
        {"is_mapping_amount_env_param=\"1\" is_mapping_totalvalue_param=\"1\" mappable_param=\"X\" mapping_index=\"1\"",
         false, Role::kIsMappingEnvelopeAmount | Role::kIsMappingTotalValue, nullptr},
        {"is_macro_name_param=\"1\" datasize=\"32\"", true, Role::kIsMacroName, nullptr},
        {"is_macro_name_param=\"1\"", true, 0,
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {"is_macro_name_param=\"0\"", false, 0,
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        // A mapping holder is a data parameter, so it may also name a macro... but not both roles.
        {"is_macro_name_param=\"1\" is_mapping_param=\"1\" mappable_param=\"X\"", false, 0,
         "Param P can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same time."},
        {"is_macro_name_param=\"1\" is_mapping_amount_param=\"1\" mappable_param=\"X\" mapping_index=\"0\" "
         "datasize=\"32\"",
         true, 0,
         "Param P can't have is_macro_name_param and is_mapping_param or is_mapping_amount_param at the same time."},
        {"is_macro_name_param=\"1\" is_mapping_basevalue_param=\"1\" mappable_param=\"X\" mapping_index=\"0\" "
         "datasize=\"32\"",
         true, Role::kIsMacroName | Role::kIsMappingBaseValue, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The macro name rows with a datasize need the internal group, because data is refused for
        // host parameters.
        const ParamReadInputs inputs = c.internal ? Internal() : Vst();
        if (c.error)
            EXPECT_EQ(Error(c.attributes, "", inputs), c.error);
        else
            EXPECT_EQ(Read(c.attributes, "", inputs).mMappingRoles, c.roles);
    }

    const ParameterDescriptor mappable = Read("mappable=\"1\" mapping_param=\"M\"");
    EXPECT_EQ(mappable.mMappingParamName, "M");
    // One mapping and slot -1 are the values when nb_mapping and mapped_slot are absent.
    EXPECT_EQ(mappable.mNbMappings, 1);
    EXPECT_EQ(mappable.mMappedSlot, -1);
    EXPECT_EQ(Read("mappable=\"1\" mapping_param=\"M\" nb_mapping=\"NB\"").mNbMappings, 8);
    // nb_mapping is evaluated as an expression, as "NB" shows, and its fraction is cut off.
    EXPECT_EQ(Read("mappable=\"1\" mapping_param=\"M\" nb_mapping=\"2.9\"").mNbMappings, 2);
    EXPECT_EQ(Read("mappable=\"1\" mapping_param=\"M\" mapped_slot=\"2\"").mMappedSlot, 2);
    // mapped_slot goes through a plain integer conversion and takes no expression, so other text
    // is refused.
    EXPECT_EQ(Error("mappable=\"1\" mapping_param=\"M\" mapped_slot=\"x\""), "invalid stoi argument");
    // Without "mappable" its companions are not read at all.
    EXPECT_EQ(Read("nb_mapping=\"x\" mapped_slot=\"y\"").mNbMappings, 1);

    // Inside a block, companions name the parameters of the same block instance.
    const ParameterDescriptor inBlock =
        Read("mappable=\"1\" mapping_param=\"Macro_IDX_Osc\" is_mapping_amount_param=\"1\" "
             "mappable_param=\"Osc_IDX_Osc_Cutoff\" mapping_index=\"IDX_Osc *2\"",
             "", InBlock(Vst(), "Osc3"));
    // The block is Osc3, so IDX_Osc becomes 3: "Macro_IDX_Osc" gives Macro_3, and the index
    // expression "3 *2" gives 6.
    EXPECT_EQ(inBlock.mMappingParamName, "Macro_3");
    EXPECT_EQ(inBlock.mMappableParamName, "Osc_3_Cutoff");
    EXPECT_EQ(inBlock.mMappingIndex, 6);

    // A mapping holder: saved, a 4-byte -1 default, unless later attributes say otherwise.
    const ParameterDescriptor holder = Read("is_mapping_param=\"1\" mappable_param=\"X\"");
    EXPECT_EQ(holder.mMappableParamName, "X");
    EXPECT_TRUE(holder.HasFlag(Flag::kSavedInState));
    EXPECT_TRUE(holder.HasFlag(Flag::kSavedInPreset));
    // Four bytes of 0xFF are the 32-bit integer -1.
    EXPECT_EQ(BytesOf(holder.mDefaultValue), (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(Read("is_mapping_param=\"1\" mappable_param=\"X\" savedinpreset=\"0\"").HasFlag(Flag::kSavedInPreset));
    // The default attributes are read after the mapping role, so they replace the 4-byte value by
    // a float.
    EXPECT_TRUE(Read("is_mapping_param=\"1\" mappable_param=\"X\" defaultvalnorm=\"0.3\"").mDefaultValue.IsFloat());
    // With the role switched off the parameter keeps an ordinary float default.
    EXPECT_TRUE(Read("is_mapping_param=\"0\" mappable_param=\"X\"").mDefaultValue.IsFloat());
}

TEST_F(ParamTagReading, StorageAndLoadingFlags)
{
    // Saved in state, saved in preset and MIDI assignable, as the last row shows by taking one of
    // them away.
    constexpr uint32_t kDefault = ParameterDescriptor::kDefaultFlags;
    struct Case
    {
        const char* attributes;
        uint32_t flags;
    };
    // Saving to the preferences file, like notsetmodified="1", removes both saved flags.
    // Attributes read later can put one back, as savedinstate="1" does. Their "0" forms leave the
    // defaults alone. "ON" is the numeric constant 1, accepted where the value is evaluated.
    const Case cases[] = {
        {"", kDefault},
        {"savedinpreffile=\"1\"", Flag::kSavedInPreferencesFile | Flag::kDoesNotSetModified | Flag::kMidiAssignable},
        // The order of the reader counts, not the file's.
        {"savedinstate=\"1\" savedinpreffile=\"1\"",
         Flag::kSavedInPreferencesFile | Flag::kDoesNotSetModified | Flag::kSavedInState | Flag::kMidiAssignable},
        {"savedinpreffile=\"ON\"", Flag::kSavedInPreferencesFile | Flag::kDoesNotSetModified | Flag::kMidiAssignable},
        {"savedinpreffile=\"0\"", kDefault},
        {"notsetmodified=\"1\"", Flag::kDoesNotSetModified | Flag::kMidiAssignable},
        {"notsetmodified=\"0\" savedinpreset=\"0\"", Flag::kSavedInState | Flag::kMidiAssignable},
        {"savedinpresetifuserchangemacro=\"1\" historyignorefromUI=\"1\" historyignorefromprocessor=\"1\"",
         kDefault | Flag::kSavedInPresetIfMacroChanged | Flag::kHistoryIgnoresEditor | Flag::kHistoryIgnoresEngine},
        {"ignoreonload=\"1\" resetonload=\"1\" hide-on-mono=\"1\"",
         kDefault | Flag::kIgnoreOnLoad | Flag::kResetOnLoad | Flag::kHideOnMono},
        {"optimizesaveload=\"1\"", kDefault | Flag::kOptimizeSave | Flag::kOptimizeLoad},
        {"optimizesaveload=\"0\"", kDefault},
        {"optimizesave=\"1\" optimizeload=\"1\"", kDefault | Flag::kOptimizeSave | Flag::kOptimizeLoad},
        {"realtimemidi=\"ON\"", kDefault | Flag::kRealTimeMidi},
        {"midiassignable=\"0\"", Flag::kSavedInState | Flag::kSavedInPreset},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Compares the complete flag word, so a flag set or cleared by accident fails as well.
        EXPECT_EQ(Read(c.attributes).mFlags, c.flags);
    }

    const ParameterDescriptor loading = Read("enginelistener=\"1\" can-lose-message-from-processor=\"1\" stream=\"3\"");
    EXPECT_TRUE(loading.mEngineListener);
    EXPECT_TRUE(loading.mMayLoseEngineMessages);
    EXPECT_TRUE(loading.mHasStream);
    EXPECT_EQ(loading.mStreamNumber, 3);
    // A separate flag tells whether a stream was given, so the number need not have a special
    // value for "none".
    EXPECT_FALSE(Read("").mHasStream);

    struct ErrorCase
    {
        const char* attributes;
        const char* error;
    };
    // The optimize attributes conflict by being present, even with the value 0. Evaluated
    // attributes report the result (NB gives 8), while those taken literally report the text
    // itself, so ignoreonload refuses "ON". 2147483648 is one above the largest 32-bit integer.
    const ErrorCase errors[] = {
        {"optimizesaveload=\"1\" optimizesave=\"1\"", "P: Can't have optimizesave if optimizesaveload is present."},
        {"optimizesaveload=\"1\" optimizeload=\"0\"", "P: Can't have optimizeload if optimizesaveload is present."},
        {"optimizesaveload=\"0\" ignoreonload=\"1\"", "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"optimizeload=\"0\" ignoreonload=\"1\"", "P: Can't have optimizeload and ignoreonload on a parameter."},
        {"savedinstate=\"NB\"", "Invalid argument for attribute savedinstate in node P: required 0 or 1 instead of : 8"},
        {"ignoreonload=\"ON\"", "Invalid argument for attribute ignoreonload in node P: required 0 or 1 instead of : ON"},
        {"stream=\"x\"", "invalid stoi argument"},
        {"stream=\"2147483648\"", "stoi argument out of range"},
    };
    for (const ErrorCase& c : errors)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(Error(c.attributes), c.error);
    }
}

// An explicit attribute wins over the default setting. An internal parameter becomes assignable
// only if its inputs allow it.
TEST_F(ParamTagReading, MidiAssignment)
{
    struct Case
    {
        const char* attributes;
        ParamReadInputs inputs;
        bool byDefault;
        bool assignable;
    };
    const Case cases[] = {
        {"", Vst(), true, true},
        {"", Vst(), false, false},
        {"midiassignable=\"1\"", Vst(), false, true},
        {"midiassignable=\"0\"", Vst(), true, false},
        {"", Internal(), true, false},
        {"", Internal(true), true, true},
        {"", Internal(true), false, false},
        {"midiassignable=\"1\"", Internal(true), false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + (c.inputs.mVstMode ? " vst" : " internal") +
                     (c.byDefault ? " by default" : ""));
        // A copy, so the default can be set per row while the table keeps the inputs as built.
        ParamReadInputs inputs = c.inputs;
        inputs.mMidiAssignableByDefault = c.byDefault;
        EXPECT_EQ(Read(c.attributes, "", inputs).HasFlag(Flag::kMidiAssignable), c.assignable);
    }
    // Where assignment is not allowed, the attribute itself is refused, even when it asks for 0.
    EXPECT_EQ(Error("midiassignable=\"0\"", "", Internal()), "An internal parameter cannot be midiassignable : P");
}

TEST_F(ParamTagReading, DataParameters)
{
    struct Case
    {
        const char* attributes;
        std::vector<unsigned char> bytes;
    };
    const float f = 1.5f;
    unsigned char floatBytes[4];
    // Takes the bytes of 1.5f from memory, so the expectation holds for either byte order.
    std::memcpy(floatBytes, &f, 4);
    const std::vector<unsigned char> twoFloats = {floatBytes[0], floatBytes[1], floatBytes[2], floatBytes[3],
                                                  floatBytes[0], floatBytes[1], floatBytes[2], floatBytes[3]};
    // A string takes its size from its text, with no terminating zero. Other data has the size
    // given by datasize, filled with the repeated float or byte, or with zeros when there is no
    // value or the type is unknown. Size 3 passes because the multiple-of-4 rule applies to float
    // filling.
    const Case cases[] = {
        {"datainittype=\"string\" datainitval=\"abc\"", {'a', 'b', 'c'}},
        {"datainittype=\"string\"", {}},
        {"datasize=\"NB\"", std::vector<unsigned char>(8, 0)},
        {"datasize=\"8\" datainitval=\"1.5\"", twoFloats},
        {"datasize=\"8\" datainittype=\"byte\" datainitval=\"7\"", std::vector<unsigned char>(8, 7)},
        {"datasize=\"3\" datainittype=\"int\" datainitval=\"7\"", std::vector<unsigned char>(3, 0)},
        {"datasize=\"0\"", {}},
        {"datasize=\"40\"", std::vector<unsigned char>(40, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const ParameterDescriptor d = Read(c.attributes, "", Internal());
        EXPECT_FALSE(d.mDefaultValue.IsFloat());
        EXPECT_EQ(BytesOf(d.mDefaultValue), c.bytes);
        // A fixed size is the rule: neither a string nor an empty block is marked variable.
        EXPECT_FALSE(d.HasFlag(Flag::kVariableSize));
    }
    // A variable size is allowed here because the parameter is not sent to the engine. Without
    // transmittedtoprocessor="0" the same element is refused, as the errors below show.
    const ParameterDescriptor variable =
        Read("datasize=\"16\" variablesize=\"1\" transmittedtoprocessor=\"0\"", "", Internal());
    EXPECT_TRUE(variable.HasFlag(Flag::kVariableSize));
    EXPECT_FALSE(variable.mSendToEngine);

    struct ErrorCase
    {
        const char* attributes;
        ParamReadInputs inputs;
        const char* error;
    };
    // 16777216 is 2^24, the largest size accepted. The limit refuses 2147483647 with a message,
    // and "1/0" is refused because infinity is not a whole number.
    const ErrorCase errors[] = {
        {"datasize=\"4\"", Vst(), "Param Data not allowed in vst params P"},
        {"datainittype=\"string\" datainitval=\"x\"", Vst(), "Param Data not allowed in vst params P"},
        {"datasize=\"6\" datainitval=\"1.5\"", Internal(),
         "P: When using datainitval, the datasize should be a multiple of 4"},
        {"datasize=\"8\" datainittype=\"byte\" datainitval=\"300\"", Internal(),
         "P: byte datainitval must be between 0 and 255."},
        {"datasize=\"8\" datainittype=\"byte\" datainitval=\"-1\"", Internal(),
         "P: byte datainitval must be between 0 and 255."},
        {"datasize=\"8\" variablesize=\"1\"", Internal(), "P: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"datasize=\"-1\"", Internal(), "P: datasize -1 must lie between 0 and 16777216."},
        {"datasize=\"2147483647\"", Internal(), "P: datasize 2147483647 must lie between 0 and 16777216."},
        {"datasize=\"1/0\"", Internal(), "P: datasize: 1/0 gives inf, not a whole number in the 32-bit range"},
    };
    for (const ErrorCase& c : errors)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(Error(c.attributes, "", c.inputs), c.error);
    }
}

TEST_F(ParamTagReading, SampleObjects)
{
    const ParamReadInputs inputs = Internal();
    const ParameterDescriptor indexer = Read("is_file_indexer=\"1\" transmittedtoprocessor=\"0\"", "", inputs);
    // The default is the serialised form of an indexer without a path limit, since
    // indexer_max_paths_count is missing. With the count 4 below, that number takes the place of
    // the second -1.
    EXPECT_EQ(BytesOf(indexer.mDefaultValue), BytesOf(FilePathIndexer(-1, -1).SaveToString()));
    EXPECT_TRUE(indexer.HasFlag(Flag::kIsFileIndexer));
    EXPECT_TRUE(indexer.HasFlag(Flag::kVariableSize));
    const ParameterDescriptor small =
        Read("is_file_indexer=\"1\" indexer_max_paths_count=\"4\" transmittedtoprocessor=\"0\"", "", inputs);
    EXPECT_EQ(BytesOf(small.mDefaultValue), BytesOf(FilePathIndexer(-1, 4).SaveToString()));

    const ParameterDescriptor sample =
        Read("is_audio_sample_object=\"1\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"", "", inputs);
    EXPECT_EQ(BytesOf(sample.mDefaultValue), BytesOf(ISamplesManager::AudioSample().SaveToString()));
    // Fixes the serialised length of an empty sample, so a change of its layout shows up here.
    EXPECT_EQ(sample.mDefaultValue.GetSize(), 290u);
    EXPECT_TRUE(sample.HasFlag(Flag::kIsAudioSampleObject));
    EXPECT_TRUE(sample.HasFlag(Flag::kVariableSize));

    // A false value lets the next kind be looked at; a path is 260 zero bytes and still sent.
    const ParameterDescriptor path = Read("is_file_indexer=\"0\" is_audio_sample_path=\"1\"", "", inputs);
    EXPECT_EQ(BytesOf(path.mDefaultValue), std::vector<unsigned char>(260, 0));
    // Looks at three kind flags alone. The path flag must be set, and the other two clear, because
    // is_file_indexer="0" selects nothing and the size is fixed.
    EXPECT_EQ(path.mFlags & (Flag::kIsAudioSamplePath | Flag::kIsFileIndexer | Flag::kVariableSize),
              uint32_t{Flag::kIsAudioSamplePath});
    EXPECT_TRUE(path.mSendToEngine);

    // Indexers and sample objects must not be sent to the engine, but each demands its own
    // attribute to say so.
    EXPECT_EQ(Error("is_file_indexer=\"1\"", "", inputs), "P: file indexer param MUST have transmittedtoprocessor=\"0\"");
    EXPECT_EQ(Error("is_audio_sample_object=\"1\"", "", inputs),
              "P: audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    // The count is limited to 65536, which is checked in addition to the transmission rule.
    EXPECT_EQ(Error("is_file_indexer=\"1\" indexer_max_paths_count=\"100000000\" transmittedtoprocessor=\"0\"", "",
                    inputs),
              "P: indexer_max_paths_count 100000000 is above 65536.");
}

TEST_F(ParamTagReading, NamesUnitsAndSmallFields)
{
    ParamReadInputs lfo = Vst();
    lfo.mNamePrefix = "LFO2";
    lfo.mDisplayNamePrefix = "LFO 2";
    lfo.mUnderscore = false;
    // Built by hand, because Read gives each element the name P.
    XmlSnippet snippet("<param name=\"Rate\"/>");
    const ParameterDescriptor rate = ReadParamTag(snippet.Root(), context, lfo);
    // Without the underscore the prefix is joined directly to the name, while the display name
    // gets a space. The engine name follows the full name, prefix included, when no other is
    // given.
    EXPECT_EQ(rate.mName, "LFO2Rate");
    EXPECT_EQ(rate.mDisplayName, "LFO 2 Rate");
    EXPECT_EQ(rate.mEngineParamName, "LFO2Rate");

    // The last of two attributes of one name counts; unknown names are ignored.
    const ParameterDescriptor d = Read("unit=\"a\" colour=\"red\" unit=\"Hz\" vstunitid=\"5\" midiprefixname=\"Osc\" "
                                       "text_desc=\"Tells\" rpnscalefactor=\"2.5\" sendatendloading=\"1\"");
    EXPECT_EQ(d.mUnit, "Hz");
    EXPECT_EQ(d.mHostUnitId, 5);
    EXPECT_EQ(d.mMidiPrefixName, "Osc");
    EXPECT_EQ(d.mDescriptionText, "Tells");
    EXPECT_EQ(d.mRpnScaleFactor, 2.5f);
    // "noUnit" is a word for an empty unit and is not shown as text.
    EXPECT_EQ(Read("unit=\"noUnit\"").mUnit, "");
    // A scale of 0 is replaced by 1, as is text that is no number.
    EXPECT_EQ(Read("rpnscalefactor=\"0\"").mRpnScaleFactor, 1.0f);
    EXPECT_EQ(Read("rpnscalefactor=\"abc\"").mRpnScaleFactor, 1.0f);
    // Unreadable text gives 0 here, whereas singleid below refuses it.
    EXPECT_EQ(Read("vstunitid=\"x\"").mHostUnitId, 0);

    // The single id is the block index, counted from 0.
    EXPECT_EQ(Read("singleid=\"IDX_Osc\"", "", InBlock(Vst(), "Osc3")).mSingleId, 2);
    EXPECT_EQ(Read("singleid=\"17\"").mSingleId, 17);
    EXPECT_EQ(Read("").mSingleId, -1);
    EXPECT_EQ(Error("singleid=\"x\""), "invalid stoi argument");

    // Engine binding: another instance, or none.
    EXPECT_EQ(Read("processor_instance=\"Fx\"").mProcessorIndex, 1);
    const ParameterDescriptor silent = Read("transmittedtoprocessor=\"0\" processor_paramname=\"Cutoff\"");
    EXPECT_FALSE(silent.mSendToEngine);
    // The engine name given in the element is dropped once the parameter is not transmitted.
    EXPECT_EQ(silent.mEngineParamName, "");
    // The older spelling still turns transmission off, but it logs a warning.
    const ParameterDescriptor old = Read("processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    EXPECT_FALSE(old.mSendToEngine);
    EXPECT_EQ(log.Count("description", CLog::kWarning,
                        "DONT_TRANSMIT_TO_ENGINE doesn't exist anymore - set transmittedtoprocessor to 0 for param P"),
              1);
    EXPECT_EQ(Error("processor_instance=\"Nope\""), "Processor name not defined Nope");
    XmlSnippet nameless("<param display_name=\"x\"/>");
    EXPECT_EQ(ErrorOf([&] { ReadParamTag(nameless.Root(), context, Vst()); }),
              "Attribute (name) required not defined");
}

// "value-names" names the steps of a continuous parameter after a registered list; its value
// stays continuous (no items, no steps for the host). A discrete parameter has names already, and
// a list the description lacks is refused.
TEST_F(ParamTagReading, ValueNamesOfAContinuousParameter)
{
    // The list belongs to the description, and the context refers to it by pointer. This works
    // because the description outlives the context.
    ParamItemList& waves = description.NewItemList();
    for (const char* name : {"Sine", "Saw", "Square"})
        waves.AddItem(name, static_cast<int32_t>(waves.GetItemCount()));
    // Registered under the name that value-names looks up. A name missing from this map is
    // refused, as the last check shows.
    context.mItemLists.emplace("Waves", &waves);

    const ParameterDescriptor d = Read("value-names=\"Waves\" mapping-min=\"0\" mapping-max=\"2\"");
    // Stops the test if the list was not found, since the loop below reads through this pointer.
    ASSERT_EQ(d.mValueNames, &waves);
    EXPECT_FALSE(d.mHasItems);
    EXPECT_EQ(d.GetItemCount(), 0u);
    // The step the engine plays: the nearest of the three.
    const struct
    {
        float value;
        const char* name;
    } steps[] = {{0.0f, "Sine"}, {0.24f, "Sine"}, {0.25f, "Saw"}, {0.74f, "Saw"}, {0.76f, "Square"}, {1.0f, "Square"},
                 {1.5f, "Square"}, {-1.0f, "Sine"}};
    // Three names lie at 0, 0.5 and 1, so the boundaries are 0.25 and 0.75: 0.24 is still Sine,
    // and 0.25 goes up to Saw. Values outside 0..1 take the nearest end.
    for (const auto& s : steps)
        EXPECT_EQ(d.mValueNames->GetNearestItemText(s.value), s.name) << s.value;

    // The item list makes the parameter discrete, and that conflicts with value-names even though
    // both refer to the same list.
    EXPECT_EQ(Error("value-names=\"Waves\" default_item=\"0\"", "<item_list name=\"Waves\"/>"),
              "P: value-names is for a continuous parameter; its items name its values.");
    EXPECT_EQ(Error("value-names=\"Missing\""), "Item List Missing not existing");
}
