// The window resizer buttons: growing and shrinking the root view by the step times the
// resolution factor, the requested (not the clamped) height on shrinking, the initial state
// applied once after loading, the 50 ms retry before the root view exists, and the attributes
// of both elements.
#include "ButtonWidgetTestSupport.h"

#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/widgets/WindowResizerButton.h"
#include "vezivarozedora/src/widgets/WindowResizerButtonControlled.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

struct ResizerFixture : ::testing::Test
{
    ResizerFixture()
    {
        view.setBounds(0, 0, 400, 300);
        view.SetSize(400, 300);
        view.GetGLRenderContext().mRenderScale = 1.25f;
        button.SetResizeStep(0, 200);
    }
    void Attach()
    {
        view.addAndMakeVisible(button);
        button.InheritOpenGLRenderer();
    }
    ~ResizerFixture() override { view.removeChildComponent(&button); }

    DUI::ViewComp view{"View Component"};
    WindowResizerButton button{"Resizer", true};
};
}

TEST_F(ResizerFixture, OnGrowsByTheScaledStepAndOffRestoresTheSize)
{
    Attach();
    button.InitAfterAllGUILoaded();
    EXPECT_EQ(view.getHeight(), 300);
    button.SetToggleState(true);
    EXPECT_EQ(view.getHeight(), 550);
    EXPECT_EQ(view.getWidth(), 400);
    // Setting the same state again is no change.
    button.SetToggleState(true);
    EXPECT_EQ(view.getHeight(), 550);
    button.SetToggleState(false);
    EXPECT_EQ(view.getHeight(), 300);
    EXPECT_EQ(view.GetRequestedHeight(), 300);

    button.SetResizeStep(50, 0);
    button.SetToggleState(true);
    EXPECT_EQ(view.getWidth(), 462);
    EXPECT_EQ(view.getHeight(), 300);
}

TEST_F(ResizerFixture, ShrinkingStartsFromTheRequestedHeightNotTheClampedOne)
{
    Attach();
    button.InitAfterAllGUILoaded();
    const int space = view.GetSpaceBelowOnScreen();
    ASSERT_LT(space, 100000) << "no display to clamp to";
    view.SetSize(400, space - 100);
    button.SetToggleState(true);
    EXPECT_EQ(view.GetRequestedHeight(), space - 100 + 250);
    EXPECT_EQ(view.getHeight(), space);
    button.SetToggleState(false);
    EXPECT_EQ(view.getHeight(), space - 100);
}

TEST_F(ResizerFixture, TheInitialStateIsAppliedOnceAfterLoading)
{
    Attach();
    button.SetToggleState(true);
    EXPECT_EQ(view.getHeight(), 300);
    button.InitAfterAllGUILoaded();
    EXPECT_EQ(view.getHeight(), 550);

    WindowResizerButton off("Off", true);
    off.SetResizeStep(0, 200);
    view.addAndMakeVisible(off);
    off.InheritOpenGLRenderer();
    off.InitAfterAllGUILoaded();
    EXPECT_EQ(view.getHeight(), 550);
    view.removeChildComponent(&off);
}

TEST_F(ResizerFixture, ARootNeverSizedThroughSetSizeGrowsFromItsOwnHeight)
{
    DUI::ViewComp fresh("View Component");
    fresh.setBounds(0, 0, 800, 480);
    ASSERT_EQ(fresh.GetRequestedHeight(), 0);
    WindowResizerButton more("More", true);
    more.SetResizeStep(0, 200);
    fresh.addAndMakeVisible(more);
    more.InheritOpenGLRenderer();
    more.InitAfterAllGUILoaded();
    more.SetToggleState(true);
    EXPECT_EQ(fresh.getHeight(), 680);
    more.SetToggleState(false);
    EXPECT_EQ(fresh.getHeight(), 480);
    fresh.removeChildComponent(&more);
}

TEST_F(ResizerFixture, ARequestBeforeTheRootViewExistsIsRetried)
{
    button.InitAfterAllGUILoaded();
    button.SetToggleState(true);
    EXPECT_TRUE(button.IsResizePending());
    EXPECT_TRUE(button.isTimerRunning());
    EXPECT_EQ(button.getTimerInterval(), IWindowResizer::kRetryMs);
    EXPECT_EQ(view.getHeight(), 300);
    Attach();
    EXPECT_TRUE(PumpUntil([&] { return !button.IsResizePending(); }));
    EXPECT_EQ(view.getHeight(), 550);
    // The timer keeps running but acts only on a pending request.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    EXPECT_EQ(view.getHeight(), 550);
}

TEST(WindowResizerButtons, BothElementsReadTheirSteps)
{
    BuiltWidgets w;
    w.mGenerator.mParams[4] = SolvaneTest::FakeParam(1.0f, 2);
    ASSERT_TRUE(w.Build("<windowresizerbutton title=\"Plain\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" "
                        "width-resize=\"30\" height-resize=\"200\"/>"
                        "<windowresizerbuttoncontrolled title=\"Bound\" x=\"0\" y=\"30\" w=\"20\" h=\"20\" "
                        "param=\"4\" height-resize=\"120\"/>"))
        << w.mBuilder.GetErrorText();
    auto* plain = w.Get<WindowResizerButton>("Plain");
    auto* bound = w.Get<WindowResizerButtonControlled>("Bound");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(plain->GetWidthStep(), 30);
    EXPECT_EQ(plain->GetHeightStep(), 200);
    EXPECT_EQ(bound->GetWidthStep(), 0);
    EXPECT_EQ(bound->GetHeightStep(), 120);
    // The bound one follows its parameter, which is on; without a root view it waits to grow.
    EXPECT_TRUE(bound->GetToggleState());
    EXPECT_TRUE(bound->IsResizePending());
    EXPECT_FALSE(plain->IsResizePending());
}

// A resolution sets the editor's size anew: the builder tells the buttons its factory made, and
// one that is on grows the editor again at the new factor. A button or a builder that goes
// first leaves the other safe.
TEST(WindowResizerButtons, AResolutionKeepsTheEnlargementOfAButtonThatIsOn)
{
    for (const char* element : {"windowresizerbutton", "windowresizerbuttoncontrolled"})
    {
        SCOPED_TRACE(element);
        SolvaneTest::ResourceTree tree;
        SolvaneTest::FakeGenerator generator;
        generator.mParams[4] = SolvaneTest::FakeParam(0.0f, 2);
        DUI::ViewComp view{"View Component"};
        auto builder = std::make_unique<SolvaneTest::FakeBuilder>(generator);
        builder->SetRootComponent(&view);
        tree.Write("Test_gui.xml",
                   "<rootnode><resolutions><r name=\"50%\" w=\"300\" h=\"200\"/><r name=\"100%\" w=\"600\" h=\"400\"/>"
                   "</resolutions><components x=\"0\" y=\"0\" w=\"600\" h=\"400\"><" +
                       std::string(element) + " title=\"More\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"4\" "
                                              "height-resize=\"200\"/></components></rootnode>");
        ASSERT_TRUE(builder->BuildUI(tree.Root() + "Test_gui.xml", "", false)) << builder->GetErrorText();
        auto* more = dynamic_cast<Button*>(builder->GetComponent("More"));
        ASSERT_NE(more, nullptr);
        builder->SetResolution("100%");
        ASSERT_EQ(view.getHeight(), 400);
        more->SetToggleState(true);
        EXPECT_EQ(view.getHeight(), 600);

        builder->SetResolution("50%");
        EXPECT_EQ(view.getWidth(), 300);
        EXPECT_EQ(view.getHeight(), 300);
        more->SetToggleState(false);
        EXPECT_EQ(view.getHeight(), 200);
        builder->SetResolution("100%");
        EXPECT_EQ(view.getHeight(), 400);

        if (std::string(element) == "windowresizerbutton")
        {
            // The button goes first: the builder's next resolution tells nobody.
            view.DeleteAllSmartChildren();
            builder->SetResolution("50%");
            EXPECT_EQ(view.getHeight(), 200);
        }
        else
        {
            // The builder goes first, as when the editor closes.
            builder.reset();
            more->SetToggleState(true);
            view.DeleteAllSmartChildren();
        }
    }
}
