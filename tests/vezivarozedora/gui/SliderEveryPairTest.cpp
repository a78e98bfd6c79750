// Every view with every type, written out here rather than taken from the factory's own lists:
// each pair is made from both element spellings, publishes its type and its view's table with
// exactly its features' entries, answers the modulation manager's and the highlight container's
// casts exactly when it should, is recorded as used, paints, and leaves every edit gesture it
// opens closed after a press, a drag and a release.
#include "ParamControllerFakes.h"
#include "SliderEveryPairDocument.h"
#include "basictools/XMLDocument.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithCustomResetValue.h"
#include "vezivarozedora/src/widgets/sliders/WithDiscretization.h"
#include "vezivarozedora/src/widgets/sliders/WithFader.h"
#include "vezivarozedora/src/widgets/sliders/WithFeedback.h"
#include "vezivarozedora/src/widgets/sliders/WithGhost.h"
#include "vezivarozedora/src/widgets/sliders/WithHideOnDefaultValue.h"
#include "vezivarozedora/src/widgets/sliders/WithHighlightedRegion.h"
#include "vezivarozedora/src/widgets/sliders/WithMagnetism.h"
#include "vezivarozedora/src/widgets/sliders/WithMappedSensitivity.h"
#include "vezivarozedora/src/widgets/sliders/WithModulationDisplay.h"
#include "vezivarozedora/src/widgets/sliders/WithMouseDownParam.h"
#include "vezivarozedora/src/widgets/sliders/WithNotifyOnMouseUp.h"
#include "vezivarozedora/src/widgets/sliders/WithParamConstrainer.h"
#include "vezivarozedora/src/widgets/sliders/WithSecondaryParam.h"
#include "vezivarozedora/src/widgets/sliders/WithSwitch.h"
#include "vezivarozedora/src/widgets/sliders/WithVaryingColor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
// One bit per feature part, combined with | in the rows of kTypes and tested with & against the
// rows of kChecks. A new bit needs its own row in kChecks, or nothing would look for the feature.
enum Feature : unsigned
{
    kFader = 1u << 0,
    kSecondary = 1u << 1,
    kFeedback = 1u << 2,
    kModulation = 1u << 3,
    kMagnetism = 1u << 4,
    kSwitch = 1u << 5,
    kConstrainer = 1u << 6,
    kCustomReset = 1u << 7,
    kMouseUp = 1u << 8,
    kMouseDown = 1u << 9,
    kGhost = 1u << 10,
    kSteps = 1u << 11,
    kHide = 1u << 12,
    kVarying = 1u << 13,
    kMapped = 1u << 14,
    kRegion = 1u << 15,
};
// The modulation display carries the feedback marker with it.
constexpr unsigned kMod = kModulation | kFeedback;

// One value of the type attribute and the exact set of features it must bring, no more and no
// fewer.
struct TypeCase
{
    // The spelling used in the XML. The empty name stands for a slider with no type attribute.
    const char* name;
    unsigned features;
};

// The name alone does not settle the features: ghostfader also carries the steps, for instance.
// These 32 rows times the 8 views make the 256 pairs, so one more row adds 8 to the count of 257
// checked in the document test.
constexpr TypeCase kTypes[] = {
    {"", 0},
    {"fader", kFader},
    {"double", kSecondary},
    {"modulation", kMod},
    {"feedback", kFeedback},
    {"faderfeedback", kFeedback | kFader},
    {"ghost", kGhost},
    {"ghostfader", kGhost | kFader | kSteps},
    {"magnetic", kMagnetism},
    {"doublemagnetic", kSecondary | kMagnetism},
    {"magneticfader", kMagnetism | kFader},
    {"magneticmodulation", kMagnetism | kMod},
    {"hiddenandvarying", kHide | kVarying},
    {"mapped_sensitivity", kMapped},
    {"doubleandmod", kMod | kSecondary},
    {"modfader", kMod | kFader},
    {"doublemodfader", kMod | kFader | kSecondary},
    {"constrained", kConstrainer},
    {"customreset", kCustomReset},
    {"switch", kSwitch},
    {"discretized", kSteps},
    {"discretizedmappedsensitivity", kSteps | kMapped},
    {"modulationdiscretized", kMod | kSteps},
    {"highlight", kRegion},
    {"modulationhighlight", kMod | kRegion},
    {"modulationhighlightdiscretized", kMod | kRegion | kSteps},
    {"magneticmodulationhighlightdiscretized", kMagnetism | kMod | kRegion | kSteps},
    {"magneticmodulationhighlight", kMagnetism | kMod | kRegion},
    {"mouseupnotifier", kMouseUp},
    {"magneticswitch", kMagnetism | kSwitch},
    {"magneticfaderswitch", kMagnetism | kFader | kSwitch},
    {"mousedownparam", kMouseDown},
};

// One more view adds 32 pairs and raises the count of 257 in the document test by as much.
constexpr const char* kViews[] = {"slider",      "softbar",    "softknob",  "softimageknob",
                                  "slidingknob", "imageslider", "textslider", "imagetextslider"};

// Per feature: the part's class test and one table entry only that feature registers (null when
// the feature registers none).
struct FeatureCheck
{
    Feature feature;
    const char* marker;
    // A plain function pointer, so parts of unrelated classes fit in one table.
    bool (*is)(ISlider&);
};

// The dynamic_cast starts from ISlider but looks at the object's full class, so it finds a part
// that is another base beside ISlider. Each instance has the same signature and its address can go
// into FeatureCheck::is.
template <typename Part>
bool Is(ISlider& slider)
{
    return dynamic_cast<Part*>(&slider) != nullptr;
}

// One row for each bit of Feature. The test walks all the rows for every pair, so a feature that a
// type should not have is caught as surely as a missing one. Modulation and feedback have separate
// rows, so a kMod type has to pass both.
const FeatureCheck kChecks[] = {
    {kFader, "fader-size", &Is<WithFader>},
    {kSecondary, "show-both-params", &Is<WithSecondaryParam>},
    {kFeedback, "feedback-color", &Is<WithFeedback>},
    {kModulation, "mod-color", &Is<WithModulationDisplay>},
    {kMagnetism, nullptr, &Is<WithMagnetism>},
    {kSwitch, "switch-sensitivity", &Is<WithSwitch>},
    {kConstrainer, "constrain-upper-margin", &Is<WithParamConstrainer>},
    {kCustomReset, "custom-reset-value", &Is<WithCustomResetValue>},
    {kMouseUp, nullptr, &Is<WithNotifyOnMouseUp>},
    {kMouseDown, nullptr, &Is<WithMouseDownParam>},
    {kGhost, "ghost-color", &Is<WithGhost>},
    {kSteps, "steps", &Is<WithDiscretization>},
    {kHide, "hidding-color", &Is<WithHideOnDefaultValue>},
    {kVarying, "min-alpha", &Is<WithVaryingColor>},
    {kMapped, "bipolar-sensitivity", &Is<WithMappedSensitivity>},
    {kRegion, "highlight-color", &Is<WithHighlightedRegion>},
};

// Every further parameter any type asks for, by its title, and the zones of the magnetic ones.
const std::string kChildren =
    "<multiple_params param='9' title='secondary'/>"
    "<multiple_params param='11' title='mod-amount'/>"
    "<multiple_params param='13' title='Switch'/>"
    "<multiple_params param='15' title='constrain-upper'/>"
    "<multiple_params param='17' title='highlighted-region'/>"
    "<multiple_params param='19' title='mouse-down-param'/>"
    "<zone from='0' to='0.45' val-from='0' val-to='0.5'/>"
    "<zone from='0.45' to='0.55' val='0.5'/>"
    "<zone from='0.55' to='1' val-from='0.5' val-to='1'/>";

// The parameter is a view name and a TypeCase. Google Test builds a new fixture for each pair, so
// folder, parameters and builder are not shared between pairs.
class SliderEveryPair : public testing::TestWithParam<std::tuple<const char*, TypeCase>>
{
protected:
    void SetUp() override
    {
        // The manager is reached through a static call and can outlive a fixture, while the strip
        // lies in a new temporary folder for each pair. It is dropped before anything is loaded.
        VelmoraImageManager::DestroyInstance();
        // Element() refers to this picture as strip.png, so the two names have to stay in step.
        SolvaneTest::WriteSliderStrip(mDir.Path(), "strip");
        // The ids are those of kChildren plus 7, the slider's own parameter. Id 17 is left out
        // because it holds data and is set up below.
        for (const int32_t id : {7, 9, 11, 13, 15, 19})
            mGenerator.mParams[id] = FakeParam(0.5f, 0, 0.5, "P" + std::to_string(id));
        // The subscript creates the entry for 17, which then becomes a data parameter of eight
        // zero bytes.
        FakeParam& region = mGenerator.mParams[17];
        region.mDataParam = true;
        region.mDataSize = 8;
        region.mData.assign(8, 0);
        // The check of mUsedElementNames relies on this being set before a slider is made.
        mBuilder.mContext.mRecordUsedComponents = true;
    }

    // Writes one pair in either spelling. For softknob and fader that is <softknob param='7'
    // type='fader'> or <slider param='7' view='softknob' type='fader'>, each with further
    // attributes. The fader-size and all of kChildren are given to every type, so those that need
    // them find them and the rest have to put up with them.
    std::string Element(const std::string& view, bool viaSliderElement) const
    {
        const std::string type = std::get<1>(GetParam()).name;
        const std::string name = viaSliderElement ? "slider" : view;
        std::string xml = "<" + name + " param='7' fader-size='8'";
        if (viaSliderElement)
            xml += " view='" + view + "'";
        // The plain slider gets no type attribute at all, rather than an empty one.
        if (!type.empty())
            xml += " type='" + type + "'";
        // Searching backwards from position 0 tests for a prefix. It holds for imageslider and
        // imagetextslider, but not for softimageknob, which is made without a picture.
        if (view.rfind("image", 0) == 0)
            xml += " image='" + (mDir / "strip.png").string() + "' image-nb='4'";
        return xml + ">" + kChildren + "</" + name + ">";
    }

    // The edit gestures since the last look: how many were opened, and per parameter how many
    // were left open (or closed without being opened).
    struct Gestures
    {
        int opened = 0;
        std::map<int32_t, int> unbalanced;
    };
    // Takes the generator's log of calls and keeps the entries that begin or end an edit. "begin
    // 7", "end 7" gives opened 1 and an empty map; "begin 7" alone leaves 7 with 1, and "end 7"
    // alone leaves it with -1.
    Gestures TakeGestures()
    {
        Gestures gestures;
        for (const std::string& call : mGenerator.Take())
        {
            const std::size_t space = call.find(' ');
            const std::string verb = call.substr(0, space);
            // Other calls are skipped before the number is read, as their text need not have an id
            // in second place.
            if (verb != "begin" && verb != "end")
                continue;
            const int32_t id = std::stoi(call.substr(space + 1));
            gestures.opened += verb == "begin" ? 1 : 0;
            gestures.unbalanced[id] += verb == "begin" ? 1 : -1;
        }
        // Balanced parameters are removed, so an empty map means that all is closed. erase()
        // returns the next iterator, which is why the loop header has no increment.
        for (auto it = gestures.unbalanced.begin(); it != gestures.unbalanced.end();)
            it = it->second == 0 ? gestures.unbalanced.erase(it) : std::next(it);
        return gestures;
    }

    // Builds a left-to-right complete JUCE event on the slider: at is where the pointer is now,
    // down is where it was pressed, both in the slider's coordinates. The time is in milliseconds
    // after the press, so 40 means 1000040 against a press at 1000000.
    juce::MouseEvent Event(ISlider& slider, juce::Point<float> at, juce::Point<float> down, int mods, bool dragged,
                           int64_t time)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(mods), 1.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(1000000 + time), down,
                                juce::Time(1000000), 1, dragged);
    }

    SolvaneTest::TempDir mDir;
    FakeGenerator mGenerator;
    // Holds on to mGenerator, so it is declared after it and destroyed before it.
    SolvaneTest::FakeBuilder mBuilder{mGenerator};
};

// Runs the whole life of a slider twice, once per spelling, and expects the same results from
// both. The ASSERT lines stop the pair, as nothing after them can work without a slider; the
// EXPECT lines let the other checks go on.
TEST_P(SliderEveryPair, IsMadeWithItsFeaturesPaintsAndClosesItsGestures)
{
    const std::string view = std::get<0>(GetParam());
    const TypeCase type = std::get<1>(GetParam());
    // The name under which the pair is recorded: type first, as in fader_softknob, or the bare
    // view for the plain type. PairName() puts the view first.
    const std::string key = std::string(type.name).empty() ? view : std::string(type.name) + "_" + view;
    for (const bool viaSliderElement : {false, true})
    {
        const std::string xml = Element(view, viaSliderElement);
        SCOPED_TRACE(xml);
        // Both passes share the builder's context. Without the clearing, names from the first pass
        // would hide a second one that records nothing.
        mBuilder.mContext.mUsedElementNames.clear();
        XMLDocument document(xml);
        // Declared outside the macro, which wraps its statement in a block of its own, and after
        // the document, so the slider is destroyed first.
        std::unique_ptr<ISlider> slider;
        ASSERT_NO_THROW(slider = MakeSlider(document.GetRootNode(), "S", nullptr, mBuilder.mContext));
        ASSERT_NE(slider, nullptr);
        slider->setBounds(0, 0, 40, 200);
        slider->UpdateAfterChildrenLoading();

        const AttributeTable& table = slider->RegisterAttributes();
        // The table is named after the view in both spellings, even where the element was called
        // slider.
        EXPECT_EQ(table.GetName(), view);
        EXPECT_EQ(table.GetAttribute("type").getter(*slider).AsString(), type.name);
        for (const FeatureCheck& check : kChecks)
        {
            // Turned into a bool, because the bit itself, such as 4 for feedback, would not
            // compare equal to true.
            const bool wanted = (type.features & check.feature) != 0;
            EXPECT_EQ(check.is(*slider), wanted) << "feature bit " << check.feature;
            if (check.marker != nullptr)
            {
                EXPECT_EQ(table.GetEntries().count(check.marker), wanted ? 1u : 0u) << check.marker;
            }
        }
        // The two casts below start from the general component type, so they have to cross over to
        // the interface without knowing that this is a slider.
        DeclarativeUI::SmartComponent* component = slider.get();
        EXPECT_EQ(dynamic_cast<ModulationManagerDest*>(component) != nullptr, (type.features & kModulation) != 0);
        EXPECT_EQ(dynamic_cast<Highlightable*>(component) != nullptr, (type.features & kRegion) != 0);
        // The sets are compared whole, so an extra name fails as well as a missing one.
        EXPECT_EQ(mBuilder.mContext.mUsedElementNames, (std::set<std::string>{"ISlider", key}));

        // A software image keeps its pixels in memory, so this painting needs no window.
        juce::Image image(juce::Image::ARGB, 40, 200, true, juce::SoftwareImageType());
        {
            // The block ends the Graphics object before the test goes on. Nothing is asked of the
            // pixels here; the document test looks for visible ones.
            juce::Graphics g(image);
            slider->paintEntireComponent(g, false);
        }

        // Throws away the calls logged while the slider was made and painted, so that only the
        // mouse's gestures are counted.
        mGenerator.Take();
        const juce::Point<float> down{20.0f, 100.0f};
        constexpr int kLeft = juce::ModifierKeys::leftButtonModifier;
        // The press is at the centre of the 40 x 200 slider, followed by drags of 40 and then 70
        // pixels upwards from there. The release carries no button, as its modifiers of 0 show.
        slider->mouseDown(Event(*slider, down, down, kLeft, false, 0));
        slider->mouseDrag(Event(*slider, {20.0f, 60.0f}, down, kLeft, true, 40));
        slider->mouseDrag(Event(*slider, {20.0f, 30.0f}, down, kLeft, true, 80));
        slider->mouseUp(Event(*slider, {20.0f, 30.0f}, down, 0, true, 120));
        const Gestures gestures = TakeGestures();
        // Without this, a slider that ignores the mouse would pass the balance check with nothing
        // opened.
        EXPECT_GT(gestures.opened, 0);
        EXPECT_TRUE(gestures.unbalanced.empty()) << gestures.unbalanced.size() << " parameters left unbalanced";
        // Has to come before the slider is destroyed at the end of the pass, as the table goes on
        // into the next one.
        mBuilder.GetMidiAssignables().Remove(slider.get());
    }
}

// Google Test needs unique, non-empty names without special characters, so the empty type is
// written as plain, as in softknob_plain.
std::string PairName(const testing::TestParamInfo<SliderEveryPair::ParamType>& info)
{
    const std::string type = std::get<1>(info.param).name;
    return std::string(std::get<0>(info.param)) + "_" + (type.empty() ? std::string("plain") : type);
}

// Combines the two lists into 8 x 32 = 256 tests.
INSTANTIATE_TEST_SUITE_P(ViewsAndTypes, SliderEveryPair,
                         testing::Combine(testing::ValuesIn(kViews), testing::ValuesIn(kTypes)), PairName);

// The fixture document with every pair, built by the builder with the used-components record
// on, shown in a window and pictured pair by pair (SliderEveryPair/<view>_<type>.png in the
// working folder, and the whole window as SliderEveryPair.png).
TEST(SliderEveryPairDocument, EveryPairIsBuiltRecordedAndPictured)
{
    SolvaneTest::TempDir dir;
    const std::filesystem::path document = SolvaneTest::PrepareSliderEveryPairDocument(dir.Path());
    FakeGenerator generator;
    // The parameters have to be there before BuildUI() makes the sliders that refer to them.
    SolvaneTest::AddSliderEveryPairParameters(generator);

    // Declared before the builder that is given its address, so it outlives the builder.
    DeclarativeUI::SmartComponent root("View Component");
    SolvaneTest::FakeBuilder builder(generator);
    builder.SetRootComponent(&root);
    // Set before BuildUI(), whose record is read back from a file further down.
    builder.SetOptions(DeclarativeUI::UIBuilder::kOptionRecordUsedComponents);
    ASSERT_TRUE(builder.BuildUI(document.string(), "", false)) << builder.GetErrorText();

    std::set<std::string> expected{"ISlider"};
    std::vector<std::string> titles;
    for (const char* view : kViews)
        for (const TypeCase& type : kTypes)
        {
            const std::string name = type.name;
            // Two spellings are gathered side by side: the record has the type first and leaves
            // out a missing one, the titles have the view first and say plain. fader with softknob
            // gives fader_softknob and softknob_fader.
            expected.insert(name.empty() ? std::string(view) : name + "_" + view);
            titles.push_back(std::string(view) + "_" + (name.empty() ? "plain" : name));
        }
    // 8 views times 32 types, plus ISlider. As a set drops duplicates, this also shows that no two
    // pairs share a recorded name.
    ASSERT_EQ(expected.size(), 257u);
    std::set<std::string> recorded;
    std::stringstream csv(SolvaneTest::ReadBytes(dir / "usedcomponents_SliderEveryPair_gui.csv"));
    // Splits at commas only. A comma at the very end adds no empty name, since getline() fails
    // once nothing is left to read.
    for (std::string name; std::getline(csv, name, ',');)
        recorded.insert(name);
    EXPECT_EQ(recorded, expected);

    root.setBounds(0, 0, 1800, 456);
    root.setOpaque(true);
    root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    root.setVisible(true);
    // Lets the message loop run for 50 milliseconds, so that work posted while the window opened
    // can be done before the pictures are taken.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ASSERT_NE(root.getPeer(), nullptr);

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("SliderEveryPair");
    // Clears out pictures from earlier runs. This matters for the content too: a JUCE
    // FileOutputStream starts at the end of a file that already exists.
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    // Blank sliders are collected and compared after the loop, so one run names them all and still
    // writes their pictures.
    std::vector<std::string> blank;
    for (const std::string& title : titles)
    {
        SCOPED_TRACE(title);
        // The cast gives null both for a title that is not found and for a component that is not a
        // slider.
        auto* slider = dynamic_cast<ISlider*>(builder.GetComponent(title));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getBounds().getWidth(), 48);
        // The snapshot draws the slider and its children without its parent, so the page's
        // background cannot count as ink.
        const juce::Image picture = slider->createComponentSnapshot(slider->getLocalBounds(), true, 1.0f);
        // Something of each slider shows over the page's background.
        bool ink = false;
        for (int y = 0; y < picture.getHeight() && !ink; ++y)
            for (int x = 0; x < picture.getWidth() && !ink; ++x)
                ink = picture.getPixelAt(x, y).getAlpha() > 0;
        if (!ink)
            blank.push_back(title);
        juce::FileOutputStream stream(folder.getChildFile(title + ".png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
    EXPECT_EQ(blank, std::vector<std::string>{});
    const juce::Image whole = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
    juce::File sheet = juce::File::getCurrentWorkingDirectory().getChildFile("SliderEveryPair.png");
    // Deleted first for the same reason as the folder: the new picture would otherwise be appended
    // to the old one.
    sheet.deleteFile();
    juce::FileOutputStream stream(sheet);
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(whole, stream));
    // Takes the window down while the root and the sliders in it still exist.
    root.removeFromDesktop();
}
}
