// Actions that hold widgets of a dynamic list: the list's "Resize" and "DeleteBack" delete
// copies under them, and each action must go on with the copies that are left (under
// AddressSanitizer a touched copy is a use after free).
#include "ParamControllerFakes.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/actions/LocalPresetManager.h"
#include "vezivarozedora/src/actions/MouseDispatcher.h"
#include "vezivarozedora/src/actions/ParamBlockSelector.h"
#include "vezivarozedora/src/widgets/DynaList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr int32_t kSelector = 10;
constexpr int32_t kFirstParam = 100;
constexpr int32_t kLooseParam = 7;

// A widget bound to one parameter that counts the presses it gets.
class BoundBox : public SmartComponent, public IViewControlled
{
public:
    BoundBox(const std::string& name, IParameterControllerGenerator* generator, int32_t param)
        : SmartComponent(name), IViewControlled(generator, param, this)
    {
    }
    void UpdateViewFromModel(int32_t) override {}
    void mouseDown(const juce::MouseEvent&) override { ++mPresses; }
    void mouseDrag(const juce::MouseEvent&) override { ++mDrags; }
    void mouseUp(const juce::MouseEvent&) override { ++mReleases; }
    int mPresses = 0;
    int mDrags = 0;
    int mReleases = 0;
};

// A list whose copies of a bound box are bound boxes too, copy k on parameter 100 + k.
class BoundList : public DynaList
{
public:
    BoundList(IParameterControllerGenerator* generator, const DynaListAttributes& attributes)
        : DynaList("L", attributes), mGenerator(generator)
    {
    }

protected:
    std::unique_ptr<SmartComponent> CreateCustomClone(SmartComponent& source, const std::string& name) override
    {
        if (dynamic_cast<BoundBox*>(&source) == nullptr)
            return nullptr;
        return std::make_unique<BoundBox>(name, mGenerator, kFirstParam + mMade++);
    }

private:
    IParameterControllerGenerator* mGenerator;
    int mMade = 0;
};

struct ListRig
{
    ListRig()
    {
        generator.mParams[kSelector] = SolvaneTest::FakeParam(0.0f, 4, 0.0, "Sel");
        for (int32_t id = kFirstParam; id < kFirstParam + 60; ++id)
            generator.mParams[id] = SolvaneTest::FakeParam(0.5f, 0, 0.0, "P" + std::to_string(id));
        generator.mParams[kLooseParam] = SolvaneTest::FakeParam(0.25f, 0, 0.0, "Loose");
        DynaListAttributes attributes;
        attributes.mTemplateName = "T";
        attributes.mInitialCount = 3;
        list = std::make_unique<BoundList>(&generator, attributes);
        list->setBounds(0, 0, 100, 90);
        auto* templ = new BoundBox("T", &generator, kFirstParam);
        templ->setBounds(0, 0, 100, 30);
        list->addAndMakeVisible(templ);
        list->AddSmartChild(templ);
        list->UpdateAfterChildrenLoading();
    }
    BoundBox* Copy(std::size_t i) const { return dynamic_cast<BoundBox*>(list->GetElement(i)); }
    std::vector<BoundBox*> Copies() const { return {Copy(0), Copy(1), Copy(2)}; }

    SolvaneTest::FakeGenerator generator;
    std::unique_ptr<BoundList> list;
};

juce::MouseEvent LeftAt(juce::Component& component)
{
    const juce::Point<float> at(5.0f, 5.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, at, now, 1, false);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two ways the list deletes copies.
const struct
{
    const char* name;
    void (*shrink)(DynaList&);
} kShrinks[] = {
    {"Resize(1)", [](DynaList& l) { l.Resize(1); }},
    {"DeleteBack twice", [](DynaList& l) {
         l.DeleteBack();
         l.DeleteBack();
     }},
};
}

TEST(ActionsOverListCopies, MouseDispatcherPassesEventsOnlyToCopiesLeft)
{
    for (const auto& shrink : kShrinks)
    {
        SCOPED_TRACE(shrink.name);
        ListRig rig;
        ASSERT_EQ(rig.list->GetCount(), 3u);
        const std::vector<BoundBox*> copies = rig.Copies();
        SmartComponent mask("mask");
        mask.setBounds(0, 0, 100, 90);
        MouseDispatcher dispatcher("md", &mask);
        for (BoundBox* copy : copies)
            dispatcher.AddTarget(copy, MouseDispatcher::kLeftButton);
        shrink.shrink(*rig.list);
        ASSERT_EQ(rig.list->GetCount(), 1u);
        // A drag, then the release: the mask reports its click there, so each target gets a
        // press and a release.
        mask.mouseDown(LeftAt(mask));
        mask.mouseDrag(LeftAt(mask));
        mask.mouseUp(LeftAt(mask));
        EXPECT_EQ(copies[0]->mDrags, 1);
        EXPECT_EQ(copies[0]->mPresses, 1);
        EXPECT_EQ(copies[0]->mReleases, 1);
        // The list grown again: its new copies are no targets, the old one still is.
        rig.list->Resize(3);
        mask.mouseUp(LeftAt(mask));
        EXPECT_EQ(copies[0]->mPresses, 2);
        EXPECT_EQ(rig.Copy(1)->mPresses, 0);
    }
}

TEST(ActionsOverListCopies, ParamBlockSelectorMovesOnlyCopiesLeft)
{
    for (const auto& shrink : kShrinks)
    {
        SCOPED_TRACE(shrink.name);
        ListRig rig;
        ParamBlockSelector selector("bs", &rig.generator, kSelector, {{kFirstParam, 12, "OSC"}}, false);
        for (BoundBox* copy : rig.Copies())
            selector.AddTarget(copy->getName().toStdString(), copy);
        ASSERT_EQ(rig.Copy(2)->GetParamIdFromIdx(0), kFirstParam + 2);
        shrink.shrink(*rig.list);
        // Looking for envelope editors among the targets, then a block switch.
        selector.onAllGUILoaded();
        selector.SelectBlock(2);
        EXPECT_EQ(rig.Copy(0)->GetParamIdFromIdx(0), kFirstParam + 24);
        EXPECT_EQ(selector.GetNbTargets(), 1u) << "the deleted copies are forgotten";
        selector.SelectBlock(0);
        EXPECT_EQ(rig.Copy(0)->GetParamIdFromIdx(0), kFirstParam);
    }
}

TEST(ActionsOverListCopies, LocalPresetManagerSavesAndLoadsOnlyCopiesLeft)
{
    for (const auto& shrink : kShrinks)
    {
        SCOPED_TRACE(shrink.name);
        SolvaneTest::TempDir temp;
        ListRig rig;
        LocalPresetManager::Target target;
        for (BoundBox* copy : rig.Copies())
            target.push_back({copy, -1, {}, false});
        target.push_back({nullptr, kLooseParam, {}, false});
        LocalPresetManager manager("lpm", &rig.generator, {target}, {});
        LocalPresetManager::Settings settings;
        settings.mExtension = "lp";
        settings.mFolder = (temp.Path() / "lp").string();
        manager.InitPresetFolders(settings);
        shrink.shrink(*rig.list);

        ASSERT_TRUE(manager.SavePreset("Left", 0, false)) << manager.GetErrorMessage();
        const std::string saved = ReadAll(fs::path(manager.GetUserFolder()) / "Left.lp");
        EXPECT_NE(saved.find("nb-params=\"2\""), std::string::npos) << saved;
        // Loading writes the copy left and the loose parameter, nothing of the deleted ones.
        rig.generator.mParams[kFirstParam].mValue = 0.0f;
        rig.generator.mParams[kFirstParam + 1].mValue = 0.0f;
        rig.generator.mParams[kLooseParam].mValue = 0.0f;
        manager.RefreshPresetLists();
        ASSERT_EQ(manager.GetTotal(), 1u);
        ASSERT_TRUE(manager.LoadPreset(0, 0)) << manager.GetErrorMessage();
        EXPECT_FLOAT_EQ(rig.generator.mParams[kFirstParam].mValue, 0.5f);
        EXPECT_FLOAT_EQ(rig.generator.mParams[kLooseParam].mValue, 0.25f);
        EXPECT_FLOAT_EQ(rig.generator.mParams[kFirstParam + 1].mValue, 0.0f);
    }
}
