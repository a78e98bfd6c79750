// The editor's catalogue: one sorted table per factory, installed once, and the builder's
// hooks over the views it does not know.
#include "vezivarozedora/src/Catalogue/ActionCatalogue.h"
#include "vezivarozedora/src/Catalogue/EditorCatalogue.h"
#include "vezivarozedora/src/Catalogue/WidgetCatalogue.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace
{
using Velmora::CException;
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;

// The tests check the tables of widget and action creators against what the two shared factories
// hold, and that the builder's hooks are filled in. This helper walks a table once, requires a
// creator in each row and strictly rising names, and then compares the collected names with the
// factory's list, where a missing, extra or reordered name fails. The first test installs nothing
// itself, so it relies on the catalogue being in place already. The factories are shared by the
// tests, so a refused install must leave them as they were.
template <typename Row>
void ExpectSortedAndInstalled(std::span<const Row> rows, const std::vector<std::string>& installed)
{
    // Without this an empty table and an empty factory would agree and pass.
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_NE(rows[i].mCreator, nullptr) << rows[i].mName;
        if (i > 0)
        {
            // Strictly less also rules out duplicates, as equal names compare as 0. The order is
            // by bytes, so capitals come before small letters.
            EXPECT_LT(std::strcmp(rows[i - 1].mName, rows[i].mName), 0) << rows[i - 1].mName << " / " << rows[i].mName;
        }
        names.emplace_back(rows[i].mName);
    }
    // Nothing but the catalogue's rows reached the factory.
    EXPECT_EQ(names, installed);
}

TEST(EditorCatalogue, EachFactoryGetsItsOneSortedTable)
{
    ExpectSortedAndInstalled(WidgetCatalogueRows(), WidgetFactory::Get().GetNames());
    ExpectSortedAndInstalled(ActionCatalogueRows(), ActionFactory::Get().GetNames());
}

TEST(EditorCatalogue, InstallsOnceAndRefusesANameTwice)
{
    // These are copies, so the later comparisons are with the state before the installs.
    const std::vector<std::string> widgets = WidgetFactory::Get().GetNames();
    const std::vector<std::string> actions = ActionFactory::Get().GetNames();
    EXPECT_NO_THROW(InstallEditorCatalogue());
    EXPECT_EQ(WidgetFactory::Get().GetNames(), widgets);
    EXPECT_EQ(ActionFactory::Get().GetNames(), actions);

    // A family that brought a name again would shadow a row: the install refuses it.
    const WidgetFactory::Row widget[] = {{"button", WidgetCatalogueRows()[0].mCreator}};
    try
    {
        WidgetFactory::Install(widget);
        ADD_FAILURE() << "a second \"button\" was taken";
    }
    catch (const CException& error)
    {
        // The message gives the new and the existing name, here the same word twice.
        EXPECT_NE(std::string(error.what()).find("Widget names button and button share one hash"), std::string::npos)
            << error.what();
    }
    const ActionFactory::Row action[] = {{"layout", ActionCatalogueRows()[0].mCreator}};
    EXPECT_THROW(ActionFactory::Install(action), CException);
    // The refused rows must not have been added before the exception was thrown.
    EXPECT_EQ(WidgetFactory::Get().GetNames(), widgets);
    EXPECT_EQ(ActionFactory::Get().GetNames(), actions);
}

TEST(EditorCatalogue, InstallsEveryBuilderHook)
{
    const BuilderHooks& hooks = BuilderHooks::Get();
    // Each check is paired with a label and tested without stopping, so one run names every hook
    // that is absent.
    const std::vector<std::pair<const char*, bool>> installed = {
        {"message area", hooks.mCreateMessageArea != nullptr},
        {"parameter tooltips", hooks.mCreateParamTooltips != nullptr},
        {"text tooltips", hooks.mCreateTextTooltips != nullptr},
        {"text tooltip registration", hooks.mRegisterTextTooltip != nullptr},
        {"parameter tooltip registration", hooks.mRegisterParamTooltip != nullptr},
        {"sample memory", hooks.mCreateSampleMemory != nullptr},
        {"sample memory loading", hooks.mLoadSampleMemory != nullptr},
        {"slider names", hooks.mIsSliderName != nullptr},
        {"sliders", hooks.mMakeSlider != nullptr},
        {"tabbed group pages", hooks.mReadTabbedGroupPages != nullptr},
        {"debug window", hooks.mOpenDebugWindow != nullptr},
        {"about panel", hooks.mOpenAboutPanel != nullptr},
        {"search bar", hooks.mFocusSearchBar != nullptr},
        {"build error popup", hooks.mShowBuildError != nullptr}};
    for (const auto& [what, present] : installed)
        EXPECT_TRUE(present) << what;
    // The slider hook answers the slider names beyond the table, and only those.
    ASSERT_NE(hooks.mIsSliderName, nullptr);
    EXPECT_TRUE(hooks.mIsSliderName("slider"));
    EXPECT_FALSE(hooks.mIsSliderName("button"));
    // Slider names are matched by case.
    EXPECT_FALSE(hooks.mIsSliderName("Slider"));
}
}
