// The audio thread's share of a macro move, and the message thread's slot load after a preset: one automated macro recomputing every destination
// it drives from the published mapping tables, as the engine host does while it sets up a block.
#include "tests/wrapperlib/FakeParamManager.h"
#include "wrapperlib/src/Macros/MappingSnapshot.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
// Two benchmarks that share little beyond parameter ids. ApplyOneMacro times a MappingSnapshot
// filled by hand in MakeSnapshot, so it needs no manager, description or file. LoadCurrentSlot32
// times a real ParamMappingMgr, for which SlotLoad registers descriptors under matching names in a
// description and in a fake parameter manager, then writes a preferences file to a temporary
// folder. That set-up must be finished before the manager is made, and AllMapped checks the result
// before and after the timed loop. Ids with the top bit set, as in this constant, mark internal
// parameters in the hand-made tables.
constexpr int32_t kInternal = int32_t(0x80000000u);

// `macros` macros of `columns` columns each, every column an amount column with a curve of
// `points` points onto its own destination. Mapping parameters are internal, the rest not.
std::unique_ptr<MappingSnapshot> MakeSnapshot(int macros, int columns, int points)
{
    auto tables = std::make_shared<MappingSnapshot::Tables>();
    int32_t nextInternal = 0;
    // Hands out a new id per call, starting at 0x80000000, so no two columns share a mapping
    // parameter. A column uses 2 + 2 * points ids: 4 macros of 32 columns with 16 points take 4 *
    // 32 * 34 = 4352, within the 8192 internal values ApplyOneMacro provides.
    const auto internal = [&] { return kInternal | nextInternal++; };
    for (int m = 0; m < macros; ++m)
    {
        // The size of targets is read before this macro's own are pushed, so it is the offset of
        // its first target. With 8 columns, macro 1 starts at 8 and owns entries 8 to 15.
        MappingSnapshot::Source source{1000 + m, uint32_t(tables->targets.size()), uint32_t(columns)};
        for (int c = 0; c < columns; ++c)
            tables->targets.push_back(m * columns + c);
        tables->sources.push_back(source);
    }
    // Runs over macros and columns in the same order as the loop above, so a destination's
    // position equals its id, and the ids match the targets already stored. Macro 2, column 3 of 8
    // gives 19 in both loops.
    for (int m = 0; m < macros; ++m)
    {
        for (int c = 0; c < columns; ++c)
        {
            MappingSnapshot::Destination destination;
            destination.id = m * columns + c;
            destination.firstColumn = uint32_t(tables->columns.size());
            destination.columnCount = 1;
            // Braced initialisers are evaluated left to right, so the two mapping ids are
            // consecutive and the points offset is taken before this column's points are pushed.
            MappingSnapshot::Column column{1000 + m, internal(), internal(), uint32_t(tables->points.size()),
                                           uint32_t(points)};
            // Two ids per point, while the column stores the number of points. With 4 points,
            // column 1 therefore starts at entry 8 of the points table, not at 4.
            for (int p = 0; p < 2 * points; ++p)
                tables->points.push_back(internal());
            tables->columns.push_back(column);
            tables->destinations.push_back(destination);
        }
    }
    return std::make_unique<MappingSnapshot>(tables, std::vector<MappingBaseValue>{});
}

void ApplyOneMacro(benchmark::State& state)
{
    const int columns = int(state.range(0));
    const int points = int(state.range(1));
    // Four macros fill the tables, but the loop applies just the first, id 1000. The other three
    // make the tables larger than the macro's own share.
    const auto snapshot = MakeSnapshot(4, columns, points);
    // Large enough for the highest id in the tables that is not internal: macro 1003, with
    // destinations ending at 127 for 32 columns.
    std::vector<float> vst(2000, 0.5f);
    std::vector<float> internalValues(8192);
    // Repeats a ramp from 0 to 1 inclusive over 97 entries, so neighbouring mapping parameters
    // differ: entry 48 holds 0.5, entry 96 holds 1 and entry 97 is 0 again.
    for (std::size_t i = 0; i < internalValues.size(); ++i)
        internalValues[i] = float(i % 97) / 96.0f;
    MappingValueArrays arrays;
    arrays.vst[0] = vst;
    arrays.internal[0] = internalValues;
    MappingAudioList<MappingParamUpdate> updates(16384);
    MappingAudioList<MappingBaseValue> bases(1024);
    float value = 0.0f;
    for (auto _ : state)
    {
        // Emptied on every pass so that results do not pile up over the run and entry 0, read
        // below, belongs to the current pass.
        updates.Clear();
        snapshot->GetBaseValues(bases);
        snapshot->ApplyMacroToDestinations(1000, value, arrays, updates, bases);
        benchmark::DoNotOptimize(updates[0].value);
        // Sweeps the macro upwards in steps of 0.01 and wraps to 0 once past 0.99, so consecutive
        // passes never apply the same value.
        value = value > 0.99f ? 0.0f : value + 0.01f;
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
}

// Columns per macro, curve points per column.
BENCHMARK(ApplyOneMacro)->Args({8, 2})->Args({32, 4})->Args({32, 16});

namespace
{
// The message thread's share after a preset load: one macro of 32 columns, every column mapped
// onto a destination of its own with a four-point curve, brought in line and applied again.
class SlotLoad
{
public:
    static constexpr int kColumns = 32;

    SlotLoad()
    {
        // Entry 1 is the one slot 0 is pointed at on the next line. The pointer must be set before
        // the first Add or Role call, since both go through it.
        mDescription = &mDescriptions.EnsureEntry(1);
        mProxy.SetInstrumentIndexForSlot(0, 1);
        std::string defaults;
        for (int d = 0; d < kColumns; ++d)
        {
            const std::string name = "Dest" + std::to_string(d + 1);
            // Added first, the destinations take the non-internal ids 0 to 31, and the macro added
            // after them gets 32.
            mDestinations.push_back(Add(Float(name, 0.5f), false));
            defaults += "<dest name=\"" + name + "\" min=\"0.1\" max=\"0.9\"/>";
        }
        ParameterDescriptor macro = Float("Macro1", 0.0f);
        macro.mMappingRoles = ParameterDescriptor::kMappable;
        // This name ties the macro to its columns: it is the first selector's name, and Role
        // writes the same string into the other mapping parameters. Changing one place without the
        // others breaks the link.
        macro.mMappingParamName = "Macro1_Mapped1";
        macro.mNbMappings = kColumns;
        mMacro = Add(std::move(macro), false);
        const std::string family = "Macro1_Mapped";
        for (int c = 1; c <= kColumns; ++c)
        {
            const std::string n = std::to_string(c);
            ParameterDescriptor selector;
            selector.mName = family + n;
            // The default is stored as the raw bytes of an int32_t, and -1 means no destination.
            // AllMapped reads the value back in the same form.
            const int32_t none = -1;
            selector.mDefaultValue.SetData(&none, sizeof(none));
            selector.mMappingRoles = ParameterDescriptor::kIsMappingParam;
            selector.mMappableParamName = selector.mName;
            mSelectors.push_back(Add(std::move(selector), true));
            // Names count columns from 1 and the mapping index from 0, so Macro1_Mapped_Amount1
            // carries index 0.
            Role(family + "_Amount" + n, ParameterDescriptor::kIsMappingAmount, c - 1, 0.5f);
            Role(family + "_Base" + n, ParameterDescriptor::kIsMappingBaseValue, c - 1);
            Role(family + "_Total" + n, ParameterDescriptor::kIsMappingTotalValue, c - 1);
            Role(family + "_Min" + n, ParameterDescriptor::kIsMappingMinimum, c - 1);
            Role(family + "_Max" + n, ParameterDescriptor::kIsMappingMaximum, c - 1, 1.0f);
            // Of the nine envelope parameters per column, the first alone gets an item list, with
            // four entries. Together with the selector and the five roles above, a column adds 15
            // internal parameters, 480 for all 32.
            for (int p = 0; p < 9; ++p)
                Role(family + "_Env" + n + "_" + std::to_string(p), ParameterDescriptor::kIsMappingEnvelopeAmount,
                     c - 1, 0.0f, p == 0 ? 4 : 0);
        }
        ParameterDescriptor edited = Float("Macro Edited", 0.0f);
        ParamItemList& list = mDescription->NewItemList(edited);
        list.AddItem("Macro 1", 0);
        edited.mHasItems = true;
        Add(std::move(edited), true);

        mFolder = std::filesystem::temp_directory_path() / ("macro-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before Init is given the folder.
        std::ofstream(mFolder / "mapping.pref.xml")
            << "<rootnode><block name=\"Macro\" nbblock=\"1\"><param name=\"Mapped\" dest_slot=\"current\">"
               "<dest name=\"Dest1\"/></param></block><defaultmappingmacro name=\"Bench\"><macro name=\"All\">"
            << defaults << "</macro></defaultmappingmacro></rootnode>";
        mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy);
        mManager->Init(nullptr, 6, mFolder.string());
        mManager->InitializeSlot(0, 6);
        // Every column mapped, the macro somewhere in its range.
        mManager->LoadCurrentSlot(2, false, true);
        mManager->ApplyMacroChange(mMacro, 0.7f);
    }
    ~SlotLoad()
    {
        // The manager goes before the folder it was given. The error_code overload of remove_all
        // reports failure without throwing, which matters in a destructor.
        mManager.reset();
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    // mProxy points at this object's own mDescriptions and the destructor deletes mFolder, so a
    // copy would share both with the original.
    SlotLoad(const SlotLoad&) = delete;
    SlotLoad& operator=(const SlotLoad&) = delete;

    ParamMappingMgr& Manager() { return *mManager; }
    bool AllMapped()
    {
        for (int32_t selector : mSelectors)
        {
            int32_t stored = -1;
            std::memcpy(&stored, mParams.Param(uint32_t(selector)).GetValue()->GetData(), sizeof(stored));
            if (stored == -1)
                return false;
        }
        return true;
    }

private:
    static ParameterDescriptor Float(const std::string& name, float value)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDefaultValue = ParamValue::FromFloat(value);
        return descriptor;
    }

    int32_t Add(ParameterDescriptor descriptor, bool internal)
    {
        // Internal and other parameters are counted separately. The descriptor is copied into the
        // description first and moved into mParams last, because the move leaves it without usable
        // contents.
        const uint32_t localId = internal ? ParamIds::MakeLocalId(mInternalCount++, true) : mVstCount++;
        mDescription->AddDescriptor(internal ? InstrumentParamDesc::Kind::Internal : InstrumentParamDesc::Kind::Vst,
                                    descriptor, localId);
        mParams.Add(localId, std::move(descriptor));
        return static_cast<int32_t>(localId);
    }

    void Role(const std::string& name, uint32_t role, int32_t index, float value = 0.0f, std::size_t items = 0)
    {
        ParameterDescriptor descriptor = Float(name, value);
        descriptor.mMappingRoles = role;
        // Every role names the first column's selector, whatever column it belongs to. The index
        // alone tells the columns apart.
        descriptor.mMappableParamName = "Macro1_Mapped1";
        descriptor.mMappingIndex = index;
        if (items > 0)
        {
            ParamItemList& list = mDescription->NewItemList(descriptor);
            for (std::size_t i = 0; i < items; ++i)
                list.AddItem("p" + std::to_string(i), static_cast<int32_t>(i));
            descriptor.mHasItems = true;
        }
        Add(std::move(descriptor), true);
    }

    SolvaneTest::FakeParamManager mParams;
    InstrumentParamDescArray mDescriptions;
    // Takes the address of mDescriptions, which therefore has to be declared before it.
    InstrumentParamDescProxy mProxy{&mDescriptions};
    InstrumentParamDesc* mDescription = nullptr;
    std::filesystem::path mFolder;
    uint32_t mVstCount = 0;
    uint32_t mInternalCount = 0;
    std::vector<int32_t> mDestinations;
    std::vector<int32_t> mSelectors;
    int32_t mMacro = -1;
    std::unique_ptr<ParamMappingMgr> mManager;
};

// range(0): 1 applies the default macros again (the editor's reload), 0 keeps the preset's.
void LoadCurrentSlot32(benchmark::State& state)
{
    SlotLoad load;
    // A column without a destination would mean less work and a flattering time, so the run is
    // reported as an error instead.
    if (!load.AllMapped())
    {
        state.SkipWithError("the set-up did not map every column");
        return;
    }
    const bool defaults = state.range(0) != 0;
    for (auto _ : state)
        load.Manager().LoadCurrentSlot(2, false, defaults);
    if (!load.AllMapped())
        state.SkipWithError("loading lost a mapping");
    state.SetItemsProcessed(state.iterations() * SlotLoad::kColumns);
}
}

BENCHMARK(LoadCurrentSlot32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
