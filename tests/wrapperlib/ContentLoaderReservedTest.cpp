/*
 * Checks what the loader adds to a description beyond its file, namely reserved host parameters,
 * MIDI CC helpers and automatic internal parameters, and what it demands of the file in return.
 * Descriptions come from BareDescription, which adds no parameters and so gives predictable ids,
 * or from DescriptionText, which brings the mandatory controllers. A test loads the text and then
 * compares ids, flags, counts, log entries or the read error. Host ids count up from 0 and
 * internal ids from 0x80000000, with the file's own parameters ahead of the added ones in both
 * ranges. ResetProcessWide separates successive reads for instrument 0.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescriptionTestSupport.h"

using namespace Velmora::WrapperLib;
using Velmora::MultiThreadLoader;
using SolvaneTest::DescriptionLoadTest;
using SolvaneTest::DescriptionText;

namespace
{
// The parameters name no processor_instance, so they are bound to the main processor.
std::string Params(std::initializer_list<const char*> names)
{
    std::string text;
    for (const char* name : names)
        text += std::string("<param name=\"") + name + "\"/>";
    return text;
}

// The sole processor of a description is its main one, so no is_main is needed.
const std::string kProcessor = "<processor instance=\"Synth\" libname=\"engine\" libpath=\"x\" libpath64=\"/e\"/>";

// A text for instrument 0 has to pass both mandatory controllers in vst, or the read fails. The
// root text goes straight behind the version attribute and so has to begin with a space.
std::string BareDescription(const std::string& vst, const std::string& internal = "", const std::string& root = "")
{
    return "<rootnode version=\"1.0.0\"" + root + ">" + kProcessor + "<vst>" + vst + "</vst><internal>" + internal +
           "</internal></rootnode>";
}
}

// What the loader adds to and requires of every description, seen through whole reads.
class ContentLoaderReserved : public DescriptionLoadTest
{
protected:
    uint32_t IdOf(const std::string& name, uint32_t instrumentIndex = 0)
    {
        // Starts with all bits set, so that a failed lookup which writes nothing cannot be
        // mistaken for parameter 0.
        uint32_t id = 0xFFFFFFFFu;
        EXPECT_TRUE(Description(instrumentIndex).FindParamIdByName(name, id)) << name;
        return id;
    }
};

TEST_F(ContentLoaderReserved, AppendedParametersFollowTheFileParameters)
{
    // Ten host parameters take the ids 0 to 9 and "Mono" takes 0x80000000, which puts the first
    // added ones at 10 and at 0x80000001.
    const std::string text =
        BareDescription(Params({"A", "B", "C", "D", "E", "F", "G", "H", "VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"}),
                    Params({"Mono"}));
    ASSERT_EQ(LoadText(text), MultiThreadLoader::kLoaded) << ReadError();
    EXPECT_EQ(IdOf("VST_ProgramChange_0"), 10u);
    EXPECT_EQ(IdOf("Select Preset Timeout"), 26u);
    EXPECT_EQ(IdOf("MPE_PitchBend_0"), 42u);
    // The reserved host parameters end here: 10 to 90 makes 81, the count used wherever a test
    // adds up parameters.
    EXPECT_EQ(IdOf("MPE_GlobalBrightness"), 90u);
    EXPECT_EQ(IdOf("MIDI CC helper 0 [1]"), 91u);
    // There is a helper for each pair of 130 controllers (0 to 129) and 16 channels, 2080 in all,
    // so the last id is 91 + 2080 - 1 = 2170.
    EXPECT_EQ(IdOf("MIDI CC helper 129 [16]"), 2170u);
    EXPECT_EQ(Description().GetFirstMIDICCHelperVstIndex(), 91u);
    EXPECT_EQ(IdOf("CPU"), 0x80000001u);
    // The automatic internal parameters run from offset 1, behind "Mono", to offset 56.
    EXPECT_EQ(IdOf("HardwareMappingChanged"), 0x80000000u + 56u);
    // The reserved parameters are bound to the main engine.
    EXPECT_EQ(Param("MPE_PitchBend_0").mProcessorIndex, 0);
    EXPECT_EQ(Param("PolyLimiter").mEngineParamName, "PolyLimiter");

    // A second instrument gets neither MIDI CC helpers nor the mandatory controllers check.
    ASSERT_EQ(LoadText(BareDescription(Params({"A"})), 1), MultiThreadLoader::kLoaded) << ReadError();
    // The text has neither mandatory controller and still loads. The count is "A" and the 81
    // reserved parameters, with nothing behind "MPE_GlobalBrightness".
    EXPECT_EQ(Description(1).GetVstParamCount(), 1u + 81u);
    EXPECT_EQ(Description(1).GetVstDescriptors().back().mName, "MPE_GlobalBrightness");
}

TEST_F(ContentLoaderReserved, MandatoryControllersOfTheFirstInstrument)
{
    // Both controllers are missing here, yet the read error names just the first one.
    EXPECT_EQ(LoadText(BareDescription(Params({"A"}))), MultiThreadLoader::kFailed);
    EXPECT_EQ(mLog.Count("description", CLog::kError, "[XML] Cannot find mandatory parameter VST3_CtrlAllSoundsOff"), 1);
    EXPECT_EQ(mLog.Count("description", CLog::kNotice, "[XML] CheckVelmoraMandatoryParameterDescriptors failed, exit."),
              1);
    // The summary comes before its cause in the read error, although each is also logged as an
    // entry of its own.
    EXPECT_EQ(mLoader->GetReadError(), "[XML] CheckVelmoraMandatoryParameterDescriptors failed, exit. [XML] Cannot find "
                                       "mandatory parameter VST3_CtrlAllSoundsOff");

    ResetProcessWide();
    // With the first controller present, the check gets as far as the second.
    EXPECT_EQ(LoadText(BareDescription(Params({"VST3_CtrlAllSoundsOff"}))), MultiThreadLoader::kFailed);
    EXPECT_EQ(mLog.Count("description", CLog::kError, "[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"), 1);

    // Keyboard notes come as a full run of 128 or not at all.
    ResetProcessWide();
    // Builds 127 of the 128 notes. DescriptionText supplies the mandatory controllers, so the
    // incomplete run is the one reason left for the failure, and adding note 128 makes the same
    // text load.
    std::string notes;
    for (int k = 1; k <= 127; ++k)
        notes += "<param name=\"KeyboardNote" + std::to_string(k) + "\"/>";
    EXPECT_EQ(LoadText(DescriptionText("", notes)), MultiThreadLoader::kFailed);
    EXPECT_EQ(mLog.Count("description", CLog::kError, "[XML] One parameter KeyboardNote is defined"), 1);
    ResetProcessWide();
    EXPECT_EQ(LoadText(DescriptionText("", notes + "<param name=\"KeyboardNote128\"/>")), MultiThreadLoader::kLoaded)
        << ReadError();
}

TEST_F(ContentLoaderReserved, HostControllersAndDeclaredInternalParameters)
{
    ASSERT_EQ(LoadText(DescriptionText(Params({"VST3_CtrlModWheel", "VST3_PitchBend"}), Params({"CPU"}))),
              MultiThreadLoader::kLoaded)
        << ReadError();
    // Being declared in the file does not make a host controller an ordinary parameter: it has no
    // host flags and no MIDI assignment.
    EXPECT_EQ(Param("VST3_CtrlModWheel").mHostFlags, 0);
    EXPECT_FALSE(Param("VST3_CtrlModWheel").HasFlag(ParameterDescriptor::kMidiAssignable));
    // 129 is the number VST 3 gives to pitch bend, just past the 128 MIDI controllers.
    EXPECT_EQ(Description().GetChannelControllerMap().at({-1, 129}), IdOf("VST3_PitchBend"));
    // The file's own "CPU" stays, with one warning; the other automatic parameters follow.
    EXPECT_EQ(IdOf("CPU"), 0x80000000u);
    EXPECT_EQ(Param("CPU").mProcessorIndex, 0);
    EXPECT_EQ(mLog.Count("description", CLog::kWarning,
                         "Internal parameter CPU is automatically added on the ContentLoader - please remove it from "
                         "the param xml file"),
              1);
    // "CPU" is normally the first automatic parameter. As the file already has it at offset 0, the
    // next one moves up to offset 1, and 55 instead of 56 are added.
    EXPECT_EQ(IdOf("MIDI Channel"), 0x80000001u);
    EXPECT_EQ(Description().GetInternalParamCount(), 1u + 55u);
}

TEST_F(ContentLoaderReserved, ReadFailures)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    // Rules behind the cases: a file may not declare these reserved names; once a host parameter
    // is not automatable, no automatable one may follow; of two processors one has to be flagged
    // as main; this mapping needs its mapping-min; and an internal parameter may be midiassignable
    // only if the root allows it, as RootFlagsReachTheParameters does.
    const Case cases[] = {
        {DescriptionText(Params({"Browse Preset"})), "Browse Preset: duplicate parameter name."},
        {DescriptionText("", Params({"PolyLimiter"})), "PolyLimiter: duplicate parameter name."},
        {DescriptionText("<param name=\"A\"/><param name=\"B\" automatable=\"0\"/><param name=\"C\"/>"),
         "Parameter C can't be automatable because the previous parameter  is non automatable."},
        // The mandatory controllers that close the minimal description are automatable too.
        {DescriptionText("<param name=\"A\" automatable=\"0\"/>"),
         "Parameter VST3_CtrlAllSoundsOff can't be automatable because the previous parameter  is non automatable."},
        {"<rootnode version=\"1.0.0\">" + kProcessor +
             "<processor instance=\"Fx\" libname=\"fx\" libpath=\"x\" libpath64=\"/e\"/><vst/><internal/></rootnode>",
         "No main processor !"},
        {DescriptionText("<param name=\"A\" mapping=\"Exp\"/>"), "A: Attribute (mapping-min) required not defined"},
        {DescriptionText("", "<param name=\"A\" midiassignable=\"1\"/>"),
         "An internal parameter cannot be midiassignable : A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case is read for instrument 0 and has to start with an empty processor registry.
        ResetProcessWide();
        EXPECT_EQ(LoadText(c.text), MultiThreadLoader::kFailed);
        EXPECT_EQ(ReadError(), c.message);
    }
}

TEST_F(ContentLoaderReserved, RootFlagsReachTheParameters)
{
    // Internal MIDI assignment, MIDI assignment by default and the mapping holders.
    ASSERT_EQ(LoadText(DescriptionText(Params({"A"}), "<param name=\"I\" midiassignable=\"1\"/>", "",
                                       " allow-assignable-internal-param=\"1\" midi-assignable-by-default=\"0\""
                                       " tonarium_params=\"0\"")),
              MultiThreadLoader::kLoaded)
        << ReadError();
    // "A" follows the root default of 0, whereas "I" asks for assignment itself, which the root
    // attribute permits for internal parameters.
    EXPECT_FALSE(Param("A").HasFlag(ParameterDescriptor::kMidiAssignable));
    EXPECT_TRUE(Param("I").HasFlag(ParameterDescriptor::kMidiAssignable));
    // The browsing parameters keep their own assignability.
    EXPECT_TRUE(Param("Browse Preset").HasFlag(ParameterDescriptor::kMidiAssignable));
    // tonarium_params="0" leaves 16 of the 56 automatic internal parameters. The 40 left out go
    // together with the mapping roles, whose list is empty.
    EXPECT_EQ(Description().GetInternalParamCount(), 1u + 16u);
    EXPECT_TRUE(Description().GetMappingRoleDescriptors().empty());
}

TEST_F(ContentLoaderReserved, FileNameAndControllerNames)
{
    const std::string path = Write("Ebonine.xml", DescriptionText(""));
    mPath = path;
    // Replaces the fixture's loader, since the controller names are handed over in the
    // constructor, before Load.
    mLoader = std::make_unique<ContentLoader>(0, std::vector<std::string>{"Keys 49", "Pads"});
    ASSERT_EQ(mLoader->Load(path, ""), MultiThreadLoader::kLoaded) << ReadError();
    // These two stay unassignable although the root keeps the default of assignable parameters.
    EXPECT_FALSE(Param("Unused").HasFlag(ParameterDescriptor::kMidiAssignable));
    EXPECT_FALSE(Param("Unused2").HasFlag(ParameterDescriptor::kMidiAssignable));
    // The names given to the constructor become the items of this parameter, in the same order.
    EXPECT_EQ(Param("MIDI Controller").GetItemList().GetItemTexts(), (std::vector<std::string>{"Keys 49", "Pads"}));
}
