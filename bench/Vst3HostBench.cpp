// The host side of a VST 3 block, as the audio thread does it: parameter points and events go
// into the preallocated lists, the plug-in reads them back, the lists are emptied; and changes
// move through the lock-free ring between threads.
#include "platform/vst3/EventList.h"
#include "platform/vst3/ParameterChangeTransfer.h"
#include "platform/vst3/ParameterChanges.h"

#include <benchmark/benchmark.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

static void BlockOfChangesAndEvents(benchmark::State& state)
{
    const auto parameters = static_cast<int32>(state.range(0));
    constexpr int32 kPoints = 4;
    constexpr int32 kEvents = 32;
    ParameterChanges changes(parameters, kPoints);
    EventList events(kEvents);
    for (auto _ : state)
    {
        for (int32 id = 0; id < parameters; ++id)
        {
            int32 index = 0;
            IParamValueQueue* q = changes.addParameterData(static_cast<ParamID>(id * 7), index);
            for (int32 p = 0; p < kPoints; ++p)
                q->addPoint(p * 8, p * 0.25, index);
        }
        for (int32 e = 0; e < kEvents; ++e)
        {
            Event ev{};
            ev.type = Event::kNoteOnEvent;
            ev.sampleOffset = e;
            events.addEvent(ev);
        }
        double sum = 0.0;
        for (int32 i = 0; i < changes.getParameterCount(); ++i)
        {
            IParamValueQueue* q = changes.getParameterData(i);
            for (int32 p = 0; p < q->getPointCount(); ++p)
            {
                int32 offset = 0;
                ParamValue value = 0.0;
                q->getPoint(p, offset, value);
                sum += value + offset;
            }
        }
        for (int32 e = 0; e < events.getEventCount(); ++e)
        {
            Event ev{};
            events.getEvent(e, ev);
            sum += ev.sampleOffset;
        }
        benchmark::DoNotOptimize(sum);
        changes.clearQueue();
        events.clear();
    }
    state.SetItemsProcessed(state.iterations() * (parameters * kPoints + kEvents));
}
BENCHMARK(BlockOfChangesAndEvents)->Arg(8)->Arg(64)->Arg(256);

static void TransferRingIntoABlock(benchmark::State& state)
{
    constexpr int32 kChanges = 256;
    ParameterChangeTransfer ring(kChanges);
    ParameterChanges changes(kChanges, 4);
    for (auto _ : state)
    {
        for (int32 i = 0; i < kChanges; ++i)
            ring.addChange(static_cast<ParamID>(i % 64), 0.5, i % 32);
        ring.transferChangesTo(changes);
        benchmark::DoNotOptimize(changes.getParameterCount());
        changes.clearQueue();
    }
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(TransferRingIntoABlock);

BENCHMARK_MAIN();
