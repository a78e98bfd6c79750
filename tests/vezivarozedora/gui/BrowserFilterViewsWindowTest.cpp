// The browser's filter views as a musician meets them, in a real window on the X server: the
// types filter of a scanned presets folder as a paged grid of pictures, the banks flowing
// beside it, and the preset's name renamed in place. Clicks, keys and moves are the server's
// own (XTest); screenshots at 100 % and 60 % go to <build>/screenshots.
#include "ParamControllerFakes.h"
#include "BrowserWidgetsWindow.h"
#include "WidgetTestSupport.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/PresetBrowser/EditableButton.h"
#include "vezivarozedora/src/PresetBrowser/SimpleFilledComponent.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::PresetBrowser;
namespace fs = std::filesystem;

namespace
{
const std::vector<std::string> kTypes = {"Bass",  "Keys",    "Lead",          "Pad",   "Piano", "Electric Piano",
                                         "Organ", "Strings", "Brass & Winds", "Drums", "Sequence", "Vocal"};

class BrowserFilterViewsWindow : public SolvaneTest::BrowserWidgetsWindow
{
protected:
    BrowserFilterViewsWindow() : BrowserWidgetsWindow(80) {}
    juce::Component& Shown() override { return mRoot; }
    void SetUp() override
    {
        SliderWindow::SetUp();
        if (IsSkipped())
            return;
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        WritePictures();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(mPictures.Path().string());
        mWindow.setBounds(40, 40, 1440, 640);
        mRoot.setBounds(0, 0, 1440, 640);
        mWindow.addAndMakeVisible(mRoot);
        mBuilder.SetRootComponent(&mRoot);
        for (const std::string& type : kTypes)
            WritePreset(type, type == "Keys" || type == "Pad" ? "Vintage Keys" : "Factory Core");
        WritePreset("Bass", "A Very Long Bank Name Indeed");
        mController = mRig.Make();
        mController->InitFilterControllers(false);
        mController->RefreshResults(true, false);
    }
    void TearDown() override
    {
        if (mController)
            mController->GetTypesController().DetachComponents();
        mWindow.removeChildComponent(&mRoot);
        VelmoraImageManager::DestroyInstance();
        Velmora::Resources::DestroyInstance();
    }

    // One picture a type: a pill of its own colour with its initials, the shape the grid's
    // round item outline draws around.
    void WritePictures()
    {
        const fs::path folder = mPictures.Path() / "types";
        fs::create_directories(folder);
        for (std::size_t i = 0; i < kTypes.size(); ++i)
        {
            juce::Image image(juce::Image::ARGB, 92, 52, true);
            {
                juce::Graphics g(image);
                g.setColour(juce::Colour::fromHSV(static_cast<float>(i) / 12.0f, 0.45f, 0.55f, 1.0f));
                g.fillEllipse(0.0f, 0.0f, 92.0f, 52.0f);
                g.setColour(juce::Colours::white.withAlpha(0.85f));
                g.setFont(juce::Font(22.0f, juce::Font::bold));
                g.drawText(juce::String(kTypes[i]).substring(0, 2).toUpperCase(), 0, 0, 92, 52,
                           juce::Justification::centred);
            }
            juce::File file((folder / (kTypes[i] + ".png")).string());
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    void WritePreset(const std::string& type, const std::string& bank)
    {
        const fs::path file = fs::path(mRig.root) / "Solvane V3" / "Factory" / bank / (type + " " + bank);
        fs::create_directories(file.parent_path());
        PresetData record;
        record.mId.mName = type + " " + bank;
        record.mId.mPack = bank;
        record.mId.mInstrumentId = 6;
        record.mId.mIsFactory = true;
        record.mId.mType = type;
        record.mId.mLegacyType = type;
        record.mId.mSoundDesigner = "Ann";
        record.mValues["Tune"] = 0.5f;
        ASSERT_TRUE(PresetData::WritePresetFile(file.string(), record)) << file;
    }

    bool BuildFixture()
    {
        const std::string path = (fs::path(SOLVANE_FIXTURES_DIR) / "gui" / "BrowserFilterViews_gui.xml").string();
        if (!mBuilder.BuildUI(path, "", false))
            return false;
        mTypes = dynamic_cast<SimpleFilledComponent*>(mBuilder.GetComponent("List Types Filter"));
        mPacks = dynamic_cast<SimpleFilledComponent*>(mBuilder.GetComponent("List Packs Filter"));
        mName = dynamic_cast<EditableButton*>(mBuilder.GetComponent("Preset Name Button"));
        if (mTypes == nullptr || mPacks == nullptr || mName == nullptr)
            return false;
        mController->GetTypesController().AttachComponent(mTypes);
        mController->GetPacksController().AttachComponent(mPacks);
        Pump(100);
        return true;
    }
    void Type(const std::string& text)
    {
        for (char ch : text)
        {
            const bool upper = ch >= 'A' && ch <= 'Z';
            const KeySym key = ch == ' ' ? XK_space : XStringToKeysym(std::string(1, ch).c_str());
            if (upper)
                mPointer.Key(XK_Shift_L, true);
            mPointer.Key(key, true);
            mPointer.Key(key, false);
            if (upper)
                mPointer.Key(XK_Shift_L, false);
            Pump(15);
        }
    }
    std::vector<int> ShownTypes() const
    {
        std::vector<int> shown;
        for (std::size_t i = 0; i < mTypes->GetShownCount(); ++i)
            if (mTypes->GetItem(i)->isVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }

    SolvaneTest::TempDir mPictures;
    SolvaneTest::BrowserRig mRig;
    std::unique_ptr<PresetBrowserController> mController;
    SolvaneTest::FakeGenerator mGenerator;
    SolvaneTest::FakeBuilder mBuilder{mGenerator};
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    SimpleFilledComponent* mTypes = nullptr;
    SimpleFilledComponent* mPacks = nullptr;
    EditableButton* mName = nullptr;
};
}

TEST_F(BrowserFilterViewsWindow, ClicksSelectPageAndRename)
{
    ASSERT_TRUE(IsMapped());
    ASSERT_TRUE(BuildFixture()) << mBuilder.GetErrorText();

    // The scanned folder's twelve types in their display order, eight a page, each with its picture.
    ASSERT_EQ(mTypes->GetAllNames(), kTypes);
    EXPECT_EQ(ShownTypes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (const std::string& type : kTypes)
        EXPECT_NE(mTypes->GetItemImagePath(type, false, true).find("types/" + type + ".png"), std::string::npos)
            << type;
    EXPECT_FALSE(mTypes->GetItem(0)->GetStateImagePath("bg-image").empty());
    EXPECT_NE(mTypes->GetItem(1)->FindChild(mTypes->TitleName("Keys"), false), nullptr);
    EXPECT_EQ(mPacks->GetAllNames(),
              (std::vector<std::string>{"A Very Long Bank Name Indeed", "Factory Core", "Vintage Keys"}));
    EXPECT_EQ(mPacks->GetItem(0)->GetShownText(), "A Very Lon...deed");
    // A shortened caption is measured as drawn: it fits the first row.
    EXPECT_EQ(mPacks->GetItem(0)->getY(), 0);
    EXPECT_LT(mPacks->GetItem(0)->getWidth(), mPacks->getWidth());
    Screenshot("BrowserFilterViews_100.png");

    // A click selects a type; a Ctrl-click a second one.
    SolvaneTest::SignalLog log;
    log.Watch(*mTypes, "SelectedNames");
    Click(*mTypes->GetItem(1));
    EXPECT_EQ(mTypes->GetSelectedNames(), std::vector<std::string>{"Keys"});
    {
        SolvaneTest::HeldKey ctrl(mDisplay, XK_Control_L);
        Click(*mTypes->GetItem(3));
    }
    EXPECT_EQ(mTypes->GetSelectedNames(), (std::vector<std::string>{"Keys", "Pad"}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SelectedNames(Keys)", "SelectedNames(Keys,Pad)"}));
    EXPECT_EQ(mBuilder.GetComponent("Selected Types")->GetText(), "Keys,Pad");

    // The page arrows: three on, to the last page, where it stays; back to the first.
    Click(*mBuilder.GetComponent("Types Next"));
    EXPECT_EQ(mTypes->GetFirstVisibleItem(), 3);
    EXPECT_EQ(ShownTypes(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<int> firsts;
    for (int i = 0; i < 3; ++i)
    {
        Click(*mBuilder.GetComponent("Types Next"));
        firsts.push_back(mTypes->GetFirstVisibleItem());
    }
    EXPECT_EQ(firsts, (std::vector<int>{6, 8, 8}));
    EXPECT_EQ(ShownTypes(), (std::vector<int>{8, 9, 10, 11}));
    Screenshot("BrowserFilterViews_100_paged.png");
    firsts.clear();
    for (int i = 0; i < 3; ++i)
    {
        Click(*mBuilder.GetComponent("Types Prev"));
        firsts.push_back(mTypes->GetFirstVisibleItem());
    }
    EXPECT_EQ(firsts, (std::vector<int>{5, 2, 0}));

    // Rename in place: Return takes the typed name with the change signal, Escape gives up.
    SolvaneTest::SignalLog renamed;
    renamed.Watch(*mName, "TextChanged");
    Click(*mName);
    ASSERT_TRUE(mName->IsEditing());
    Type("Dark Keys");
    Screenshot("BrowserFilterViews_100_renaming.png");
    PressKey(XK_Return);
    EXPECT_FALSE(mName->IsEditing());
    EXPECT_EQ(mName->GetText(), "Dark Keys");
    EXPECT_EQ(renamed.Take(), std::vector<std::string>{"TextChanged(Dark Keys)"});
    Click(*mName);
    ASSERT_TRUE(mName->IsEditing());
    Type("Nothing");
    PressKey(XK_Escape);
    EXPECT_FALSE(mName->IsEditing());
    EXPECT_EQ(mName->GetText(), "Dark Keys");
    // A click elsewhere ends the editing without a rename too.
    Click(*mName);
    Type("Lost");
    Click(*mBuilder.GetComponent("Preset Hint"));
    EXPECT_FALSE(mName->IsEditing());
    EXPECT_EQ(mName->GetText(), "Dark Keys");
    EXPECT_TRUE(renamed.Take().empty());

    // A delete button shown on hover only: there while the pointer is over the name or the
    // button itself, gone when it leaves.
    mName->SetDeleteOnHoverOnly(true);
    mName->AddDeleteButton(EditableButton::kCloseGlyph);
    MoveTo(CentreOf(*mBuilder.GetComponent("Preset Hint")));
    Pump(80);
    EXPECT_FALSE(mName->GetDeleteButton()->isVisible());
    MoveTo(CentreOf(*mName));
    Pump(80);
    EXPECT_TRUE(mName->GetDeleteButton()->isVisible());
    MoveTo(CentreOf(*mName->GetDeleteButton()));
    Pump(80);
    EXPECT_TRUE(mName->GetDeleteButton()->isVisible());
    MoveTo(CentreOf(*mBuilder.GetComponent("Preset Hint")));
    Pump(80);
    EXPECT_FALSE(mName->GetDeleteButton()->isVisible());

    // The same views at 60 %.
    DeclarativeUI::GLRenderContext render;
    render.mRenderScale = 0.6f;
    for (DeclarativeUI::SmartComponent* view : {static_cast<DeclarativeUI::SmartComponent*>(mTypes),
                                                static_cast<DeclarativeUI::SmartComponent*>(mPacks)})
        view->SetRenderContext(&render);
    mWindow.setSize(864, 384);
    mRoot.setSize(864, 384);
    mRoot.LayoutChildren();
    for (const char* column : {"Left Column", "Centre Column", "Right Column"})
        mBuilder.GetComponent(column)->LayoutChildren();
    mTypes->LayoutChildren();
    mPacks->LayoutChildren();
    EXPECT_EQ(mTypes->GetItem(0)->getHeight(), static_cast<int>(52 * 0.6f));
    // Laid out again at the new size, the grid keeps its share of the column: it is not
    // shrunk a second time by fractions stored while the column was still being resized.
    EXPECT_NEAR(mTypes->getWidth(), 456 * 0.6, 2.0);
    EXPECT_LE(mTypes->GetItem(3)->getRight(), mTypes->getWidth());
    Screenshot("BrowserFilterViews_60.png");
    for (DeclarativeUI::SmartComponent* view : {static_cast<DeclarativeUI::SmartComponent*>(mTypes),
                                                static_cast<DeclarativeUI::SmartComponent*>(mPacks)})
        view->SetRenderContext(nullptr);
}
