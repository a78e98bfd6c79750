// The preset widgets' document (tests/fixtures/gui/PresetLoaders_gui.xml) in a real window on
// the X server, over the generated corpus with its layered preset: the loader's menu opens on a
// click and is walked with the keyboard; a disabled loader opens nothing; the voices of the
// layered preset step to their neighbours (one undo step per group load), ask before a reset and
// open the save popup. Clicks and keys are the server's own (XTest); a screenshot at 100 % goes
// to <build>/screenshots.
#include "ParamControllerFakes.h"
#include "PresetWidgetsRig.h"
#include "BrowserWidgetsWindow.h"
#include "WidgetTestSupport.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetSavePopup.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/PresetLoaderComponent.h"
#include "vezivarozedora/src/widgets/PresetMultiLoaderComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

namespace
{
class PresetLoadersWindow : public SolvaneTest::BrowserWidgetsWindow
{
protected:
    PresetLoadersWindow() : BrowserWidgetsWindow(120) {}
    juce::Component& Shown() override { return mRoot; }
    void SetUp() override
    {
        SliderWindow::SetUp();
        if (IsSkipped())
            return;
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        mWindow.setBounds(40, 40, 900, 450);
        mRoot.setBounds(0, 0, 900, 450);
        mWindow.addAndMakeVisible(mRoot);
        mBuilder.SetRootComponent(&mRoot);
        SolvaneTest::Corpus& corpus = SolvaneTest::Corpus::Get();
        ASSERT_TRUE(corpus.ready);
        auto controller = std::make_unique<PresetBrowserController>(corpus.root + "/db.db3",
                                                                    std::vector<std::string>{"Solvane"}, &mManager);
        controller->SetResourcesFolder(corpus.root + "/resources");
        controller->InitFilterControllers(false);
        mController = controller.get();
        mManager.SetBrowserController(std::move(controller));
        auto wrapper = std::make_unique<SolvaneTest::VoiceWrapper>(&mManager);
        mWrapper = wrapper.get();
        mManager.SetPresetParamWrapper(std::move(wrapper));
        mBuilder.mPresetManager = &mManager;
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        Pump(50);
        mRoot.DeleteAllSmartChildren();
        mWindow.removeChildComponent(&mRoot);
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }

    void SetCurrent(const std::string& name)
    {
        for (const PresetDataId& id : mController->GetPresetIdsOfInstrument(2, 77))
            if (id.mName == name)
            {
                PresetData record;
                ASSERT_TRUE(PresetData::ReadPresetFile(mController->FindPresetFilePath(id, true), record, 0));
                mManager.mCurrentPreset = record;
                mManager.DeliverNotice(Preset::IPresetManager::kNoticeCurrentPresetChanged);
                return;
            }
        FAIL() << name;
    }
    bool BuildFixture()
    {
        const std::string path = (fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "PresetLoaders_gui.xml").string();
        if (!mBuilder.BuildUI(path, "", false))
            return false;
        Pump(100);
        return true;
    }
    template <typename Widget>
    Widget& Get(const std::string& name)
    {
        Widget* widget = dynamic_cast<Widget*>(mBuilder.GetComponent(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    // Windows on the desktop besides the test's own: the menus that show (a menu is a window).
    static int OpenMenus() { return juce::Desktop::getInstance().getNumComponents() - 1; }

    SolvaneTest::WidgetManager mManager;
    PresetBrowserController* mController = nullptr;
    SolvaneTest::VoiceWrapper* mWrapper = nullptr;
    SolvaneTest::FakeGenerator mGenerator;
    SolvaneTest::FakeBuilder mBuilder{mGenerator};
    DeclarativeUI::SmartComponent mRoot{"View Component"};
};
}

TEST_F(PresetLoadersWindow, TheLoaderOpensItsMenuOnAClickAndTakesTheChoice)
{
    ASSERT_TRUE(IsMapped());
    ASSERT_TRUE(BuildFixture()) << mBuilder.GetErrorText();
    SetCurrent("Preset 00003");
    PresetLoaderComponent& loader = Get<PresetLoaderComponent>("Preset Loader");
    PresetLoaderComponent& disabled = Get<PresetLoaderComponent>("Disabled Loader");
    SolvaneTest::SignalLog log;
    log.Watch(loader, "PresetLoader_OpenPopup");
    log.Watch(loader, "ComponentChanged");
    log.Watch(disabled, "PresetLoader_OpenPopup");

    // A disabled loader opens nothing and says nothing.
    Click(disabled);
    EXPECT_EQ(OpenMenus(), 0);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(disabled.GetPopupMenu().IsShowing());

    Click(loader);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"PresetLoader_OpenPopup(Preset Loader)"}));
    EXPECT_TRUE(loader.GetPopupMenu().IsShowing());
    EXPECT_GT(OpenMenus(), 0);
    EXPECT_EQ(loader.GetPopupMenu().GetMenu().GetTexts(),
              (std::vector<std::string>{"All Packs", "Bank 000", "Bank 002", "Bank 001", "Bank 003"}));
    Screenshot("PresetLoaders_100_menu.png");
    // "All Packs", its "All Types", the first preset of all (by name).
    PressKey(XK_Down);
    PressKey(XK_Right);
    PressKey(XK_Right);
    PressKey(XK_Return);
    EXPECT_EQ(OpenMenus(), 0);
    EXPECT_FALSE(loader.GetPopupMenu().IsShowing());
    EXPECT_EQ(loader.GetText(), "Preset 00000");
    EXPECT_EQ(loader.GetPopupMenu().GetSelectedPreset().mPack, "Bank 000");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"ComponentChanged(Preset Loader)"}));

    // Escape gives up: the choice stays.
    Click(loader);
    log.Take();
    PressKey(XK_Escape);
    EXPECT_EQ(OpenMenus(), 0);
    EXPECT_EQ(loader.GetText(), "Preset 00000");
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(PresetLoadersWindow, VoicesStepAskBeforeAResetAndOpenTheSavePopup)
{
    ASSERT_TRUE(IsMapped());
    ASSERT_TRUE(BuildFixture()) << mBuilder.GetErrorText();
    SetCurrent("Layered");
    PresetMultiLoaderComponent& multi = Get<PresetMultiLoaderComponent>("Multi Loader");
    ASSERT_EQ(multi.GetVoices().size(), 2u);
    for (const MultiLoaderVoice& voice : multi.GetVoices())
        voice.mSingle->SetToggleState(true);
    PresetLoaderComponent& second = Get<PresetLoaderComponent>("PresetMultiLoader_Preset_Single2");
    EXPECT_EQ(Get<PresetLoaderComponent>("PresetMultiLoader_Preset_Single1").GetText(), "Preset 00000");
    EXPECT_EQ(second.GetText(), "Preset 00051");
    EXPECT_TRUE(second.isEnabled());
    EXPECT_EQ(multi.GetVoices()[1].mGroupWidget->GetText(), "2");
    Screenshot("PresetLoaders_100.png");

    // The voices list the parts of the layered presets (their instrument's). A part of
    // "Layered B" chosen for the second voice loads into its group; next leaves that multi for
    // the next one, previous comes back.
    mManager.mUndo.mLog.clear();
    PresetPopupMenu& menu = second.GetPopupMenu();
    menu.ShowPopupMenu(PresetPopupMenu::kPackMenu, false);
    int layeredB = 0;
    for (std::size_t i = 0; i < menu.GetList().size() && layeredB == 0; ++i)
        if (menu.GetList()[i].mId.mName == "Layered B" && menu.GetList()[i].mPart == 1)
            layeredB = static_cast<int>(i) + 1;
    ASSERT_GT(layeredB, 0);
    ASSERT_TRUE(second.ApplyMenuChoice(layeredB));
    EXPECT_EQ(second.GetText(), "Layered B");
    EXPECT_EQ(mManager.mUndo.mLog, (std::vector<std::string>{"begin Group 2 Load : Layered B", "end"}));
    Click(Get<Velmora::VeziVarozedOra::Button>("PresetMultiLoader_Button_next2"));
    EXPECT_EQ(second.GetText(), "Layered C");
    EXPECT_EQ(mManager.GetCurrentPreset().mSlotIds[1].mName, "Layered C");
    Click(Get<Velmora::VeziVarozedOra::Button>("PresetMultiLoader_Button_next2"));
    EXPECT_EQ(second.GetText(), "Layered C") << "the last one";
    Click(Get<Velmora::VeziVarozedOra::Button>("PresetMultiLoader_Button_previous2"));
    EXPECT_EQ(second.GetText(), "Layered B");
    EXPECT_EQ(mManager.mUndo.mLog,
              (std::vector<std::string>{"begin Group 2 Load : Layered B", "end", "begin Group 2 Load : Layered C", "end",
                                        "begin Group 2 Load : Layered B", "end"}))
        << "one step per load";
    EXPECT_EQ(Get<PresetLoaderComponent>("PresetMultiLoader_Preset_Single1").GetText(), "Preset 00000");

    // An edit of the second part marks its voice.
    mManager.NotifyPartPresetChanged(0, 0, 1);
    Pump(100);
    EXPECT_EQ(second.GetText(), "Layered B*");

    // Reset asks first; Cancel leaves the voice, Reset empties its parameters.
    MessagePopup& message = Get<MessagePopup>("MessagePopup");
    mWrapper->mApplied.clear();
    Click(Get<Velmora::VeziVarozedOra::Button>("PresetMultiLoader_Button_reset2"));
    ASSERT_TRUE(message.isVisible());
    EXPECT_EQ(message.GetTitle(), "Reset");
    EXPECT_EQ(message.GetMessage(), "Are you sure you want to reset this voice ?");
    Screenshot("PresetLoaders_100_reset.png");
    EXPECT_TRUE(mWrapper->mApplied.empty()) << "nothing before the answer";
    SolvaneTest::SignalLog log;
    log.Watch(multi, "SingleWasReset");
    Click(Get<Velmora::VeziVarozedOra::Button>("MessagePopup Buttons 1"));
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(mWrapper->mApplied, (std::vector<uint32_t>{1}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SingleWasReset(1)"}));
    EXPECT_FALSE(mManager.mLoadingFlag);

    // Save opens the popup on the voice's preset.
    Click(Get<Velmora::VeziVarozedOra::Button>("PresetMultiLoader_Button_save1"));
    PresetSavePopup& save = Get<PresetSavePopup>("PresetSavePopup");
    EXPECT_TRUE(save.isVisible());
    EXPECT_EQ(Get<DeclarativeUI::SmartComponent>("Save Preset Name Editor").GetText(), "Preset 00000");
    Screenshot("PresetLoaders_100_save.png");
}
