/*
 * Tells the AAX host what this library offers: one effect with one algorithm component, the two
 * creation functions and the package names. GetEffectDescriptions runs the description and the
 * naming under separate guards, so the second step does not depend on the first. The component
 * description ties each context field to its index and ends by registering the process procedure,
 * so it has to stay in step with AAXMantle_AlgorithmContext.
 */
#include "aaxmantle/src/AAXMantle_Describe.h"

#include "aaxmantle/src/AAXMantleDefines.h"
#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/AAXMantle_Parameters.h"
#include "aaxmantle/src/CWrapperGUI.h"
#include "aaxmantle/src/EntryGuard.h"
#include "basictools/CLog.h"
#include "basictools/LogConfLoader.h"
#include "basictools/Resources.h"
#include "platform/aax/AAX_ICollection.h"
#include "platform/aax/AAX_IComponentDescriptor.h"
#include "platform/aax/AAX_IEffectDescriptor.h"
#include "platform/aax/AAX_IPropertyMap.h"

#include <cstdio>

namespace
{
// Sixteen set bits, one for each MIDI channel.
constexpr uint32_t kAllChannels = 0xFFFF;
// The size of one pointer in a 64-bit process. The meter and parameters blocks hold pointers, and
// ResetFieldData stores the instance only in a block at least that large.
constexpr int32_t kPrivateDataSize = 8;
constexpr uint32_t kDefaultOptions = 0;
constexpr int32_t kAuxStems = 16;

// Logging is optional for the description: without a conf the function returns quietly, and an
// InitLog failure is logged while the description goes on.
void ReadLogConfiguration()
{
    Velmora::Resources::GetInstance()->EnsureSearchPaths();
    const std::string conf = FindLogConf();
    if (conf.empty())
        return;
    try
    {
        CLog::GetInstance()->InitLog(conf, "");
        CLog::GetInstance()->Log("description", CLog::kInfo, "GetEffectDescriptions");
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("warning", CLog::kError, "log.conf not read: ", e.what());
    }
}

// The result starts as an error and stays so if either descriptor cannot be made; otherwise it is
// whatever AddEffect returns.
AAX_Result Describe(AAX_ICollection* collection)
{
    std::printf(" Entry point on our plugin %s \n", VST_PLUGIN_NAME);
    ReadLogConfiguration();
    AAX_Result result = AAX_ERROR_NULL_OBJECT;
    if (AAX_IEffectDescriptor* effect = collection->NewDescriptor())
    {
        std::printf(" AAXMantle_GetPlugInDescription %s \n", VST_PLUGIN_NAME);
        if (AAX_IComponentDescriptor* component = effect->NewComponentDescriptor())
        {
            effect->AddName(VST_PLUGIN_NAME);
            effect->AddCategory(AAX_ePlugInCategory_SWGenerators);
            AAXMantle_DescribeAlgorithmComponent(component);
            effect->AddComponent(component);
            // The creation functions travel as untyped pointers, so the selector passed with each
            // one is what tells the host how to call it.
            effect->AddProcPtr(reinterpret_cast<void*>(&AAXMantle_Parameters::Create),
                               kAAX_ProcPtrID_Create_EffectParameters);
            effect->AddProcPtr(reinterpret_cast<void*>(&CWrapperGUI::Create), kAAX_ProcPtrID_Create_EffectGUI);
            result = collection->AddEffect(AAX_BUNDLE_ID, effect);
        }
    }
    return result;
}
}

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    if (!collection)
        return AAX_ERROR_NULL_OBJECT;
    const AAX_Result result = AAXMantleEntry::Guard("GetEffectDescriptions", [&] { return Describe(collection); });
    // The package is named whatever happened before.
    AAXMantleEntry::GuardVoid("GetEffectDescriptions", [&] {
        // These calls do not affect the returned result, which reports the description alone.
        collection->SetManufacturerName(MANUFACTURER_NAME);
        collection->AddPackageName(VST_PLUGIN_NAME);
        collection->SetPackageVersion(1);
    });
    return result;
}

AAX_Result AAXMantle_DescribeAlgorithmComponent(AAX_IComponentDescriptor* component)
{
    std::printf(" AAXMantle_DescribeAlgorithmComponent %s \n", VST_PLUGIN_NAME);
    if (!component)
        return AAX_ERROR_NULL_OBJECT;
    // The index passed with a field selects its slot in the context, so the calls need not follow
    // index order. A changed index must be changed in both the struct and the enum.
    component->AddAudioIn(kField_AudioIn);
    component->AddAudioOut(kField_AudioOut);
    component->AddPrivateData(kField_SideChainIndex, kPrivateDataSize, kDefaultOptions);
    component->AddPrivateData(kField_MeterTap, kPrivateDataSize, kDefaultOptions);
    component->AddAudioBufferLength(kField_BufferLength);
    component->AddMIDINode(kField_MIDIIn, AAX_eMIDINodeType_LocalInput, VST_PLUGIN_NAME, kAllChannels);
    component->AddMIDINode(kField_MIDIOut, AAX_eMIDINodeType_LocalOutput, VST_PLUGIN_NAME, kAllChannels);
    component->AddMIDINode(kField_Transport, AAX_eMIDINodeType_Transport, VST_PLUGIN_NAME, kAllChannels);
    component->AddSampleRate(kField_SampleRate);
    // The port carries one int32_t, the type mBypassIn points to. EffectInit registers the master
    // bypass for this same field.
    component->AddDataInPort(kField_BypassIn, sizeof(int32_t), AAX_eDataInPortType_Unbuffered);
    // ResetFieldData fills this block with the instance pointer, which is how the process
    // procedure finds its instance.
    component->AddPrivateData(kField_Parameters, kPrivateDataSize, kDefaultOptions);
    CLog::GetInstance()->Log("description", CLog::kInfo, "Private data added");

    char name[256];
    // Stems are named OutputStem_0 to OutputStem_15. They follow the stereo main output in the
    // context's channel array, so OutputStem_0 has channels 2 and 3.
    for (int32_t i = 0; i < kAuxStems; ++i)
    {
        std::snprintf(name, sizeof name, "OutputStem_%d", i);
        component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, name);
    }

    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (!properties)
        return AAX_SUCCESS;
    properties->AddProperty(AAX_eProperty_ManufacturerID, static_cast<AAX_CPropertyValue>(cWrapper_ManufacturerID));
    properties->AddProperty(AAX_eProperty_ProductID, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_Number60, 1);
    properties->AddProperty(AAX_eProperty_Number151, 0);
    properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_eStemFormat_Stereo);
    properties->AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Stereo);
    // The product ID also serves as the native plug-in ID, so changing it changes both.
    properties->AddProperty(AAX_eProperty_PlugInID_Native, static_cast<AAX_CPropertyValue>(cWrapper_ProductID));
    properties->AddProperty(AAX_eProperty_Number116, 0);
    properties->AddProperty(AAX_eProperty_Number58, 0x7FFFFFFF);
    // The properties are complete before they are passed on here, and the registration's result
    // becomes the function's result.
    return component->AddProcessProc_Native(&AAXMantle_AlgorithmProcessFunction, properties, nullptr, nullptr, nullptr);
}
