// Painting a 10,000-row result list one page per frame, scrolled a page further each frame:
// only the rows meeting the clip are visited, so a frame costs one page, wherever it is.
#include "vezivarozedora/src/widgets/ResultList.h"
#include "vezivarozedora/src/widgets/SRows.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
using namespace Velmora::VeziVarozedOra;

struct BenchRow
{
    std::string mName;
    std::string mPack;
    std::string GetCellText(int column) const { return column == 0 ? mName : column == 1 ? mPack : std::string(); }
};

class BenchList : public SRows<BenchRow>, public ResultList
{
public:
    explicit BenchList(const ResultListAttributes& attributes) : ResultList("Rows", attributes, this)
    {
        ChoiceSelector name;
        name.mRelativeWidth = 0.6f;
        name.mRelativeInset = 0.02f;
        ChoiceSelector pack;
        pack.mRelativeWidth = 0.4f;
        pack.mRelativeInset = 0.02f;
        GetColumns() = {name, pack};
    }
    void RowsChanged() override { RefreshRows(); }
};

void BM_ResultListPagePerFrame(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    constexpr int kWidth = 700;
    constexpr int kPage = 400;
    ResultListAttributes look;
    look.mRowHeight = 20.0f;
    look.mFontSize = 13.0f;
    BenchList list(look);
    for (int i = 0; i < 10000; ++i)
        list.mRows.push_back({"Preset number " + std::to_string(i) + " with a fairly long name",
                              "Pack " + std::to_string(i % 17)});
    list.setBounds(0, 0, kWidth, kPage);
    list.UpdateAfterChildrenLoading();
    list.RowsChanged();
    list.SetSelection({5, 500, 5000}, false);
    const int pages = list.getHeight() / kPage;
    juce::Image image(juce::Image::ARGB, kWidth, kPage, true);
    int page = 0;
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.setOrigin(0, -page * kPage);
        g.reduceClipRegion(0, page * kPage, kWidth, kPage);
        list.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kPage / 2));
        page = (page + 1) % pages;
    }
    state.counters["rows"] = list.GetNbRows();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ResultListPagePerFrame)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
