/*
 * Tests a modulation matrix on a fake parameter manager: grid rows pick engine sources, columns
 * pick destinations, and the summed cell amounts go into one engine amount per pair. The fixture
 * registers the parameters and Create builds the action from XML. Change then plays an outside
 * edit, and the resulting writes are read back through Performs and LastWrite. That record of
 * calls is shared, so it is cleared before a step whose writes are counted.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "ParamActionTestSupport.h"

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "wrapperlib/src/Params/ChangeSource.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora::WrapperLib;
using namespace SolvaneTest;

namespace
{
// Two rows choosing among three engine sources, two columns among four destinations; cell
// amounts map 0 ... 1 onto -1 ... 1.
constexpr uint32_t kA0 = 100; // 12 engine amounts
constexpr uint32_t kGs = 200; // row selectors, 4 items
constexpr uint32_t kGd = 300; // column selectors, 5 items
// Cells run row by row, kGa + row * 2 + column, so cell (1, 0) is 402.
constexpr uint32_t kGa = 400; // cells (0,0) (0,1) (1,0) (1,1)
constexpr uint32_t kS = 3;

// Each param names just the first of its block; the others are reached by counting ids up from it,
// so a block needs consecutive ids.
const char* kElement = R"(<modmatrixmanager nb-rows="2" nb-cols="2" engine-src="3" engine-dest="4">
    <first_amount param="Amount0"/><first_gui_src param="Src0"/>
    <first_gui_dest param="Dest0"/><first_gui_amount param="Cell0"/></modmatrixmanager>)";

// The source runs fastest: Amount(1, 3) is 100 + 1 + 3 * 3 = 110.
constexpr uint32_t Amount(uint32_t source, uint32_t destination)
{
    return kA0 + source + destination * kS;
}

// The selector value of item k among count items.
float Item(uint32_t k, uint32_t count)
{
    // Item 0 means no choice, so choice n is item n + 1: Item(2, 4) is 2 / 3 and selects source 1.
    // The count must be at least 2.
    return static_cast<float>(k) / static_cast<float>(count - 1);
}

class ModMatrixManagerTest : public ::testing::Test
{
protected:
    ModMatrixManagerTest()
    {
        // One amount for each of the 3 x 4 pairs, resting at 0.5, which stands for no modulation.
        for (uint32_t i = 0; i < 12; ++i)
            manager.AddFloat(kA0 + i, "Amount" + std::to_string(i), 0, 0.5f);
        for (uint32_t r = 0; r < 2; ++r)
            manager.AddFloat(kGs + r, "Src" + std::to_string(r), 4);
        for (uint32_t c = 0; c < 2; ++c)
            manager.AddFloat(kGd + c, "Dest" + std::to_string(c), 5);
        for (uint32_t i = 0; i < 4; ++i)
        {
            manager.AddFloat(kGa + i, "Cell" + std::to_string(i), 0, 0.5f);
            // Gives the cells a signed range: 0.5 contributes 0 and 0.75 contributes 0.5.
            manager.Descriptor(kGa + i).mMapping = Velmora::MappingTools::MappingDescriptor(
                Velmora::MappingTools::CreatePotardMappingByName("linear"), -1.0f, 1.0f, -1, -1, false);
        }
    }

    void Create()
    {
        ActionElement element(kElement);
        matrix = CreateAction<ModMatrixManager>(element, manager, "modmatrixmanager");
        // Construction may already write engine amounts; dropping those calls leaves a test just
        // the writes its own changes cause.
        manager.mCalls.clear();
    }

    // The last value written into an engine amount, or none.
    std::optional<float> LastWrite(uint32_t id) const
    {
        std::optional<float> last;
        for (const auto& call : manager.Performs())
        {
            if (call.id == id)
            {
                EXPECT_EQ(call.source, ChangeSource::kSystem);
                last = call.value;
            }
        }
        return last;
    }

    // Declared before the matrix and so destroyed after it, because the matrix still has to remove
    // its listeners from these parameters.
    FakeParamManager manager;
    std::unique_ptr<ModMatrixManager> matrix;
};
}

// The steps share one engine amount, 110, and each builds on the selectors and cells the previous
// one left, so their order matters.
TEST_F(ModMatrixManagerTest, CellAmountsAddUpPerEnginePair)
{
    Create();
    manager.Change(kGs + 0, Item(2, 4), ChangeSource::kHost); // row 0: source 1
    manager.Change(kGd + 1, Item(4, 5), ChangeSource::kHost); // column 1: destination 3
    manager.mCalls.clear();

    manager.Change(kGa + 1, 0.7f, ChangeSource::kHost); // cell (0, 1) maps to 0.4
    // One change causes one write, to the pair it feeds; the sum 0.4 is written as (0.4 + 1) / 2 =
    // 0.7.
    ASSERT_EQ(manager.Performs().size(), 1u);
    EXPECT_EQ(manager.Performs()[0].id, kA0 + 1 + 3 * 3);
    EXPECT_NEAR(*LastWrite(Amount(1, 3)), 0.7f, 1e-6f);

    // A second row on the same source adds its cell of the same column.
    manager.Change(kGa + 3, 0.7f, ChangeSource::kHost);
    // The cell was set while row 1 had no source, so its 0.4 counts from here on: 0.4 + 0.4 = 0.8,
    // written as 0.9.
    manager.Change(kGs + 1, Item(2, 4), ChangeSource::kHost);
    EXPECT_NEAR(*LastWrite(Amount(1, 3)), 0.9f, 1e-6f);

    // Beyond 1 the engine amount stays at 1.
    manager.Change(kGa + 1, 1.0f, ChangeSource::kHost);
    // The sum is now 1 + 1 = 2, which would map to 1.5.
    manager.Change(kGa + 3, 1.0f, ChangeSource::kHost);
    EXPECT_EQ(*LastWrite(Amount(1, 3)), 1.0f);

    // Row 0 drops out: row 1 alone; then row 1 too: back to no modulation.
    manager.Change(kGa + 3, 0.7f, ChangeSource::kHost);
    // Row 0's cell still holds 1.0 but no longer counts without a source; cell (1, 1) alone gives
    // 0.4.
    manager.Change(kGs + 0, Item(0, 4), ChangeSource::kHost);
    EXPECT_NEAR(*LastWrite(Amount(1, 3)), 0.7f, 1e-6f);
    manager.mCalls.clear();
    // Nothing feeds the pair any more, so the matrix has to write 0.5 itself, or the last
    // modulation would stay in the engine amount.
    manager.Change(kGs + 1, Item(0, 4), ChangeSource::kHost);
    EXPECT_EQ(manager.Performs().size(), 1u);
    EXPECT_EQ(*LastWrite(Amount(1, 3)), 0.5f);
    EXPECT_EQ(matrix->GetRowSources(), (std::vector<int32_t>{-1, -1}));
}

TEST_F(ModMatrixManagerTest, ColumnsAddUpAndReleaseTheirDestination)
{
    Create();
    manager.Change(kGs + 1, Item(3, 4), ChangeSource::kHost); // row 1: source 2
    manager.Change(kGd + 0, Item(1, 5), ChangeSource::kHost); // column 0: destination 0
    manager.Change(kGa + 2, 0.75f, ChangeSource::kHost);      // cell (1, 0): 0.5
    EXPECT_NEAR(*LastWrite(Amount(2, 0)), 0.75f, 1e-6f);

    manager.Change(kGa + 3, 0.25f, ChangeSource::kHost);      // cell (1, 1): -0.5
    manager.Change(kGd + 1, Item(1, 5), ChangeSource::kHost); // column 1 joins destination 0
    EXPECT_NEAR(*LastWrite(Amount(2, 0)), 0.5f, 1e-6f);

    // Column 1 moves to destination 2: destination 0 keeps column 0, destination 2 gets column 1.
    manager.Change(kGd + 1, Item(3, 5), ChangeSource::kHost);
    EXPECT_NEAR(*LastWrite(Amount(2, 0)), 0.75f, 1e-6f);
    // One selector move updates two pairs: the old one loses the -0.5, and the new one, amount
    // 108, receives it as 0.25.
    EXPECT_NEAR(*LastWrite(Amount(2, 2)), 0.25f, 1e-6f);
    EXPECT_EQ(matrix->GetColumnDestinations(), (std::vector<int32_t>{0, 2}));
}

TEST_F(ModMatrixManagerTest, AColumnWithoutDestinationChangesNothing)
{
    Create();
    manager.Change(kGs + 0, Item(1, 4), ChangeSource::kHost);
    EXPECT_TRUE(manager.Performs().empty()); // no column has a destination yet
    manager.Change(kGa + 0, 0.9f, ChangeSource::kHost);
    manager.Change(kGa + 1, 0.9f, ChangeSource::kHost);
    EXPECT_TRUE(manager.Performs().empty());
    // Changes of parameters outside the matrix are not followed.
    manager.Change(Amount(0, 0), 0.1f, ChangeSource::kHost);
    // The matrix writes the engine amounts without listening to them, so an outside edit gets no
    // answering write.
    EXPECT_TRUE(manager.Performs().empty());
}

TEST_F(ModMatrixManagerTest, ConstructionAppliesTheCurrentMatrix)
{
    manager.Change(kGs + 0, Item(1, 4), ChangeSource::kPreset); // source 0
    manager.Change(kGd + 0, Item(2, 5), ChangeSource::kPreset); // destination 1
    manager.Change(kGa + 0, 0.6f, ChangeSource::kPreset);       // 0.2
    ActionElement element(kElement);
    // Built without Create, which would clear the very writes checked here: construction has to
    // read values that were set before it existed.
    matrix = CreateAction<ModMatrixManager>(element, manager, "modmatrixmanager");
    EXPECT_NEAR(*LastWrite(Amount(0, 1)), 0.6f, 1e-6f);
    EXPECT_EQ(matrix->GetRowSources(), (std::vector<int32_t>{0, -1}));
    EXPECT_EQ(matrix->GetColumnDestinations(), (std::vector<int32_t>{1, -1}));

    // Destroyed, it leaves every parameter it followed.
    matrix.reset();
    EXPECT_EQ(manager.Param(kGs).GetListenerCount(), 0u);
    EXPECT_EQ(manager.Param(kGa + 3).GetListenerCount(), 0u);
    manager.mCalls.clear();
    // Cell (0, 0) was feeding amount 103, so a listener left behind would write here.
    manager.Change(kGa + 0, 0.1f, ChangeSource::kHost);
    EXPECT_TRUE(manager.Performs().empty());
}

TEST_F(ModMatrixManagerTest, SelectorChoicesAndAmountIds)
{
    struct Case
    {
        float value;
        uint64_t count;
        int32_t choice;
    };
    // The expected choices fit count + 1 equal bands, the lowest meaning none: with 3 choices a
    // band is 0.25 wide, so 0.24 gives -1 and 0.25 gives 0. Values outside 0 ... 1 take the
    // nearest end, and a count of 0 gives -1.
    const Case cases[] = {{0.0f, 3, -1}, {0.24f, 3, -1}, {0.25f, 3, 0}, {2.0f / 3.0f, 3, 1}, {1.0f, 3, 2},
                          {7.0f, 3, 2},  {-1.0f, 3, -1}, {1.0f, 4, 3},  {1.0f, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ModMatrixManager::SelectorChoice(c.value, c.count), c.choice) << c.value << " of " << c.count;

    Create();
    EXPECT_EQ(matrix->GetAmountParamId(2, 3), kA0 + 2 + 9);
    EXPECT_EQ(ErrorOf([&] { matrix->GetAmountParamId(3, 0); }), "[ModMatrixManager] out of range src index.");
    EXPECT_EQ(ErrorOf([&] { matrix->GetAmountParamId(-1, 0); }), "[ModMatrixManager] out of range src index.");
    EXPECT_EQ(ErrorOf([&] { matrix->GetAmountParamId(0, 4); }), "[ModMatrixManager] out of range dest index.");
}

TEST_F(ModMatrixManagerTest, CreationErrors)
{
    const std::string children = R"(<first_amount param="Amount0"/><first_gui_src param="Src0"/>
        <first_gui_dest param="Dest0"/><first_gui_amount param="Cell0"/>)";
    const std::string counts = R"(nb-rows="2" nb-cols="2" engine-src="3" engine-dest="4")";
    struct Case
    {
        std::string xml;
        std::string message;
    };
    // Where several things are wrong, the message shows which check comes first: child nodes
    // without a param still report the next missing node. Three rows would need selectors 200 to
    // 202, and 202 is not registered.
    const Case cases[] = {
        {R"(<m nb-cols="2" engine-src="3" engine-dest="4">)" + children + "</m>",
         "[ModMatrixManager] attribute nb-rows missing"},
        {R"(<m nb-rows="2" engine-src="3" engine-dest="4">)" + children + "</m>",
         "[ModMatrixManager] attribute nb-cols missing"},
        {R"(<m nb-rows="2" nb-cols="2" engine-dest="4">)" + children + "</m>",
         "[ModMatrixManager] attribute engine-src missing"},
        {R"(<m nb-rows="2" nb-cols="2" engine-src="3">)" + children + "</m>",
         "[ModMatrixManager] attribute engine-dest missing"},
        {"<m " + counts + "/>", "[ModMatrixManager] node first_amount missing"},
        {"<m " + counts + R"(><first_amount param="Amount0"/></m>)", "[ModMatrixManager] node first_gui_src missing"},
        {"<m " + counts + R"(><first_amount/><first_gui_src/></m>)", "[ModMatrixManager] node first_gui_dest missing"},
        {"<m " + counts + R"(><first_amount/><first_gui_src/><first_gui_dest/></m>)",
         "[ModMatrixManager] node first_gui_amount missing"},
        {R"(<m nb-rows="two" nb-cols="2" engine-src="3" engine-dest="4">)" + children + "</m>",
         "invalid stoi argument"},
        {R"(<m nb-rows="-2" nb-cols="2" engine-src="3" engine-dest="4">)" + children + "</m>",
         "[ModMatrixManager] attribute nb-rows must not be negative: -2"},
        {R"(<m nb-rows="2000" nb-cols="2000" engine-src="3" engine-dest="4">)" + children + "</m>",
         "[ModMatrixManager] too many cells: 2000 x 2000"},
        // A grid reaching past the slot's parameters, and an absent param name.
        {R"(<m nb-rows="3" nb-cols="2" engine-src="3" engine-dest="4">)" + children + "</m>",
         "ParamInterface 202 not found"},
        {"<m " + counts + R"(><first_amount param="Amount0"/><first_gui_src/>
            <first_gui_dest param="Dest0"/><first_gui_amount param="Cell0"/></m>)",
         "ParamInterface 4294967295 not found"},
    };
    // The cases share one set of parameters, so a listener that any of them left on kGs would
    // still be counted after the loop.
    for (const Case& c : cases)
    {
        ActionElement element(c.xml);
        EXPECT_EQ(ErrorOf([&] { CreateAction<ModMatrixManager>(element, manager, "modmatrixmanager"); }),
                  c.message)
            << c.xml;
    }
    // Nothing is left subscribed by a failed creation.
    EXPECT_EQ(manager.Param(kGs).GetListenerCount(), 0u);
}
