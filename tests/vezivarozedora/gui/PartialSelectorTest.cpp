// The partial selector and the copy icon built from a document: the active, selected, disabled
// and normal looks from the per-partial parameters, the writes of the chosen partial and the
// selection, the blink counters and their timer, the image names, and the copy icon's status,
// show-on-copy visibility, tooltips and three-fade flash.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"

#include "vezivarozedora/src/widgets/ComponentFlasher.h"
#include "vezivarozedora/src/widgets/CopyIcon.h"
#include "vezivarozedora/src/widgets/PartialSelector.h"

#include <gtest/gtest.h>

#include <boost/signals2.hpp>

#include <array>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;

namespace
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// Connects a callable to a widget's signal of kind K for the connection's lifetime.
template <DUI::SignalType K, typename Call>
boost::signals2::scoped_connection Connect(DUI::SmartComponent& widget, const std::string& name, Call&& call)
{
    DUI::SignalSlotRecord record;
    EXPECT_TRUE(widget.GetSignal(name, record)) << name;
    EXPECT_EQ(record.mType, K) << name;
    return boost::any_cast<DUI::SignalOf<K>*>(record.mHandle)->connect(0, std::forward<Call>(call));
}

// Four partials. Parameters: 1 the active partial (5 items: none, 1..4), 10.. the selection,
// 20.. the second and 30.. the third per-partial values.
constexpr int32_t kActive = 1;
constexpr int32_t kSelection = 10;
constexpr int32_t kSecond = 20;
constexpr int32_t kThird = 30;

struct SelectorFixture
{
    explicit SelectorFixture(const std::string& attributes = "partial-default-color=\"FF101010\" "
                                                              "partial-hover-color=\"FF505050\" "
                                                              "partial-selected-color=\"FF2060A0\" "
                                                              "partial-active-color=\"FFE0A000\"",
                             float active = 0.0f)
    {
        w.mGenerator.mParams[kActive] = FakeParam(active, 5);
        for (int i = 0; i < 4; ++i)
            for (const int32_t base : {kSelection, kSecond, kThird})
                w.mGenerator.mParams[base + i] = FakeParam(0.0f);
        std::string xml = "<partialselector title=\"PS\" x=\"0\" y=\"0\" w=\"160\" h=\"40\" nb-partial=\"4\" " +
                          attributes + "><multiple_params param=\"1\"/>";
        for (const int32_t base : {kSelection, kSecond, kThird})
            for (int i = 0; i < 4; ++i)
                xml += "<multiple_params param=\"" + std::to_string(base + i) + "\"/>";
        for (int i = 1; i <= 4; ++i)
            xml += "<smartcomponent title=\"PS_Item_" + std::to_string(i) + "\" x=\"" + std::to_string(40 * (i - 1)) +
                   "\" y=\"0\" w=\"40\" h=\"40\" fg-color=\"FFFFFFFF\" bg-color=\"FF333333\"/>";
        xml += "</partialselector>";
        built = w.Build(xml);
        EXPECT_TRUE(built) << w.mBuilder.GetErrorText();
        selector = w.Get<PartialSelector>("PS");
        if (selector != nullptr)
        {
            connection = Connect<DUI::e_void_int_int>(*selector, "PartialSelect_ItemStatus",
                                                      [this](int i, int s) { statuses.push_back({i, s}); });
        }
    }
    // A parameter change as the plug-in reports it.
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        selector->UpdateViewFromModel(id);
    }
    std::array<int, 4> Looks() const
    {
        return {selector->GetLook(0), selector->GetLook(1), selector->GetLook(2), selector->GetLook(3)};
    }
    std::array<int, 4> Statuses() const
    {
        return {selector->GetStatus(0), selector->GetStatus(1), selector->GetStatus(2), selector->GetStatus(3)};
    }

    BuiltWidgets w;
    bool built = false;
    PartialSelector* selector = nullptr;
    std::vector<std::pair<int, int>> statuses;
    boost::signals2::scoped_connection connection;
};

constexpr int D = PartialSelector::kDefaultLook;
constexpr int S = PartialSelector::kSelectedLook;
constexpr int X = PartialSelector::kDisabledLook;
constexpr int A = PartialSelector::kActiveLook;
}

TEST(PartialSelector, LooksFollowTheParameters)
{
    SelectorFixture f;
    ASSERT_NE(f.selector, nullptr);
    ASSERT_EQ(f.selector->GetRows().size(), 4u);
    EXPECT_FALSE(f.selector->getWantsKeyboardFocus());
    // Active index 0 selects no partial: nobody has the active look.
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{D, D, D, D}));
    EXPECT_EQ(f.Statuses(), (std::array<int, 4>{0, 0, 0, 0}));

    // Third parameters 0, 1, 0, 0: only partial 2 is enabled, whatever the second values are.
    f.Set(kSecond + 1, 0.7f);
    f.Set(kSecond + 2, 0.3f);
    f.Set(kThird + 1, 1.0f);
    EXPECT_TRUE(f.selector->HasAnyThird());
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{X, D, X, X}));
    // Selected and active partials keep their looks.
    f.Set(kSelection + 3, 1.0f);
    f.Set(kActive, 0.25f); // index 1: partial 1
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{A, D, X, S}));
    EXPECT_EQ(f.Statuses(), (std::array<int, 4>{3, 0, 0, 1}));
    EXPECT_EQ(f.selector->GetRows()[0].mWidget->GetBackgroundColour(), juce::Colour(0xFFE0A000u));
    EXPECT_EQ(f.selector->GetRows()[3].mWidget->GetBackgroundColour(), juce::Colour(0xFF2060A0u));
    EXPECT_EQ(f.selector->GetRows()[2].mWidget->GetBackgroundColour(), juce::Colour(0xFF101010u));

    // Every update emits the row's status.
    ASSERT_FALSE(f.statuses.empty());
    EXPECT_EQ(f.statuses.back(), (std::pair<int, int>{0, 3}));
}

TEST(PartialSelector, WithoutThirdsANonZeroSecondDisables)
{
    SelectorFixture f;
    ASSERT_NE(f.selector, nullptr);
    f.Set(kSecond + 2, 0.5f);
    EXPECT_FALSE(f.selector->HasAnyThird());
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{D, D, X, D}));
    // A third of exactly 1 anywhere turns the rule round: seconds no longer matter.
    f.Set(kThird + 0, 1.0f);
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{D, X, X, X}));
    // A third that is not exactly 1 still enables its own partial, without setting the flag.
    f.Set(kThird + 0, 0.0f);
    f.Set(kThird + 3, 0.5f);
    EXPECT_FALSE(f.selector->HasAnyThird());
    EXPECT_EQ(f.Looks(), (std::array<int, 4>{D, D, X, D}));
}

TEST(PartialSelector, SelectingWritesTheActivePartialAndTheSelection)
{
    SelectorFixture f;
    ASSERT_NE(f.selector, nullptr);
    std::vector<int> announced;
    const boost::signals2::scoped_connection connection = Connect<DUI::e_void_int>(
        *f.selector, "PartialSelect_LastActiveSignal", [&](int index) { announced.push_back(index); });
    f.selector->ClearSelection();
    f.selector->SetSelectedIndex(2, false);
    f.w.mGenerator.Take();
    f.selector->SelectPartial(2);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kActive].mValue, 0.75f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kSelection + i].mValue, i == 2 ? 1.0f : 0.0f) << i;
    // -1 selects none; indices past the count do nothing.
    f.selector->SelectPartial(-1);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kActive].mValue, 0.0f);
    f.w.mGenerator.Take();
    f.selector->SelectPartial(4);
    EXPECT_TRUE(f.w.mGenerator.Take().empty());
    EXPECT_EQ(announced, (std::vector<int>{2, -1}));
}

TEST(PartialSelector, BlinkCountersAndTheirTimer)
{
    SelectorFixture f("partial-img-path=\"img\" partial-default-img=\"_d\" partial-disabled-img=\"_x\" "
                      "partial-active-img=\"_a\" flash-partial=\"1\"",
                      0.5f);
    ASSERT_NE(f.selector, nullptr);
    ASSERT_NE(f.selector->GetFlasher(), nullptr);
    EXPECT_EQ(f.selector->ImagePath(2, PartialSelector::kActiveLook), "img/3_a.png");
    // Unset suffixes are the default one.
    EXPECT_EQ(f.selector->ImagePath(0, PartialSelector::kSelectedLook), "img/1_d.png");

    f.selector->Blink(2);
    EXPECT_TRUE(f.selector->IsBlinking());
    EXPECT_EQ(f.selector->GetBlinkPeriod(), 200);
    EXPECT_EQ(f.selector->GetBlinkCounter(2), 800);
    // 800: disabled, 600: active, then again; 0: the normal look.
    std::vector<int> seen;
    f.selector->TickBlink();
    seen.push_back(f.selector->GetLook(2));
    f.selector->TickBlink();
    seen.push_back(f.selector->GetLook(2));
    EXPECT_EQ(f.selector->GetBlinkCounter(2), 400);
    // A second blink within 800 ms starts over at 800.
    f.selector->Blink(2);
    EXPECT_EQ(f.selector->GetBlinkCounter(2), 800);
    for (int tick = 0; tick < 5; ++tick)
    {
        f.selector->TickBlink();
        seen.push_back(f.selector->GetLook(2));
    }
    EXPECT_EQ(seen, (std::vector<int>{X, A, X, A, X, A, D}));
    // The tick that found nobody blinking stopped the timer.
    EXPECT_FALSE(f.selector->IsBlinking());

    // Indices outside the four partials (and the twelve counters) are dropped: no counter
    // changes and the timer stays off.
    for (const int index : {-1, 4, 11, 12, 40})
    {
        f.selector->Blink(index);
        EXPECT_FALSE(f.selector->IsBlinking()) << index;
        for (int i = 0; i < PartialSelector::kBlinkCount; ++i)
            EXPECT_EQ(f.selector->GetBlinkCounter(i), 0) << index << " " << i;
    }
    // The active partial (index 2 of 5: partial 2) blinks at 300 ms from 900: active, disabled, active.
    f.selector->BlinkActive();
    EXPECT_EQ(f.selector->GetBlinkPeriod(), 300);
    EXPECT_EQ(f.selector->GetBlinkCounter(1), 900);
    seen.clear();
    for (int tick = 0; tick < 4; ++tick)
    {
        f.selector->TickBlink();
        seen.push_back(f.selector->GetLook(1));
    }
    EXPECT_EQ(seen, (std::vector<int>{A, X, A, A}));

    // A blink asked while the timer runs sets its counter and keeps the running period.
    f.selector->BlinkActive();
    f.selector->Blink(3);
    EXPECT_EQ(f.selector->GetBlinkPeriod(), 300);
    EXPECT_EQ(f.selector->GetBlinkCounter(3), 800);
    EXPECT_EQ(f.selector->GetBlinkCounter(1), 900);
}

TEST(PartialSelector, BlinkActiveWithoutAnActivePartialStartsAndStopsTheTimer)
{
    SelectorFixture f;
    ASSERT_NE(f.selector, nullptr);
    f.selector->BlinkActive();
    EXPECT_TRUE(f.selector->IsBlinking());
    EXPECT_EQ(f.selector->GetBlinkPeriod(), 300);
    for (int i = 0; i < PartialSelector::kBlinkCount; ++i)
        EXPECT_EQ(f.selector->GetBlinkCounter(i), 0) << i;
    f.selector->TickBlink();
    EXPECT_FALSE(f.selector->IsBlinking());
}

namespace
{
// A clock stepped by the test: it keeps every period the selector asked for.
struct StepClock : PartialSelector::Clock
{
    void Start(PartialSelector&, int periodMs) override
    {
        periods.push_back(periodMs);
        running = true;
    }
    void Stop(PartialSelector&) override { running = false; }
    bool IsRunning(const PartialSelector&) const override { return running; }
    // Runs ticks until the selector stops the clock; the milliseconds that took.
    int RunOut(PartialSelector& selector)
    {
        int elapsed = 0;
        for (int tick = 0; running && tick < 100; ++tick)
        {
            elapsed += periods.back();
            selector.TickBlink();
        }
        return elapsed;
    }
    std::vector<int> periods;
    bool running = false;
};
}

// The blink slots drive the clock: 200 ms ticks for a partial, 300 ms for the active one, a
// request while running keeps the running period, and the clock stops once nothing blinks.
TEST(PartialSelector, BlinkSlotsStartTheClockAtTheirPeriods)
{
    SelectorFixture f("partial-default-color=\"FF101010\"", 0.5f);
    ASSERT_NE(f.selector, nullptr);
    StepClock clock;
    f.selector->SetClock(&clock);
    auto blink = BuiltWidgets::Slot<DUI::e_void_int>(*f.selector, "PartialSelect_Blink");
    auto blinkActive = BuiltWidgets::Slot<DUI::e_void_void>(*f.selector, "PartialSelect_BlinkActive");

    blink(1);
    EXPECT_EQ(clock.periods, std::vector<int>{200});
    blink(2);
    EXPECT_EQ(clock.periods, std::vector<int>{200}) << "already running";
    EXPECT_EQ(f.selector->GetBlinkCounter(2), 800);
    // 800 ms of blinking in 200 ms ticks, then one tick that finds nothing.
    EXPECT_EQ(clock.RunOut(*f.selector), 1000);

    blinkActive();
    EXPECT_EQ(clock.periods, (std::vector<int>{200, 300}));
    EXPECT_EQ(f.selector->GetBlinkCounter(1), 900);
    EXPECT_EQ(clock.RunOut(*f.selector), 1200);

    // Partials that do not exist start nothing.
    for (const int index : {-1, 4, 12})
        blink(index);
    EXPECT_EQ(clock.periods.size(), 2u);
    EXPECT_FALSE(clock.running);
    f.selector->SetClock(nullptr);
}

TEST(PartialSelector, ImageModeNeedsADefaultSuffix)
{
    BuiltWidgets w;
    EXPECT_FALSE(w.Build("<partialselector title=\"PS\" x=\"0\" y=\"0\" w=\"40\" h=\"40\" partial-img-path=\"img\" "
                         "param=\"1\"/>"));
    EXPECT_NE(w.mBuilder.GetErrorText().find("Partial Editor - Missing default image suffix"), std::string::npos)
        << w.mBuilder.GetErrorText();
}

TEST(CopyIcon, MirrorsItsPartialAndShowsOnCopy)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<copyicon title=\"C\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" index=\"1+1\" show-on-copy=\"1\" "
                        "default-color=\"FF808080\" selected-color=\"FF00FF00\" active-color=\"FFFFFFFF\" "
                        "default-circle-color=\"FF202020\" active-circle-color=\"FFD0681A\" tooltip-copy=\"Copy\" "
                        "tooltip-paste=\"Paste here\"/>"))
        << w.mBuilder.GetErrorText();
    auto* icon = w.Get<CopyIcon>("C");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetIndex(), 2);
    EXPECT_EQ(icon->GetTooltip(), "Copy");
    EXPECT_EQ(CopyIcon::Darkened(juce::Colour(0xFFD0681Au)), juce::Colour(0xFFA05014u));
    auto update = BuiltWidgets::Slot<DUI::e_void_int_int>(*icon, "UpdateStatus");

    icon->setVisible(false);
    update(0, 3); // another partial
    EXPECT_FALSE(icon->isVisible());
    update(1, 3);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->GetCurrentTextColour(), juce::Colour(0xFFFFFFFFu));
    EXPECT_EQ(icon->GetCurrentCircleColour(), juce::Colour(0xFFA05014u));
    update(1, 1);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->GetCurrentTextColour(), juce::Colour(0xFF00FF00u));

    // In paste mode an active icon that loses the status stays visible; its tooltip cancels.
    update(1, 3);
    icon->SetMode(CopyIcon::kPaste);
    EXPECT_EQ(icon->GetTooltip(), "Cancel Copy/Paste");
    update(1, 0);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->GetCurrentCircleColour(), juce::Colour(0xFF202020u));
    // Back to copy mode: status 0, the copy tooltip.
    icon->SetMode(CopyIcon::kCopy);
    EXPECT_EQ(icon->GetStatus(), 0);
    EXPECT_EQ(icon->GetTooltip(), "Copy");
}

TEST(CopyIcon, FlashRunsThreeFadesThenRestores)
{
    BuiltWidgets w;
    ASSERT_TRUE(w.Build("<copyicon title=\"C\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" default-color=\"FF808080\" "
                        "active-color=\"FFFFFFFF\" default-circle-color=\"FF000000\" active-circle-color=\"FFD0D0D0\"/>"))
        << w.mBuilder.GetErrorText();
    auto* icon = w.Get<CopyIcon>("C");
    ASSERT_NE(icon, nullptr);
    icon->StartFlash();
    EXPECT_TRUE(icon->IsFlashing());
    int ticks = 0;
    juce::Colour midway;
    while (icon->IsFlashing() && ticks < 200)
    {
        icon->TickFlash();
        ++ticks;
        if (ticks == 12)
            midway = icon->GetBackgroundColour();
    }
    // 25 ticks of 20 ms per fade (0.04 a tick): 75 ticks, 1.5 s.
    EXPECT_EQ(ticks, 75);
    EXPECT_EQ(icon->GetCompletedFades(), 3);
    // Half way through a fade the circle is between black and the darkened active colour (0xA0).
    EXPECT_NEAR(midway.getRed(), 0xA0 * 12 / 25, 2);
    EXPECT_EQ(icon->GetBackgroundColour(), juce::Colour(0xFF000000u));
    EXPECT_EQ(icon->GetTextColour(), juce::Colour(0xFF808080u));
}
