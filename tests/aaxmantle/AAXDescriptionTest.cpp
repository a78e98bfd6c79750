#include "FakeAaxHost.h"

#include "aaxmantle/src/AAXMantleDefines.h"
#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "platform/aax/AAX_Registration.h"

#include <gtest/gtest.h>

using namespace SolvaneTest;

namespace
{
static_assert(sizeof(AAXMantle_AlgorithmContext) == HostInstance::kFields * sizeof(void*),
              "one pointer per declared field");
}

TEST(AAXDescription, DeclaresOneInstrumentWithItsFieldsStemsNodesAndProperties)
{
    RecordedCollection collection;
    ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);

    ASSERT_TRUE(collection.mEffect);
    EXPECT_EQ(collection.mEffectIds, std::vector<std::string>{AAX_BUNDLE_ID});
    EXPECT_TRUE(collection.mEffectAdded);
    EXPECT_EQ(collection.mEffect->mNames, std::vector<std::string>{"Solvane V3"});
    EXPECT_EQ(collection.mEffect->mCategories, 0x800u);
    EXPECT_TRUE(collection.mEffect->mComponentAdded);
    EXPECT_NE(collection.mEffect->mProcs[kAAX_ProcPtrID_Create_EffectParameters], nullptr);
    EXPECT_NE(collection.mEffect->mProcs[kAAX_ProcPtrID_Create_EffectGUI], nullptr);
    EXPECT_EQ(collection.mManufacturer, "Velmora");
    EXPECT_EQ(collection.mPackageNames, std::vector<std::string>{"Solvane V3"});
    EXPECT_EQ(collection.mVersion, 1u);

    const RecordedComponent& c = *collection.Component();
    EXPECT_EQ(c.mOrder, (std::vector<int32_t>{5, 6, 7, 9, 8, 2, 3, 4, 1, 0, 10}));
    EXPECT_EQ(c.mDuplicateFields, 0);
    const std::map<int32_t, std::string> kinds = {{0, "data in"}, {1, "sample rate"},  {2, "midi"},
                                                  {3, "midi"},    {4, "midi"},         {5, "audio in"},
                                                  {6, "audio out"}, {7, "private"},    {8, "buffer length"},
                                                  {9, "private"}, {10, "private"}};
    for (const auto& [index, kind] : kinds)
        EXPECT_EQ(c.mFields.at(index).mKind, kind) << "field " << index;
    for (int32_t field : {7, 9, 10})
        EXPECT_EQ(c.mFields.at(field).mSize, 8) << "field " << field;
    EXPECT_EQ(c.mFields.at(0).mSize, 4);
    EXPECT_EQ(c.mFields.at(0).mType, AAX_eDataInPortType_Unbuffered);
    const std::map<int32_t, int32_t> nodeTypes = {{2, AAX_eMIDINodeType_LocalInput},
                                                  {3, AAX_eMIDINodeType_LocalOutput},
                                                  {4, AAX_eMIDINodeType_Transport}};
    for (const auto& [field, type] : nodeTypes)
    {
        EXPECT_EQ(c.mFields.at(field).mType, type) << "field " << field;
        EXPECT_EQ(c.mFields.at(field).mName, "Solvane V3");
        EXPECT_EQ(c.mFields.at(field).mMask, 0xFFFFu);
    }

    ASSERT_EQ(c.mAuxStems.size(), 16u);
    for (size_t i = 0; i < c.mAuxStems.size(); ++i)
    {
        EXPECT_EQ(c.mAuxStems[i].mName, "OutputStem_" + std::to_string(i));
        EXPECT_EQ(c.mAuxStems[i].mFormat, 65538);
        EXPECT_EQ(c.mAuxStems[i].mField, 0);
    }

    ASSERT_NE(c.mProc, nullptr);
    ASSERT_NE(c.mProcProperties, nullptr);
    const std::vector<std::pair<int32_t, int32_t>> properties = {
        {11, static_cast<int32_t>(AAX_FourCC('V', 'e', 'l', 'm'))},
        {12, static_cast<int32_t>(AAX_FourCC('S', 'O', 'L', '3'))},
        {60, 1},
        {151, 0},
        {51, 65538},
        {52, 65538},
        {13, static_cast<int32_t>(AAX_FourCC('S', 'O', 'L', '3'))},
        {116, 0},
        {58, 0x7FFFFFFF}};
    EXPECT_EQ(c.mProcProperties->mProperties, properties);
}

TEST(AAXDescription, MissingHostObjectsStillNameThePackage)
{
    struct Case
    {
        const char* mWhat;
        bool mDescriptor;
        bool mComponent;
        bool mPropertyMap;
        AAX_Result mResult;
        bool mEffectAdded;
        bool mProcess;
    };
    const Case cases[] = {
        {"no effect descriptor", false, true, true, AAX_ERROR_NULL_OBJECT, false, false},
        {"no component descriptor", true, false, true, AAX_ERROR_NULL_OBJECT, false, false},
        {"no property map", true, true, false, AAX_SUCCESS, true, false},
    };
    for (const Case& k : cases)
    {
        RecordedCollection collection;
        collection.mOfferDescriptor = k.mDescriptor;
        collection.mOfferComponent = k.mComponent;
        collection.mOfferPropertyMap = k.mPropertyMap;
        EXPECT_EQ(GetEffectDescriptions(&collection), k.mResult) << k.mWhat;
        EXPECT_EQ(collection.mEffectAdded, k.mEffectAdded) << k.mWhat;
        EXPECT_EQ(collection.Component() && collection.Component()->mProc, k.mProcess) << k.mWhat;
        EXPECT_EQ(collection.mManufacturer, "Velmora") << k.mWhat;
        EXPECT_EQ(collection.mPackageNames, std::vector<std::string>{"Solvane V3"}) << k.mWhat;
        EXPECT_EQ(collection.mVersion, 1u) << k.mWhat;
    }
}
