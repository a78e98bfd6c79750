// One tick of an animated layout while ten items move at once: per item a bounds change of a
// pixel and a repaint, on the message thread. The moves are long enough never to end.
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/actions/AnimatedLayout.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace
{
using Velmora::VeziVarozedOra::AnimatedLayout;
using Velmora::VeziVarozedOra::LayoutAttributes;
using Velmora::VeziVarozedOra::LayoutItem;
using Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent;

void BM_TickTenMovingItems(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent panel("L");
    panel.setBounds(0, 0, 1000, 400);
    LayoutAttributes attributes;
    attributes.mLayoutComponent = &panel;
    attributes.mHorizontal = true;
    for (int k = 0; k < 10; ++k)
    {
        auto* item = new SmartComponent("item" + std::to_string(k));
        item->setBounds(100 * k, 0, 100, 40);
        item->SetBackgroundColour(juce::Colour(0xFF3070C0u));
        panel.addAndMakeVisible(item);
        panel.AddSmartChild(item);
        LayoutItem entry;
        entry.mComponent = item;
        entry.mLength = 100.0f;
        attributes.mItems.push_back(entry);
    }
    {
        AnimatedLayout layout("al", attributes);
        int64_t now = 1'000'000'000;
        layout.SetClock([&now] { return now; });
        // A pixel per millisecond for 16 million of them.
        constexpr int kDistance = 16'000'000;
        layout.SetDuration(kDistance, 10);
        for (const LayoutItem& item : layout.GetItems())
            layout.SetItemBounds(item.mComponent, item.mComponent->getX() + kDistance, 0, 100, 40);
        layout.timerCallback();
        for (auto _ : state)
        {
            now += 1'000'000;
            layout.timerCallback();
        }
        state.counters["moving items"] = static_cast<double>(layout.GetMoves().GetMoves().size());
        state.counters["x of the first"] = layout.GetItems()[0].mComponent->getX();
        layout.stopTimer();
    }
    panel.DeleteAllSmartChildren();
}
BENCHMARK(BM_TickTenMovingItems)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
