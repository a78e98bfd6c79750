// The timed moves of a GUI document: the component animator and the animated layout (moves
// over a duration, reversal, pending sizes, refused hides applied at the end), the knob mover's
// copies, and the multi-step animator's eased steps, disable and position parameters and
// signals. Time comes from a fake clock and ticks are driven directly; the timers' own periods
// and whether they run are checked.
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "DialogTestSupport.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/actions/AnimatedLayout.h"
#include "vezivarozedora/src/actions/ComponentAnimator.h"
#include "vezivarozedora/src/actions/FakeSlider.h"
#include "vezivarozedora/src/actions/KnobMover.h"
#include "vezivarozedora/src/actions/Layout.h"
#include "vezivarozedora/src/actions/MultipleStepComponentAnimator.h"
#include "vezivarozedora/src/widgets/Slider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::BuiltWidgets;

namespace
{
bool Build(BuiltWidgets& w, const std::string& components, const std::string& actions,
           const std::string& constants = "")
{
    w.mTree.Write("Test_gui.xml", "<rootnode>" + constants + "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                      "</components><actions>" + actions + "</actions></rootnode>");
    return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
}

std::string BuildError(BuiltWidgets& w, const std::string& components, const std::string& actions)
{
    if (Build(w, components, actions))
        return "built";
    return SolvaneTest::AfterDocumentName(w.mBuilder.GetErrorText());
}

std::string Box(const std::string& title, int x, int y, int w, int h, const std::string& extra = "")
{
    return "<smartcomponent title=\"" + title + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"" + extra + "/>";
}

std::string Panel(int w, int h, const std::string& children)
{
    return "<smartcomponent title=\"L\" x=\"0\" y=\"0\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) +
           "\">" + children + "</smartcomponent>";
}

// A steady clock the test moves by hand, in milliseconds.
struct FakeClock
{
    int64_t mNow = 5'000'000'000;
    AnimationClock Get()
    {
        return [this] { return mNow; };
    }
    void Advance(int ms) { mNow += static_cast<int64_t>(ms) * 1'000'000; }
};

template <SignalType K, typename... Args>
void Fire(Slots& target, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(target.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

int X(BuiltWidgets& w, const char* name)
{
    return w.Get<SmartComponent>(name)->getX();
}

int Y(BuiltWidgets& w, const char* name)
{
    return w.Get<SmartComponent>(name)->getY();
}
}

// ---------------------------------------------------------------------------------------------
// Component animator

namespace
{
struct AnimatorDocument
{
    // An animator over L's items, 500 ms unless the entries say otherwise.
    bool Build(const std::string& items, const std::string& animator, const std::string& constants = "")
    {
        if (!::Build(mWidgets, Panel(300, 100, items), animator, constants))
            return false;
        mAnimator = dynamic_cast<ComponentAnimator*>(mWidgets.mBuilder.GetAction("anim"));
        if (mAnimator != nullptr)
            mAnimator->SetClock(mClock.Get());
        return mAnimator != nullptr;
    }
    void Tick(int ms)
    {
        mClock.Advance(ms);
        mAnimator->timerCallback();
    }
    BuiltWidgets mWidgets;
    FakeClock mClock;
    ComponentAnimator* mAnimator = nullptr;
};
}

TEST(ComponentAnimator, AnimateStacksTheItemsOverTheDuration)
{
    AnimatorDocument d;
    ASSERT_TRUE(d.Build(Box("a", 100, 0, 40, 20) + Box("b", 150, 0, 60, 20) + Box("c", 220, 0, 50, 20),
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                        R"(<smartcomponent title="a"/><smartcomponent title="b"/><smartcomponent title="c"/>)"
                        R"(</component-animator>)"))
        << d.mWidgets.mBuilder.GetErrorText();
    BuiltWidgets& w = d.mWidgets;
    EXPECT_FALSE(d.mAnimator->isTimerRunning()) << "nothing moves before animate";
    EXPECT_EQ(X(w, "a"), 100) << "no relayout by itself";
    Fire<e_void_void>(*d.mAnimator, "animate");
    EXPECT_TRUE(d.mAnimator->isTimerRunning());
    EXPECT_EQ(d.mAnimator->getTimerInterval(), 1);
    EXPECT_EQ(d.mAnimator->GetMoves().GetMoves().size(), 3u);
    // Every reference x is 0: none of them is "toolbarfile".
    for (const char* n : {"a", "b", "c"})
    {
        std::array<double, 4> relative{};
        std::array<double, 4> reference{};
        ASSERT_TRUE(w.Get<SmartComponent>("L")->GetChildGeometry(w.Get<SmartComponent>(n), relative, reference));
        EXPECT_EQ(reference[0], 0.0) << n;
    }
    d.Tick(0);
    EXPECT_EQ(X(w, "a"), 100) << "the first tick only starts the clock";
    d.Tick(250);
    EXPECT_EQ(X(w, "a"), 50);
    EXPECT_EQ(X(w, "b"), 95);
    EXPECT_EQ(X(w, "c"), 160);
    d.Tick(250);
    EXPECT_TRUE(d.mAnimator->isTimerRunning()) << "500 ms is not beyond the duration yet";
    d.Tick(1);
    EXPECT_EQ(X(w, "a"), 0);
    EXPECT_EQ(X(w, "b"), 40);
    EXPECT_EQ(X(w, "c"), 100);
    EXPECT_FALSE(d.mAnimator->isTimerRunning()) << "stopped when nothing moves";
    EXPECT_TRUE(d.mAnimator->GetMoves().IsEmpty());
    // Nothing left to do: animate adds no move.
    Fire<e_void_void>(*d.mAnimator, "animate");
    EXPECT_TRUE(d.mAnimator->GetMoves().IsEmpty());
}

TEST(ComponentAnimator, InitialAndFinalPositionsWithinTenPixels)
{
    struct Case
    {
        int startX;
        std::vector<int> firstRun;  // x at the first tick, halfway, at the end
        std::vector<int> secondRun; // the same for the next animate
    };
    const Case cases[] = {
        {5, {0, 50, 100}, {100, 50, 0}},
        {10, {0, 50, 100}, {100, 50, 0}},
        // Outside 0 +- 10: from the final position back to the initial one.
        {11, {100, 50, 0}, {0, 50, 100}},
        {50, {100, 50, 0}, {0, 50, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startX);
        AnimatorDocument d;
        ASSERT_TRUE(d.Build("<smartcomponent title=\"a\" x=\"" + std::to_string(c.startX) +
                                "\" y=\"0\" w=\"20\" h=\"20\"/>",
                            R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                            R"(<smartcomponent title="a" time-ms="500" nb-step="10" initial-pos-x="0" )"
                            R"(final-pos-x="200/600"/></component-animator>)"))
            << d.mWidgets.mBuilder.GetErrorText();
        for (const auto* run : {&c.firstRun, &c.secondRun})
        {
            Fire<e_void_void>(*d.mAnimator, "animate");
            d.Tick(0);
            EXPECT_EQ(X(d.mWidgets, "a"), (*run)[0]);
            d.Tick(250);
            EXPECT_EQ(X(d.mWidgets, "a"), (*run)[1]);
            d.Tick(251);
            EXPECT_EQ(X(d.mWidgets, "a"), (*run)[2]);
            EXPECT_FALSE(d.mAnimator->isTimerRunning());
        }
    }
}

TEST(ComponentAnimator, AnimateMidMoveTurnsBackInTheTimeSpent)
{
    AnimatorDocument d;
    ASSERT_TRUE(d.Build(Box("a", 100, 0, 40, 20),
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                        R"(<smartcomponent title="a"/></component-animator>)"));
    Fire<e_void_void>(*d.mAnimator, "animate");
    d.Tick(0);
    d.Tick(200);
    EXPECT_EQ(X(d.mWidgets, "a"), 60);
    Fire<e_void_void>(*d.mAnimator, "animate");
    EXPECT_EQ(d.mAnimator->GetMoves().GetMoves().size(), 1u) << "turned, not added";
    d.Tick(0);
    EXPECT_EQ(X(d.mWidgets, "a"), 60) << "from where it was";
    d.Tick(100);
    EXPECT_EQ(X(d.mWidgets, "a"), 80);
    d.Tick(100);
    EXPECT_EQ(X(d.mWidgets, "a"), 100) << "back after the 200 ms it had spent";
    d.Tick(1);
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
}

TEST(ComponentAnimator, SixteenMillisecondTicksEndAtTheFirstElapsedBeyondTheDuration)
{
    AnimatorDocument d;
    ASSERT_TRUE(d.Build(Box("a", 400, 0, 20, 20),
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                        R"(<smartcomponent title="a"/></component-animator>)"));
    Fire<e_void_void>(*d.mAnimator, "animate");
    d.Tick(0);
    int ticks = 0;
    std::vector<int> last;
    while (d.mAnimator->isTimerRunning() && ticks < 100)
    {
        d.Tick(16);
        ++ticks;
        last.push_back(X(d.mWidgets, "a"));
    }
    EXPECT_EQ(ticks, 32) << "512 ms is the first elapsed above 500";
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 2], 3) << "trunc(400 - 400 x 496 / 500)";
    EXPECT_EQ(last.back(), 0) << "held at the target, not beyond";
}

TEST(ComponentAnimator, ASmallerLayoutSizeWaitsForTheFirstMoveToEnd)
{
    AnimatorDocument d;
    ASSERT_TRUE(d.Build(Box("a", 100, 0, 40, 20) + Box("b", 200, 0, 40, 20),
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                        R"(<smartcomponent title="a"/><smartcomponent title="b"/></component-animator>)"));
    auto* panel = d.mWidgets.Get<SmartComponent>("L");
    Fire<e_void_void>(*d.mAnimator, "animate");
    d.Tick(0);
    d.mAnimator->SetLayoutSize(120, 100);
    EXPECT_EQ(panel->getWidth(), 300) << "kept back while items move";
    d.mAnimator->SetLayoutSize(350, 100);
    EXPECT_EQ(panel->getWidth(), 350) << "a larger size at once";
    d.Tick(300);
    EXPECT_EQ(panel->getWidth(), 350);
    d.Tick(201);
    EXPECT_EQ(panel->getWidth(), 120) << "the smaller size when the first move ends";
    EXPECT_FALSE(d.mAnimator->GetMoves().HasPendingSize());
}

TEST(ComponentAnimator, ADurationOfNothingPlacesAtOnce)
{
    for (const char* time : {"0", "-20", "soon"})
    {
        SCOPED_TRACE(time);
        AnimatorDocument d;
        ASSERT_TRUE(d.Build(Box("a", 100, 0, 40, 20),
                            std::string(R"(<component-animator title="anim" component="L" horizontal="1" )") +
                                R"(fixed-width="1"><smartcomponent title="a" nb-step="4" initial-pos-x="0" final-pos-x="0.5" )"
                                R"(time-ms=")" + time + R"("/></component-animator>)"));
        // From the final position (150) to the initial one, with no time to move in.
        Fire<e_void_void>(*d.mAnimator, "animate");
        EXPECT_EQ(X(d.mWidgets, "a"), 0);
        EXPECT_FALSE(d.mAnimator->isTimerRunning());
        EXPECT_TRUE(d.mAnimator->GetMoves().IsEmpty());
    }
}

TEST(ComponentAnimator, EntriesNeedTitleTimeAndStepsAsWritten)
{
    AnimatorDocument d;
    ASSERT_TRUE(d.Build(Box("a", 100, 0, 40, 20) + Box("b", 200, 0, 40, 20),
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1">)"
                        R"(<smartcomponent title="a" time-ms="300"/>)"
                        R"(<smartcomponent title="NAME_B" time-ms="100" nb-step="2" final-pos-x="0.5"/>)"
                        R"(</component-animator>)",
                        R"(<constants><string name="NAME_B" value="b"/></constants>)"))
        << d.mWidgets.mBuilder.GetErrorText();
    EXPECT_TRUE(d.mAnimator->GetPositions().empty());
    EXPECT_EQ(d.mAnimator->GetItems().size(), 2u) << "the constant still finds the item";
    Fire<e_void_void>(*d.mAnimator, "animate");
    EXPECT_EQ(d.mAnimator->GetMoves().GetMoves().size(), 2u) << "both items move, 500 ms each";
    d.Tick(0);
    d.Tick(500);
    EXPECT_TRUE(d.mAnimator->isTimerRunning());

    BuiltWidgets w;
    EXPECT_EQ(BuildError(w, Panel(300, 100, Box("a", 0, 0, 10, 10)),
                         R"(<component-animator title="anim" component="L"><label title="a"/></component-animator>)"),
              "[LAYOUT] Unknown node label");
}

TEST(ComponentAnimator, AHideRefusedForATabbedGroupHappensWhenTheMovesEnd)
{
    AnimatorDocument d;
    const std::string buttons = "<button title=\"b0\" x=\"300\" y=\"200\" w=\"20\" h=\"20\"/>"
                                "<button title=\"b1\" x=\"330\" y=\"200\" w=\"20\" h=\"20\"/>"
                                "<smartcomponent title=\"other\" x=\"0\" y=\"200\" w=\"20\" h=\"20\"/>";
    ASSERT_TRUE(::Build(d.mWidgets, buttons + Panel(300, 100, Box("a", 100, 0, 40, 20) + Box("b", 200, 0, 40, 20)),
                        R"(<tabbed_group title="tg"><controller control="b0" component="b"/>)"
                        R"(<controller control="b1" component="other"/></tabbed_group>)"
                        R"(<component-animator title="anim" component="L" horizontal="1" fixed-width="1" )"
                        R"(tabbed-group="tg"><smartcomponent title="a"/><smartcomponent title="b"/>)"
                        R"(</component-animator>)"))
        << d.mWidgets.mBuilder.GetErrorText();
    d.mAnimator = dynamic_cast<ComponentAnimator*>(d.mWidgets.mBuilder.GetAction("anim"));
    d.mAnimator->SetClock(d.mClock.Get());
    auto* b = d.mWidgets.Get<SmartComponent>("b");
    ASSERT_TRUE(b->isVisible());
    Fire<e_void_int>(*dynamic_cast<Slots*>(d.mWidgets.mBuilder.GetAction("tg")), "SetActive", 1);
    EXPECT_FALSE(b->GetWantedVisibility());
    EXPECT_TRUE(b->isVisible()) << "refused while a tabbed group is linked";
    Fire<e_void_void>(*d.mAnimator, "animate");
    d.Tick(0);
    d.Tick(400);
    EXPECT_TRUE(b->isVisible());
    d.Tick(101);
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    EXPECT_FALSE(b->isVisible()) << "applied at the end";
}

// ---------------------------------------------------------------------------------------------
// Fake slider

TEST(FakeSlider, PaintsTheStripFrameOfItsOwnValue)
{
    BuiltWidgets w;
    const auto colour = [](int k) { return juce::Colour::fromRGB(static_cast<uint8_t>(k * 3), 40, 200); };
    for (int k = 1; k <= 64; ++k)
        w.mTree.WriteImage("knob_64" + std::to_string(k) + ".png", 8, 8, colour(k));
    w.mBuilder.mParamNames = {{"Knob", 3}};
    w.mGenerator.mParams[3] = SolvaneTest::FakeParam(0.2f, 0);
    ASSERT_TRUE(Build(w, "<knob title=\"k\" x=\"10\" y=\"10\" w=\"40\" h=\"40\" param=\"Knob\" image=\"" +
                             w.mTree.Root() + "knob_64.png\"/>",
                      ""))
        << w.mBuilder.GetErrorText();
    auto* slider = w.Get<Slider>("k");
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->GetSettings().mImageNb, 64);
    FakeSlider fake("Fake k", slider);
    fake.MatchBounds();
    EXPECT_EQ(fake.getBounds(), slider->getBounds());
    const struct
    {
        float value;
        int frame;
    } cases[] = {{0.5f, 33}, {1.0f, 64}, {0.0f, 1}, {0.999f, 64}, {-0.5f, 1}};
    for (const auto& c : cases)
    {
        fake.mCurrentValue = c.value;
        EXPECT_EQ(FakeSlider::FrameFor(c.value, 64), c.frame) << c.value;
        const juce::Image image = fake.createComponentSnapshot(fake.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), colour(c.frame).getARGB()) << c.value;
    }
    EXPECT_EQ(FakeSlider::FrameFor(0.3f, 0), 1);
}

// ---------------------------------------------------------------------------------------------
// Animated layout

namespace
{
struct AnimatedDocument
{
    bool Build(const std::string& extraWidgets, const std::string& extraActions, const std::string& layoutAttributes)
    {
        static const char* const kColours[] = {"0xFF3070C0", "0xFF40A060", "0xFFC05030"};
        std::string items;
        for (int i = 0; i < 3; ++i)
            items += "<label title=\"i" + std::to_string(i) + "\" x=\"0\" y=\"" + std::to_string(100 * i) +
                     "\" w=\"200\" h=\"100\" bg-color=\"" + kColours[i] + "\" text=\"Item " + std::to_string(i) +
                     "\" text-color=\"0xFFFFFFFF\"/>";
        if (!::Build(mWidgets, extraWidgets + Panel(200, 300, items),
                     extraActions + "<animated-layout title=\"al\" component=\"L\"" + layoutAttributes +
                         "><smartcomponent title=\"i0\"/><smartcomponent title=\"i1\"/><smartcomponent title=\"i2\" "
                         "time-ms=\"" + mDuration + "\" nb-step=\"8\"/></animated-layout>"))
            return false;
        mLayout = dynamic_cast<AnimatedLayout*>(mWidgets.mBuilder.GetAction("al"));
        if (mLayout != nullptr)
            mLayout->SetClock(mClock.Get());
        return mLayout != nullptr;
    }
    void Tick(int ms)
    {
        mClock.Advance(ms);
        mLayout->timerCallback();
    }
    BuiltWidgets mWidgets;
    FakeClock mClock;
    AnimatedLayout* mLayout = nullptr;
    std::string mDuration = "400";
};
}

TEST(AnimatedLayout, HidingTheMiddleItemGlidesTheThirdUp)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    AnimatedDocument d;
    ASSERT_TRUE(d.Build("", "", "")) << d.mWidgets.mBuilder.GetErrorText();
    BuiltWidgets& w = d.mWidgets;
    w.ShowWindow();
    EXPECT_EQ(Y(w, "i2"), 200) << "the first layout places at once";
    EXPECT_FALSE(d.mLayout->isTimerRunning());
    auto* panel = w.Get<SmartComponent>("L");
    w.Get<SmartComponent>("i1")->setVisible(false);
    EXPECT_FALSE(w.Get<SmartComponent>("i1")->isVisible()) << "hidden at once";
    EXPECT_TRUE(d.mLayout->isTimerRunning());
    EXPECT_EQ(d.mLayout->getTimerInterval(), 1);
    EXPECT_EQ(panel->getHeight(), 300) << "not smaller while moving";
    d.Tick(0);
    d.Tick(200);
    EXPECT_EQ(Y(w, "i2"), 150) << "halfway through the 400 ms";
    SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds()), "AnimatedLayoutMidMove.png");
    d.Tick(201);
    EXPECT_EQ(Y(w, "i2"), 100);
    EXPECT_EQ(panel->getHeight(), 200) << "the smaller size once the move ended";
    EXPECT_FALSE(d.mLayout->isTimerRunning());
    SolvaneTest::SaveSnapshot(w.mRoot.createComponentSnapshot(w.mRoot.getLocalBounds()), "AnimatedLayoutEnd.png");
    // Shown again, it takes its room back: the third glides down.
    w.Get<SmartComponent>("i1")->setVisible(true);
    d.Tick(0);
    d.Tick(401);
    EXPECT_EQ(Y(w, "i2"), 200);
    EXPECT_EQ(panel->getHeight(), 300);
}

TEST(AnimatedLayout, WithATabbedGroupTheHideWaitsForTheSlide)
{
    AnimatedDocument d;
    ASSERT_TRUE(d.Build("<button title=\"b0\" x=\"300\" y=\"0\" w=\"20\" h=\"20\"/>"
                        "<button title=\"b1\" x=\"330\" y=\"0\" w=\"20\" h=\"20\"/>"
                        "<smartcomponent title=\"other\" x=\"300\" y=\"100\" w=\"20\" h=\"20\"/>",
                        "<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"i1\"/>"
                        "<controller control=\"b1\" component=\"other\"/></tabbed_group>",
                        " tabbed-group=\"tg\""))
        << d.mWidgets.mBuilder.GetErrorText();
    BuiltWidgets& w = d.mWidgets;
    auto* middle = w.Get<SmartComponent>("i1");
    EXPECT_EQ(Y(w, "i2"), 200);
    Fire<e_void_int>(*dynamic_cast<Slots*>(w.mBuilder.GetAction("tg")), "SetActive", 1);
    EXPECT_FALSE(middle->GetWantedVisibility());
    EXPECT_TRUE(middle->isVisible()) << "refused: still on screen";
    EXPECT_TRUE(d.mLayout->isTimerRunning()) << "the page change slides the others";
    d.Tick(0);
    d.Tick(200);
    EXPECT_EQ(Y(w, "i2"), 150);
    EXPECT_TRUE(middle->isVisible());
    d.Tick(201);
    EXPECT_EQ(Y(w, "i2"), 100);
    EXPECT_FALSE(middle->isVisible()) << "gone when the moves ended";
}

TEST(AnimatedLayout, WithoutADurationEverythingHappensAtOnce)
{
    for (const char* duration : {"0", "-1", "later"})
    {
        SCOPED_TRACE(duration);
        AnimatedDocument d;
        d.mDuration = duration;
        ASSERT_TRUE(d.Build("<button title=\"b0\" x=\"300\" y=\"0\" w=\"20\" h=\"20\"/>"
                            "<button title=\"b1\" x=\"330\" y=\"0\" w=\"20\" h=\"20\"/>"
                            "<smartcomponent title=\"other\" x=\"300\" y=\"100\" w=\"20\" h=\"20\"/>",
                            "<tabbed_group title=\"tg\"><controller control=\"b0\" component=\"i1\"/>"
                            "<controller control=\"b1\" component=\"other\"/></tabbed_group>",
                            " tabbed-group=\"tg\""))
            << d.mWidgets.mBuilder.GetErrorText();
        Fire<e_void_int>(*dynamic_cast<Slots*>(d.mWidgets.mBuilder.GetAction("tg")), "SetActive", 1);
        EXPECT_FALSE(d.mWidgets.Get<SmartComponent>("i1")->isVisible()) << "no move would end to hide it later";
        EXPECT_EQ(Y(d.mWidgets, "i2"), 100);
        EXPECT_EQ(d.mWidgets.Get<SmartComponent>("L")->getHeight(), 200) << "nor to apply a smaller size";
        EXPECT_FALSE(d.mLayout->isTimerRunning());
    }
}

TEST(AnimatedLayout, AMoveAfterTheDeletionOfItsItemTouchesNothing)
{
    AnimatedDocument d;
    ASSERT_TRUE(d.Build("", "", ""));
    d.mWidgets.Get<SmartComponent>("i1")->setVisible(false);
    ASSERT_TRUE(d.mLayout->isTimerRunning());
    d.mWidgets.mRoot.DeleteAllSmartChildren();
    EXPECT_FALSE(d.mLayout->isTimerRunning());
    d.Tick(100);
    Fire<e_void_void>(*d.mLayout, "resizelayout");
    EXPECT_TRUE(d.mLayout->GetItems().empty());
}

// ---------------------------------------------------------------------------------------------
// The timed layouts' log of each item they add

namespace
{
// The messages of the "gui" error lines since `from` that report a layout's growth, with the
// source position's line number left out: "File.cpp [ function ] text".
std::vector<std::string> GrowthMessages(SolvaneTest::LogCapture& log, std::size_t from)
{
    std::vector<std::string> messages;
    const std::vector<std::string> lines = log.Lines();
    for (std::size_t i = from; i < lines.size(); ++i)
    {
        // "[LOG] ms | thread | channel | level | message"
        std::size_t at = 0;
        std::vector<std::string> fields;
        for (int field = 0; field < 4; ++field)
        {
            const std::size_t next = lines[i].find(" | ", at);
            if (next == std::string::npos)
                break;
            fields.push_back(lines[i].substr(at, next - at));
            at = next + 3;
        }
        if (fields.size() != 4 || fields[2].find("gui ") != 0 || fields[3].find("error ") != 0)
            continue;
        std::string message = lines[i].substr(at);
        if (message.find(" of layout ") == std::string::npos)
            continue;
        const std::size_t colon = message.find(':');
        const std::size_t bracket = message.find(" [ ");
        if (colon != std::string::npos && bracket != std::string::npos && colon < bracket)
            message.erase(colon, bracket - colon);
        messages.push_back(message);
    }
    return messages;
}
}

TEST(TimedLayouts, EachItemAddedIsLoggedWithTheNewTotalUnderTheCallersName)
{
    struct Case
    {
        const char* mWhat;
        std::function<bool(SolvaneTest::LogCapture&, std::size_t&)> mRun; // false when the build fails
        std::vector<std::string> mMessages;
    };
    const std::string animated = "AnimatedLayout.cpp [ Velmora::VeziVarozedOra::AnimatedLayout::ResizeLayout ] ";
    const std::string animator = "ComponentAnimator.cpp [ Velmora::VeziVarozedOra::ComponentAnimator::AnimateLayout ] ";
    const auto layout = [](const std::string& attributes) {
        return [attributes](SolvaneTest::LogCapture& log, std::size_t& from) {
            AnimatedDocument d;
            if (!d.Build("", "", attributes))
                return false;
            from = log.Lines().size();
            Fire<e_void_void>(*d.mLayout, "resizelayout");
            return true;
        };
    };
    const auto animate = [](const std::string& items, const std::string& attributes) {
        return [items, attributes](SolvaneTest::LogCapture& log, std::size_t& from) {
            AnimatorDocument d;
            if (!d.Build(items, "<component-animator title=\"anim\" component=\"L\"" + attributes +
                                    "><smartcomponent title=\"a\"/><smartcomponent title=\"b\"/>"
                                    "<smartcomponent title=\"c\"/></component-animator>"))
                return false;
            from = log.Lines().size();
            Fire<e_void_void>(*d.mAnimator, "animate");
            return true;
        };
    };
    const Case cases[] = {
        {"animated layout, vertical", layout(""),
         {animated + "update height of layout 100 by adding component i0\n",
          animated + "update height of layout 200 by adding component i1\n",
          animated + "update height of layout 300 by adding component i2\n"}},
        {"animated layout, horizontal", layout(" horizontal=\"1\""),
         {animated + "update width of layout 200 by adding component i0\n",
          animated + "update width of layout 400 by adding component i1\n",
          animated + "update width of layout 600 by adding component i2\n"}},
        {"component animator, horizontal",
         animate(Box("a", 100, 0, 40, 20) + Box("b", 150, 0, 60, 20) + Box("c", 220, 0, 50, 20),
                 " horizontal=\"1\" fixed-width=\"1\""),
         {animator + "update width of layout 40 by adding component a\n",
          animator + "update width of layout 100 by adding component b\n",
          animator + "update width of layout 150 by adding component c\n"}},
        {"component animator, vertical, a hidden item adds nothing",
         animate(Box("a", 0, 10, 40, 20) + Box("b", 0, 40, 40, 30, " hide=\"1\"") + Box("c", 0, 80, 40, 25), " fixed-height=\"1\""),
         {animator + "update height of layout 20 by adding component a\n",
          animator + "update height of layout 45 by adding component c\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SolvaneTest::LogCapture log{"LogInRelease 1\ngui error\n"};
        std::size_t from = 0;
        ASSERT_TRUE(c.mRun(log, from));
        EXPECT_EQ(GrowthMessages(log, from), c.mMessages);
    }
}

// ---------------------------------------------------------------------------------------------
// Multi-step animator

namespace
{
// Root R 400 x 200 holding m; the animator "ms" with two steps for m.
const char* kTwoSteps =
    R"(<smartcomponent title="m"><step time-ms="200" initial-pos-x="0" initial-pos-y="0" initial-width="0.25" )"
    R"(initial-height="0.5" final-pos-x="0.5" final-pos-y="0" final-width="0.25" final-height="0.5"/>)"
    R"(<step time-ms="100" initial-pos-x="0.5" initial-pos-y="0" initial-width="0.25" initial-height="0.5" )"
    R"(final-pos-x="0.5" final-pos-y="0.5" final-width="0.25" final-height="0.5"/></smartcomponent>)";

struct StepsDocument
{
    bool Build(const std::string& attributes, const std::string& children = kTwoSteps)
    {
        const std::string widgets = "<smartcomponent title=\"R\" x=\"0\" y=\"0\" w=\"400\" h=\"200\">"
                                    "<label title=\"m\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" bg-color=\"0xFFC05030\" "
                                    "text=\"m\" text-color=\"0xFFFFFFFF\"/></smartcomponent>";
        if (!::Build(mWidgets, widgets,
                     "<ms-component-animator title=\"ms\" component=\"R\"" + attributes + ">" + children +
                         "</ms-component-animator>"))
            return false;
        mAnimator = dynamic_cast<MultipleStepComponentAnimator*>(mWidgets.mBuilder.GetAction("ms"));
        if (mAnimator == nullptr)
            return false;
        mAnimator->SetClock(mClock.Get());
        for (const char* name : {"mscompanim_isrunning", "mscompanim_direction"})
        {
            SignalSlotRecord record;
            EXPECT_TRUE(mAnimator->GetSignal(name, record)) << name;
            const std::string n = name;
            mConnections.emplace_back(boost::any_cast<SignalOf<e_void_int>*>(record.mHandle)->connect(0,
                [this, n](int v) { mEvents.push_back((n == "mscompanim_isrunning" ? "running " : "direction ") +
                                                     std::to_string(v)); }));
        }
        SignalSlotRecord ended;
        EXPECT_TRUE(mAnimator->GetSignal("mscompanim_ended", ended));
        mConnections.emplace_back(
            boost::any_cast<SignalOf<e_void_void>*>(ended.mHandle)->connect(0, [this] { mEvents.push_back("ended"); }));
        return true;
    }
    void Tick(int ms)
    {
        mClock.Advance(ms);
        mAnimator->timerCallback();
    }
    juce::Rectangle<int> Bounds() { return mWidgets.Get<SmartComponent>("m")->getBounds(); }
    // The events since the last call, "running 1" repeats folded into one.
    std::vector<std::string> Events()
    {
        std::vector<std::string> folded;
        for (const std::string& e : mEvents)
            if (folded.empty() || folded.back() != e)
                folded.push_back(e);
        mEvents.clear();
        return folded;
    }
    BuiltWidgets mWidgets;
    FakeClock mClock;
    MultipleStepComponentAnimator* mAnimator = nullptr;
    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};
}

TEST(MultipleStepAnimator, TwoStepsForwardAndBackward)
{
    StepsDocument d;
    ASSERT_TRUE(d.Build("")) << d.mWidgets.mBuilder.GetErrorText();
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    Fire<e_void_void>(*d.mAnimator, "animateVoid");
    EXPECT_EQ(d.mAnimator->getTimerInterval(), 40);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_TRUE(d.mWidgets.Get<SmartComponent>("m")->IsBuffered()) << "drawn as a picture while it moves";
    d.Tick(100);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(100, 0, 100, 100));
    d.Tick(100);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 0, 100, 100));
    d.Tick(40);
    d.Tick(0);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 0, 100, 100)) << "the second step starts";
    d.Tick(50);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 50, 100, 100));
    d.Tick(51);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 100, 100, 100));
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    EXPECT_FALSE(d.mWidgets.Get<SmartComponent>("m")->IsBuffered());
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 1", "running 1", "running 0", "ended"}));

    // Backward: the same path from its end.
    Fire<e_void_int>(*d.mAnimator, "animate", 0);
    d.Tick(50);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 50, 100, 100));
    d.Tick(51);
    d.Tick(0);
    d.Tick(100);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(100, 0, 100, 100));
    d.Tick(101);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 0", "running 1", "running 0", "ended"}))
        << "ended once";
}

TEST(MultipleStepAnimator, ReversedMidStepAndDirectionsOutOfRange)
{
    StepsDocument d;
    ASSERT_TRUE(d.Build(""));
    Fire<e_void_int>(*d.mAnimator, "animate", 5);
    d.Tick(100);
    EXPECT_EQ(d.Bounds().getX(), 100) << "5 acts as 1";
    Fire<e_void_int>(*d.mAnimator, "animate", 0);
    EXPECT_EQ(d.Bounds().getX(), 100) << "turned where it was";
    d.Tick(100);
    EXPECT_EQ(d.Bounds().getX(), 0) << "back at the step's start after the 100 ms it had spent";
    d.Tick(1);
    EXPECT_FALSE(d.mAnimator->isTimerRunning()) << "no earlier step: the run ends";
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 1", "running 1", "direction 0", "running 1",
                                                    "running 0", "ended"}));
    // Below 0 counts as backward: the path from its end.
    Fire<e_void_int>(*d.mAnimator, "animate", -3);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 100, 100, 100));
    EXPECT_TRUE(d.mAnimator->isTimerRunning());
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 0", "running 1"}));

    StepsDocument oneWay;
    ASSERT_TRUE(oneWay.Build(" is-one-way=\"1\""));
    Fire<e_void_int>(*oneWay.mAnimator, "animate", 0);
    EXPECT_EQ(oneWay.Events(), (std::vector<std::string>{"direction 0"})) << "no run, the direction still told";
    EXPECT_FALSE(oneWay.mAnimator->isTimerRunning());
}

TEST(MultipleStepAnimator, TheDisableParameterPlacesAtOnce)
{
    StepsDocument d;
    d.mWidgets.mBuilder.mParamNames = {{"Dis", 7}};
    d.mWidgets.mGenerator.mParams[7] = SolvaneTest::FakeParam(1.0f, 2, 0.0, "Dis");
    ASSERT_TRUE(d.Build(" param=\"Dis\"")) << d.mWidgets.mBuilder.GetErrorText();
    EXPECT_EQ(d.mAnimator->GetDisableParam(), 7);
    EXPECT_TRUE(d.mAnimator->IsDisabled()) << "read when loaded";
    Fire<e_void_void>(*d.mAnimator, "animateVoid");
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(200, 100, 100, 100)) << "the last step's end at once";
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 1", "running 0", "ended"}));
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    Fire<e_void_int>(*d.mAnimator, "animate", 0);
    EXPECT_EQ(d.Bounds(), juce::Rectangle<int>(0, 0, 100, 100)) << "the first step's start";

    // Enabled again, a run goes; disabled mid-run, it stops at the next tick where it is.
    d.mWidgets.mGenerator.mParams[7].mValue = 0.0f;
    d.mAnimator->UpdateViewFromModel(7);
    d.Events();
    Fire<e_void_void>(*d.mAnimator, "animateVoid");
    d.Tick(100);
    d.mWidgets.mGenerator.mParams[7].mValue = 1.0f;
    d.mAnimator->UpdateViewFromModel(7);
    d.Tick(40);
    EXPECT_EQ(d.Bounds().getX(), 100);
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 1", "running 1", "running 0", "ended"}));
}

TEST(MultipleStepAnimator, ThePositionParameterPlacesWithoutAnimationWhenLoaded)
{
    struct Case
    {
        float position;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {{0.7f, {200, 100, 100, 100}}, {0.2f, {200, 0, 100, 100}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        StepsDocument d;
        d.mWidgets.mBuilder.mParamNames = {{"AnimDisable", 7}, {"AnimPosition", 8}, {"Other", 9}};
        d.mWidgets.mGenerator.mParams[7] = SolvaneTest::FakeParam(0.0f, 2, 0.0, "AnimDisable");
        d.mWidgets.mGenerator.mParams[8] = SolvaneTest::FakeParam(c.position, 0, 0.0, "AnimPosition");
        d.mWidgets.mGenerator.mParams[9] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "Other");
        std::string children = kTwoSteps;
        // Starts at step 1's start, (200, 0).
        children.insert(children.find('>'), " init-step=\"1\"");
        ASSERT_TRUE(d.Build("", "<multiple_params param=\"Other\"/><multiple_params param=\"AnimDisable\"/>"
                                "<multiple_params param=\"AnimPosition\"/>" +
                                    children))
            << d.mWidgets.mBuilder.GetErrorText();
        EXPECT_EQ(d.mAnimator->GetDisableParam(), 7);
        EXPECT_EQ(d.mAnimator->GetPositionParam(), 8);
        EXPECT_EQ(d.Bounds(), c.bounds);
        EXPECT_FALSE(d.mAnimator->isTimerRunning());
        EXPECT_FALSE(d.mAnimator->IsDisabled());
    }
    // Later the position parameter runs the animation in its direction.
    StepsDocument d;
    d.mWidgets.mBuilder.mParamNames = {{"AnimPosition", 8}};
    d.mWidgets.mGenerator.mParams[8] = SolvaneTest::FakeParam(0.0f, 0, 0.0, "AnimPosition");
    ASSERT_TRUE(d.Build("", std::string("<multiple_params param=\"AnimPosition\"/>") + kTwoSteps));
    d.mWidgets.mGenerator.mParams[8].mValue = 0.9f;
    d.mAnimator->UpdateViewFromModel(8);
    EXPECT_TRUE(d.mAnimator->isTimerRunning());
    EXPECT_EQ(d.Events(), (std::vector<std::string>{"direction 1", "running 1"}));
}

TEST(MultipleStepAnimator, BuildErrors)
{
    const std::string widgets = "<smartcomponent title=\"R\" x=\"0\" y=\"0\" w=\"400\" h=\"200\">"
                                "<smartcomponent title=\"m\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></smartcomponent>";
    struct Case
    {
        const char* action;
        const char* error;
    };
    const Case cases[] = {
        {R"(<ms-component-animator title="ms" component="Q"/>)", "The Animator root component Q has not been found."},
        {R"(<ms-component-animator title="ms"><smartcomponent title="z"/></ms-component-animator>)",
         "[MultipleStepComponentAnimator] Unknown component z"},
        {R"(<ms-component-animator title="ms"><smartcomponent/></ms-component-animator>)",
         "Attribute (title) required not defined"},
        {R"(<ms-component-animator title="ms"><smartcomponent title="m"><step time-ms="1" final-pos-x="0.5x"/>)"
         R"(</smartcomponent></ms-component-animator>)",
         "Unknown character in expression 0.5x"},
        {R"(<ms-component-animator title="ms"><smartcomponent title="m"><step time-ms="1" to-front="2"/>)"
         R"(</smartcomponent></ms-component-animator>)",
         "Invalid argument for attribute to-front in node step: required 0 or 1 instead of : 2"},
        {R"(<ms-component-animator title="ms"><smartcomponent title="m"><step draw-as-image="x"/>)"
         R"(</smartcomponent></ms-component-animator>)",
         "built"},
    };
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        EXPECT_EQ(BuildError(w, widgets, c.action), c.error) << c.action;
    }
}

TEST(MultipleStepAnimator, AComponentDeletedBeforeItIsDropped)
{
    StepsDocument d;
    ASSERT_TRUE(d.Build(""));
    Fire<e_void_void>(*d.mAnimator, "animateVoid");
    auto* root = d.mWidgets.Get<SmartComponent>("R");
    delete root->DetachChild("m");
    EXPECT_TRUE(d.mAnimator->GetSteps().empty());
    d.Tick(100);
    EXPECT_FALSE(d.mAnimator->isTimerRunning());
    Fire<e_void_void>(*d.mAnimator, "animateVoid");
}

// ---------------------------------------------------------------------------------------------
// Knob mover

namespace
{
struct MoverDocument
{
    bool Build(const std::string& attributes, const std::string& children = "<knob title=\"k\"/>"
                                                                             "<smartcomponent title=\"deco\"/>")
    {
        for (int k = 1; k <= 4; ++k)
            mWidgets.mTree.WriteImage("knob_4" + std::to_string(k) + ".png", 8, 8, juce::Colours::grey);
        mWidgets.mBuilder.mParamNames = {{"Knob", 3}};
        mWidgets.mGenerator.mParams[3] = SolvaneTest::FakeParam(0.8f, 0);
        const std::string widgets =
            "<knob title=\"k\" x=\"10\" y=\"10\" w=\"40\" h=\"40\" param=\"Knob\" image=\"" + mWidgets.mTree.Root() +
            "knob_4.png\"/><smartcomponent title=\"deco\" x=\"60\" y=\"10\" w=\"40\" h=\"40\" bg-color=\"0xFF40A060\"/>"
            "<smartcomponent title=\"panel\" x=\"0\" y=\"0\" w=\"200\" h=\"100\"/>";
        if (!::Build(mWidgets, widgets, "<knob-mover title=\"km\" component=\"panel\" " + attributes + ">" +
                                            children + "</knob-mover>"))
            return false;
        mMover = dynamic_cast<KnobMover*>(mWidgets.mBuilder.GetAction("km"));
        if (mMover == nullptr)
            return false;
        for (const char* name : {"AnimationEnded", "AnimationLastStep"})
        {
            SignalSlotRecord record;
            EXPECT_TRUE(mMover->GetSignal(name, record)) << name;
            const std::string n = name;
            mConnections.emplace_back(boost::any_cast<SignalOf<e_void_void>*>(record.mHandle)->connect(0,
                [this, n] { mEvents.push_back(n); }));
        }
        return true;
    }
    BuiltWidgets mWidgets;
    KnobMover* mMover = nullptr;
    std::vector<std::string> mEvents;
    std::vector<boost::signals2::scoped_connection> mConnections;
};
}

TEST(KnobMover, TwoStepsShowTheCopiesOnceAndARestartCountsOn)
{
    MoverDocument d;
    ASSERT_TRUE(d.Build(R"(time-ms="100" nb-step="2" type="show")")) << d.mWidgets.mBuilder.GetErrorText();
    KnobMover& mover = *d.mMover;
    auto* panel = d.mWidgets.Get<SmartComponent>("panel");
    ASSERT_EQ(mover.GetKnobCopies().size(), 1u);
    ASSERT_EQ(mover.GetComponentCopies().size(), 1u);
    FakeSlider& knob = *mover.GetKnobCopies()[0];
    FakeComponent& deco = *mover.GetComponentCopies()[0];
    EXPECT_EQ(knob.GetName(), "Fake k");
    EXPECT_EQ(knob.getParentComponent(), panel);
    EXPECT_FALSE(panel->GetWantedVisibility());
    EXPECT_FALSE(knob.isVisible());
    EXPECT_FALSE(mover.isTimerRunning());

    Fire<e_void_void>(mover, "StartAnimation");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(mover.getTimerInterval(), 50);
    EXPECT_FLOAT_EQ(knob.mCurrentValue, 0.5f) << "from the centre";
    EXPECT_FLOAT_EQ(knob.mTargetValue, 0.8f) << "to the slider's value";
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(10, 10, 40, 40));
    EXPECT_FLOAT_EQ(deco.getAlpha(), 0.0f);
    mover.timerCallback();
    EXPECT_EQ(d.mEvents, (std::vector<std::string>{"AnimationLastStep"})) << "the one moving tick";
    EXPECT_FLOAT_EQ(knob.mCurrentValue, 0.65f);
    mover.timerCallback();
    EXPECT_EQ(d.mEvents, (std::vector<std::string>{"AnimationLastStep", "AnimationEnded"}));
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(knob.isVisible());
    EXPECT_TRUE(deco.isVisible()) << "the component copies go with the panel only";

    // A restart mid-run re-initialises the copies but counts on: the run is one tick shorter.
    d.mEvents.clear();
    Fire<e_void_void>(mover, "StartAnimation");
    mover.timerCallback();
    EXPECT_EQ(mover.GetStepCounter(), 1);
    Fire<e_void_void>(mover, "StartAnimation");
    EXPECT_FLOAT_EQ(knob.mCurrentValue, 0.5f);
    mover.timerCallback();
    EXPECT_EQ(d.mEvents, (std::vector<std::string>{"AnimationLastStep", "AnimationEnded"}));
    EXPECT_EQ(mover.GetStepCounter(), 0);
    // StopAnimation freezes a run.
    Fire<e_void_void>(mover, "StartAnimation");
    Fire<e_void_void>(mover, "StopAnimation");
    EXPECT_FALSE(mover.isTimerRunning());
    EXPECT_TRUE(panel->isVisible());
}

TEST(KnobMover, HideTravelsBackToTheCentreAndFadesOut)
{
    MoverDocument d;
    ASSERT_TRUE(d.Build(R"(time-ms="400" nb-step="4" type="hide")"));
    FakeSlider& knob = *d.mMover->GetKnobCopies()[0];
    FakeComponent& deco = *d.mMover->GetComponentCopies()[0];
    Fire<e_void_void>(*d.mMover, "StartAnimation");
    EXPECT_EQ(d.mMover->getTimerInterval(), 100);
    EXPECT_FLOAT_EQ(knob.mCurrentValue, 0.8f);
    EXPECT_FLOAT_EQ(deco.getAlpha(), 1.0f);
    for (int k = 0; k < 3; ++k)
        d.mMover->timerCallback();
    // Three moving ticks of (0.5 - 0.8) / 4; the alpha 1 - 2/4.
    EXPECT_NEAR(knob.mCurrentValue, 0.575f, 1e-6);
    EXPECT_NEAR(deco.getAlpha(), 0.5f, 1.0f / 255.0f);
    d.mMover->timerCallback();
    EXPECT_FALSE(d.mWidgets.Get<SmartComponent>("panel")->isVisible());
}

TEST(KnobMover, BuildErrors)
{
    struct Case
    {
        std::string attributes;
        std::string children;
        std::string error;
    };
    const std::string knob = "<knob title=\"k\"/>";
    const Case cases[] = {
        {R"(nb-step="2" type="show")", knob, "Attribute (time-ms) required not defined"},
        {R"(time-ms="100" type="show")", knob, "Attribute (nb-step) required not defined"},
        {R"(time-ms="100" nb-step="2")", knob, "Attribute (type) required not defined"},
        {R"(time-ms="100" nb-step="2" type="fade")", knob,
         "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {R"(time-ms="100" nb-step="1" type="show")", knob, "Knob mover: nb-step must be 2 or more (is 1)"},
        {R"(time-ms="100" nb-step="none" type="show")", knob, "Knob mover: nb-step must be 2 or more (is 0)"},
        {R"(time-ms="100" nb-step="2" type="show")", "<knob/>", "Attribute (title) required not defined"},
        {R"(time-ms="100" nb-step="2" type="show")", "<knob title=\"zz\"/>", "The child component zz has not been found."},
        {R"(time-ms="100" nb-step="2" type="show")", "<knob title=\"deco\"/>", "The child component deco is not a slider."},
        {R"(time-ms="100" nb-step="2" type="show")", "<button title=\"k\"/>", "[Fake Animator] Unknown node button"},
    };
    for (const Case& c : cases)
    {
        MoverDocument d;
        std::string error = "built";
        if (!d.Build(c.attributes, c.children))
            error = SolvaneTest::AfterDocumentName(d.mWidgets.mBuilder.GetErrorText());
        EXPECT_EQ(error, c.error) << c.attributes << c.children;
    }
}

TEST(KnobMover, ThePanelDeletedFirstTakesTheCopiesWithIt)
{
    MoverDocument d;
    ASSERT_TRUE(d.Build(R"(time-ms="100" nb-step="3" type="show")"));
    Fire<e_void_void>(*d.mMover, "StartAnimation");
    delete d.mWidgets.mRoot.DetachChild("panel");
    EXPECT_EQ(d.mMover->GetTarget(), nullptr);
    EXPECT_TRUE(d.mMover->GetKnobCopies().empty());
    EXPECT_FALSE(d.mMover->isTimerRunning());
    Fire<e_void_void>(*d.mMover, "StartAnimation");
    d.mMover->timerCallback();
    // The real slider deleted before a copy: the copy paints nothing and matches nothing.
    MoverDocument e;
    ASSERT_TRUE(e.Build(R"(time-ms="100" nb-step="3" type="show")"));
    delete e.mWidgets.mRoot.DetachChild("k");
    Fire<e_void_void>(*e.mMover, "StartAnimation");
    EXPECT_EQ(e.mMover->GetKnobCopies()[0]->GetSlider(), nullptr);
    EXPECT_FLOAT_EQ(e.mMover->GetKnobCopies()[0]->mTargetValue, 0.5f);
    (void)e.mMover->GetKnobCopies()[0]->createComponentSnapshot({0, 0, 40, 40});
}

// ---------------------------------------------------------------------------------------------
// An idle editor

TEST(TimedMoves, AnIdleEditorRunsNoTimer)
{
    MoverDocument d;
    ASSERT_TRUE(d.Build(R"(time-ms="100" nb-step="3" type="show")"));
    EXPECT_FALSE(d.mMover->isTimerRunning());
    AnimatedDocument a;
    ASSERT_TRUE(a.Build("", "", ""));
    EXPECT_FALSE(a.mLayout->isTimerRunning());
    AnimatorDocument c;
    ASSERT_TRUE(c.Build(Box("a", 100, 0, 40, 20),
                        R"(<component-animator title="anim" component="L"><smartcomponent title="a"/>)"
                        R"(</component-animator>)"));
    EXPECT_FALSE(c.mAnimator->isTimerRunning());
    StepsDocument s;
    ASSERT_TRUE(s.Build(""));
    EXPECT_FALSE(s.mAnimator->isTimerRunning());
}

// The fuzz seed's document: every placing and timed action at once over shared components,
// with numbers beyond any range, driven and then torn down while everything still listens.
TEST(TimedMoves, EveryPlacingAndTimedActionInOneDocument)
{
    const std::string components = R"XML(
    <button title="b0" x="300" y="0" w="20" h="20"/>
    <button title="b1" x="330" y="0" w="20" h="20"/>
    <smartcomponent title="L" x="0" y="0" w="200" h="300">
      <label title="i0" x="0" y="0" w="200" h="100" text="a"/>
      <label title="i1" x="0" y="100" w="200" h="100" text="b"/>
      <label title="i2" x="0" y="200" w="200" h="100" text="c"/>
    </smartcomponent>
    <smartcomponent title="P" x="200" y="0" w="200" h="200">
      <smartcomponent title="c" x="10" y="10" w="50" h="20"/>
    </smartcomponent>
    <smartcomponent title="ref" x="100" y="200" w="100" h="50"/>
    <smartcomponent title="moved" x="0" y="0" w="100" h="41"/>
    <smartcomponent title="panel" x="0" y="0" w="100" h="100"/>
  )XML";
    const std::string actions = R"XML(
    <tabbed_group title="tg"><controller control="b0" component="i1"/><controller control="b1" component="c"/></tabbed_group>
    <layout title="lay" component="L" tabbed-group="tg" fixed-height="1">
      <smartcomponent title="i0" fixed-length="1"/><smartcomponent title="i1" min-length="30" max-length="1000000000"/>
      <smartcomponent title="i2" keep-ratio="1"/>
    </layout>
    <animated-layout title="al" component="L" horizontal="1"><smartcomponent title="i0" time-ms="0" nb-step="1"/></animated-layout>
    <component-animator title="ca" component="P"><smartcomponent title="c" time-ms="-5" nb-step="2" initial-pos-x="1000000000*1000000000*1000000000*1000000000*1000000000" final-pos-y="0/0"/></component-animator>
    <positionner title="pos" parent="P">
      <layout name="a"><component name="c" x="PW/2" y="1000000000*1000000000*1000000000*1000000000*1000000000"/></layout>
      <layout name="b"><component name="c" x="0/0" y="-1000000000*1000000000*1000000000*1000000000*1000000000" hide="1"/></layout>
      <layouts><item name="a"/><item name="b"/></layouts>
    </positionner>
    <relative-positionner title="rp" comp="moved"><condition reference_comp="ref" if_comp="c" direction="bottom" offset="-0.5"/>
      <condition reference_comp="ref" direction="left" offset="1e300" adapt_size="1" adapt_visibility="0"/></relative-positionner>
    <ms-component-animator title="ms" component="P" is-one-way="0">
      <smartcomponent title="c" init-step="0"><step time-ms="1e300" easing="BounceEaseOut" final-pos-x="0.5" final-width="1000000000*1000000000*1000000000*1000000000*1000000000" to-front="1"/>
        <step time-ms="-3" draw-as-image="0"/></smartcomponent>
    </ms-component-animator>
    <knob-mover title="km" component="panel" time-ms="100" nb-step="2" type="hide"><smartcomponent title="ref"/></knob-mover>
    <connect title="c1" src="tg" signal="ChangeFinishedForComponent" dest="pos" slot="UseLayout"/>
  )XML";
    BuiltWidgets w;
    ASSERT_TRUE(Build(w, components, actions)) << w.mBuilder.GetErrorText();
    FakeClock clock;
    auto* animated = dynamic_cast<AnimatedLayout*>(w.mBuilder.GetAction("al"));
    auto* animator = dynamic_cast<ComponentAnimator*>(w.mBuilder.GetAction("ca"));
    auto* steps = dynamic_cast<MultipleStepComponentAnimator*>(w.mBuilder.GetAction("ms"));
    auto* mover = dynamic_cast<KnobMover*>(w.mBuilder.GetAction("km"));
    ASSERT_TRUE(animated && animator && steps && mover);
    animated->SetClock(clock.Get());
    animator->SetClock(clock.Get());
    steps->SetClock(clock.Get());
    const auto tickAll = [&] {
        for (int k = 0; k < 5; ++k)
        {
            clock.Advance(100);
            animated->timerCallback();
            animator->timerCallback();
            steps->timerCallback();
            mover->timerCallback();
        }
    };
    Fire<e_void_int>(*dynamic_cast<Slots*>(w.mBuilder.GetAction("tg")), "SetActive", 1);
    Fire<e_void_void>(*animator, "animate");
    Fire<e_void_void>(*steps, "animateVoid");
    Fire<e_void_void>(*mover, "StartAnimation");
    Fire<e_void_void>(*dynamic_cast<Slots*>(w.mBuilder.GetAction("rp")), "reposition");
    w.Get<SmartComponent>("L")->setSize(300, 150);
    w.Get<SmartComponent>("P")->setSize(0, 0);
    w.Get<SmartComponent>("i0")->setVisible(false);
    tickAll();
    Fire<e_void_int>(*dynamic_cast<Slots*>(w.mBuilder.GetAction("tg")), "SetActive", 0);
    tickAll();
    for (const char* name : {"i0", "i1", "i2", "c", "L", "P"})
        EXPECT_TRUE(w.Get<SmartComponent>(name)->getBounds().getWidth() <= 16777216) << name;
    w.mRoot.DeleteAllSmartChildren();
    EXPECT_TRUE(animated->GetItems().empty());
    EXPECT_TRUE(dynamic_cast<Layout*>(w.mBuilder.GetAction("lay"))->GetItems().empty());
    EXPECT_EQ(mover->GetTarget(), nullptr);
    tickAll();
    Fire<e_void_void>(*animator, "animate");
    Fire<e_void_void>(*steps, "animateVoid");
    Fire<e_void_void>(*mover, "StartAnimation");
}
