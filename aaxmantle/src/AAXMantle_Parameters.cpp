/*
 * Hosts one plug-in inside one AAX instance and passes parameters, state, latency and timer calls
 * between the two sides. Construction finds the plug-in, checks its vendor and ID and starts it;
 * EffectInit then publishes its parameters under their decimal index, and destruction stops it
 * before deleting it. A rejected or missing plug-in leaves mFakeHost null, a state the methods
 * that use it test for. Host changes pass through UpdateParameterNormalizedValue, while the
 * plug-in's own changes come back through the IFakeHostOwner methods at the end.
 */
#include "aaxmantle/src/AAXMantle_Parameters.h"

#include "aaxmantle/src/AAXMantleDefines.h"
#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/EntryGuard.h"
#include "aaxmantle/src/IFakeHost.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst2/CFakeHostVST2.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"
#include "basictools/CLog.h"
#include "basictools/LogConfLoader.h"
#include "basictools/Resources.h"
#include "platform/aax/AAX_CBinaryDisplayDelegate.h"
#include "platform/aax/AAX_CBinaryTaperDelegate.h"
#include "platform/aax/AAX_CLinearTaperDelegate.h"
#include "platform/aax/AAX_CNumberDisplayDelegate.h"
#include "platform/aax/AAX_CParameter.h"
#include "platform/aax/AAX_IController.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// Each constructor raises the count before doing anything else, and the destructor lowers it as
// its last step. fetch_sub returns the value before the subtraction, so the instance that reads 1
// is the last one and releases the logger.
std::atomic<int32_t> gLiveInstances{0};

// The plug-in parameter an identifier names: its whole text a decimal number, or -1.
int32_t IndexOf(AAX_CParamID identifier)
{
    if (!identifier || !*identifier)
        return -1;
    const char* end = identifier + std::strlen(identifier);
    int32_t index = -1;
    const auto [ptr, ec] = std::from_chars(identifier, end, index);
    // The whole text must be consumed: "12" gives 12, "12a" stops at the letter and gives -1, and
    // "-3" parses but is refused as negative. The master bypass identifier fails at its first
    // letter.
    if (ec != std::errc() || ptr != end || index < 0)
        return -1;
    return index;
}

// The host for the plug-in file of the build's format, found in the fixed plug-in folders.
std::unique_ptr<IFakeHost> CreateFakeHost(IFakeHostOwner* owner, const char* format, const std::string& extension)
{
    if (std::strcmp(format, "vst3") == 0)
        return std::make_unique<CFakeHostVST3>(owner, PluginLocator::FindPluginFile(VST_PLUGIN_NAME));
    if (std::strcmp(format, "vst") == 0)
        return std::make_unique<CFakeHostVST2>(owner, PluginLocator::FindVst2PluginFile(VST_PLUGIN_NAME));
    // An unknown format is logged and yields no host; Construct then leaves the instance without a
    // plug-in. The extension is used for this message only.
    VELMORA_LOG("fakehost", CLog::kError, "Extension not well defined ", "\n[LOG] ## " "VST_PLUGIN_NAME" " = ",
                VST_PLUGIN_NAME, "\n[LOG] ## " "file_extension" " = ", extension);
    return nullptr;
}
}

// The guard sits inside the body, so a failure in Construct still leaves a constructed object,
// whose destructor balances the count.
AAXMantle_Parameters::AAXMantle_Parameters()
{
    gLiveInstances.fetch_add(1);
    AAXMantleEntry::GuardVoid("AAXMantle_Parameters::AAXMantle_Parameters", [this] { Construct(file_extension); });
}

AAXMantle_Parameters::AAXMantle_Parameters(PluginFormat format)
{
    gLiveInstances.fetch_add(1);
    // A null extension becomes an empty string, which matches neither format, so the instance ends
    // up without a plug-in.
    AAXMantleEntry::GuardVoid("AAXMantle_Parameters::AAXMantle_Parameters",
                              [this, format] { Construct(format.mExtension ? format.mExtension : ""); });
}

// Takes ownership of the given host as it is: Construct is skipped, so there is no vendor or ID
// check and no Init call here. The destructor still calls Quit on it.
AAXMantle_Parameters::AAXMantle_Parameters(std::unique_ptr<IFakeHost> fakeHost) : mFakeHost(std::move(fakeHost))
{
    gLiveInstances.fetch_add(1);
}

AAX_CEffectParameters* AAXMantle_Parameters::Create()
{
    // A failed creation gives the caller a null pointer; a successful one hands over an object
    // that nothing here deletes.
    return AAXMantleEntry::Guard(
        "AAXMantle_Parameters::Create",
        []() -> AAX_CEffectParameters* {
            VELMORA_LOG("parameters", CLog::kError, "AAXMantle_Parameters::Create");
            return new AAXMantle_Parameters();
        },
        static_cast<AAX_CEffectParameters*>(nullptr));
}

int32_t AAXMantle_Parameters::LiveInstances()
{
    return gLiveInstances.load();
}

// Runs in a fixed order: logging first, so that the later steps can report, then creating the
// host, checking its identity and calling Init. Each early return leaves mFakeHost null.
void AAXMantle_Parameters::Construct(const char* format)
{
    Velmora::Resources* resources = Velmora::Resources::GetInstance();
    resources->EnsureSearchPaths();
    if (const std::string conf = FindLogConf(); !conf.empty())
    {
        try
        {
            CLog::GetInstance()->InitLog(conf, "");
            VELMORA_LOG("fakehost", CLog::kInfo, "Config file : ", conf);
        }
        catch (const std::exception& e)
        {
            VELMORA_LOG("warning", CLog::kError, "log.conf not read: ", e.what());
        }
    }

    // A VST 2 plug-in is a plain shared library here.
    const std::string extension = std::strcmp(format, "vst") == 0 ? "so" : format;
    VELMORA_LOG("fakehost", CLog::kNotice, "########################################");
    VELMORA_LOG("fakehost", CLog::kNotice, "###########   Bundle Info   ############");
    VELMORA_LOG("fakehost", CLog::kNotice, "########################################");
    VELMORA_LOG("fakehost", CLog::kNotice, "## Bundle id           : ", AAX_BUNDLE_ID);
    VELMORA_LOG("fakehost", CLog::kNotice, "## AAX Mantle Version : ", WRAPPER_VERSION);
    VELMORA_LOG("fakehost", CLog::kNotice, "## VST Plugin          : ", VST_PLUGIN_NAME);
    VELMORA_LOG("fakehost", CLog::kNotice, "## File extension      : ", extension);
    VELMORA_LOG("fakehost", CLog::kNotice, "## AAX Unique ID       : ", static_cast<uint32_t>(cWrapper_ProductID));
    VELMORA_LOG("fakehost", CLog::kNotice, "## Git Revision        : ", GIT_REVISION);
    VELMORA_LOG("fakehost", CLog::kNotice, "########################################");

    // The host receives this object as its owner while the constructor is still running. The
    // members are initialised by then, so a call back would find a cleared loading flag and an
    // empty edit set.
    mFakeHost = CreateFakeHost(this, format, extension);
    if (!mFakeHost)
    {
        VELMORA_LOG("fakehost", CLog::kError, "Fakehost null.");
        return;
    }

    // The identity is read before Init, so that a plug-in that fails a check is dropped without
    // having been initialised.
    const std::string vendor = mFakeHost->GetVendor();
    const int32_t uniqueId = mFakeHost->GetUniqueId();
    VELMORA_LOG("fakehost", CLog::kNotice, "###########   Plugins Info   ###########");
    VELMORA_LOG("fakehost", CLog::kNotice, "## Vendor   : ", vendor);
    VELMORA_LOG("fakehost", CLog::kNotice, "## Version  : ", mFakeHost->GetVersion());
    VELMORA_LOG("fakehost", CLog::kNotice, "## Unique ID: ", uniqueId);
    VELMORA_LOG("fakehost", CLog::kNotice, "########################################");

    std::string lowered = vendor;
    // Case does not matter but the whole name must match: "VELMORA" passes, "Velmora Audio" does
    // not. The cast to unsigned char is needed because tolower is undefined for negative values
    // other than EOF.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != "velmora")
    {
        VELMORA_LOG("fakehost", CLog::kError, "WARNING !!! Plugins not enabled, coming from ", vendor);
        // Quit is not called here or in the ID check below, since Init has not run yet.
        mFakeHost.reset();
        return;
    }
    // A unique ID of 0 skips the comparison and is accepted. Any other value must equal the
    // product ID, compared as unsigned because the host class reports a signed number.
    if (uniqueId != 0 && static_cast<uint32_t>(uniqueId) != cWrapper_ProductID)
    {
        VELMORA_LOG("fakehost", CLog::kError, "WARNING !!! AAX Plugins product ID different of VST unique id ",
                    "\n[LOG] ## " "VSTUniqueID" " = ", uniqueId, "\n[LOG] ## " "cWrapper_ProductID" " = ",
                    static_cast<uint32_t>(cWrapper_ProductID));
        mFakeHost.reset();
        return;
    }
    mFakeHost->Init();
}

AAXMantle_Parameters::~AAXMantle_Parameters()
{
    AAXMantleEntry::GuardVoid("AAXMantle_Parameters::~AAXMantle_Parameters", [this] {
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::~AAXMantle_Parameters");
        if (mFakeHost)
        {
            // Quit must come while the host object still exists. Both steps log, so they have to
            // precede the release of the logger at the end.
            mFakeHost->Quit();
            VELMORA_LOG("parameters", CLog::kInfo, " QUIT OK");
            mFakeHost.reset();
            VELMORA_LOG("parameters", CLog::kInfo, " DELETE  OK");
            VELMORA_LOG("parameters", CLog::kInfo, " NULL  OK");
        }
    });
    // The logger is shared by every instance of the process: only the last one lets it go.
    if (gLiveInstances.fetch_sub(1) == 1)
        CLog::ReleaseInstance();
}

// Runs the base class first, then tells the plug-in's host about a mono input. Without a
// controller there is no stem format to ask for, and the call still succeeds.
AAX_Result AAXMantle_Parameters::Initialize(AAX_IController* controller)
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::Initialize", [&]() -> AAX_Result {
        AAX_CEffectParameters::Initialize(controller);
        if (!controller)
            return AAX_SUCCESS;
        // Both formats start as None, so an input query that leaves its variable untouched is
        // treated as not mono.
        AAX_EStemFormat input = AAX_eStemFormat_None;
        AAX_EStemFormat output = AAX_eStemFormat_None;
        controller->GetInputStemFormat(&input);
        controller->GetOutputStemFormat(&output);
        if (input != AAX_eStemFormat_Mono)
            return AAX_SUCCESS;
        if (mFakeHost)
            mFakeHost->UseMonoInputStem(output);
        return AAX_SUCCESS;
    });
}

void AAXMantle_Parameters::AddPluginParameter(int32_t index, const std::string& name, float value, bool automatable,
                                              bool withSteps)
{
    // The decimal index is the link between both sides: plug-in parameter 7 is published as "7",
    // and IndexOf turns it back into 7.
    const std::string identifier = std::to_string(index);
    // The taper runs linearly from 0 to 1, so the parameter's real value and its normalized value
    // are the same number. It is shown with two decimals.
    auto* parameter = new AAX_CParameter<float>(identifier.c_str(), name, value,
                                                AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                AAX_CNumberDisplayDelegate<float, 2, 0>(), automatable);
    // EffectInit asks for 50 steps; RefreshParameters does not, so a replaced parameter keeps the
    // default step count.
    if (withSteps)
        parameter->SetNumberOfSteps(50);
    parameter->SetType(AAX_eParameterType_Continuous);
    mParameterManager.AddParameter(parameter);
}

// Publishes the master bypass first, which exists even without a plug-in, then the exposed plug-in
// parameters, and calls Setup on the host last.
AAX_Result AAXMantle_Parameters::EffectInit()
{
    auto* bypass = new AAX_CParameter<bool>(kMasterBypassID, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                            AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(bypass);
    // Connects the parameter to context field 0, where the process procedure reads it as
    // mBypassIn.
    mPacketDispatcher.RegisterPacket(kMasterBypassID, kField_BypassIn);

    if (!mFakeHost)
        return AAX_SUCCESS;
    const int32_t count = mFakeHost->GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        // A parameter that is not exposed is skipped without renumbering. If 3 is hidden, the
        // identifiers run "2", "4", and each still names its plug-in index.
        if (!mFakeHost->GetParameterInfo(i, name, value, automatable))
            continue;
        AddPluginParameter(i, name, value, automatable, true);
        VELMORA_LOG("parameters", CLog::kDebug, "AAXMantle_Parameters::EffectInit", " Add Parameter id:", i,
                    " name:", name, " value:", value, " uid=", std::to_string(i));
    }
    mFakeHost->Setup();
    return AAX_SUCCESS;
}

// Clears the block, then writes the instance pointer if the field is the parameters block. Other
// fields start as zero bytes, and a block too small for a pointer stays cleared.
AAX_Result AAXMantle_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) const
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::ResetFieldData", [&]() -> AAX_Result {
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::ResetFieldData");
        if (data && size > 0)
            std::memset(data, 0, size);
        if (field == kField_Parameters && data && size >= sizeof(AAXMantle_Parameters*))
        {
            // The method is const, but the process procedure needs a non-const instance. What is
            // copied is the pointer itself, not the object, so the block is valid only while this
            // instance lives.
            auto* self = const_cast<AAXMantle_Parameters*>(this);
            std::memcpy(data, &self, sizeof self);
        }
        return AAX_SUCCESS;
    });
}

// Carries a host-side change to the plug-in in two steps: first the parameter itself, then the
// link between the master bypass and the plug-in's own bypass. The base class is called at the end
// with or without a plug-in.
AAX_Result AAXMantle_Parameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                AAX_EUpdateSource source)
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::UpdateParameterNormalizedValue", [&]() -> AAX_Result {
        if (mFakeHost && identifier)
        {
            const bool isMasterBypass = std::strcmp(identifier, kMasterBypassID) == 0;
            if (!isMasterBypass)
            {
                // While the plug-in's editor is editing this parameter the change came from the
                // plug-in, and sending it back would echo the edit.
                if (GetForwardChanges(identifier))
                {
                    const int32_t index = IndexOf(identifier);
                    std::string name;
                    float current = 0.0f;
                    bool automatable = false;
                    // Differences up to 0.000001 are not sent: from 0.5, a change to 0.5000001 is
                    // dropped and one to 0.51 goes through. A current value of exactly -1 also
                    // blocks the change.
                    if (index >= 0 && mFakeHost->GetParameterInfo(index, name, current, automatable) &&
                        std::fabs(value - static_cast<double>(current)) > 1e-6 && current != -1.0f)
                    {
                        VELMORA_LOG("parameters", CLog::kDebug, "AAXMantle_Parameters::UpdateParameterNormalizedValue",
                                    " Update parameter ", name, " from ", current, " to ", value);
                        // The value goes to both halves of the plug-in: its controller, and the
                        // queue of changes for processing. Dropping either call would let the two
                        // disagree.
                        mFakeHost->SetControllerParameter(index, value);
                        mFakeHost->AddInputChangeForProcessing(index, value);
                    }
                }
                else
                    VELMORA_LOG("parameters", CLog::kDebug, "AAXMantle_Parameters::UpdateParameterNormalizedValue",
                                " Parameter ", identifier, " was changed from GUI: no need to process it.");
            }
            // The link works both ways: a change of the plug-in's bypass sets the master bypass,
            // and a change of the master bypass is sent to the plug-in. An ID of -1 means the
            // plug-in has no bypass, and nothing is linked.
            const int32_t bypass = mFakeHost->GetBypassParameterId();
            if (bypass != -1)
            {
                if (mFakeHost->GetBypassParameterIdText() == identifier)
                    AAX_CEffectParameters::SetParameterNormalizedValue(kMasterBypassID, value);
                else if (isMasterBypass)
                {
                    // Sent directly, without the difference test used for ordinary parameters.
                    mFakeHost->SetControllerParameter(bypass, value);
                    mFakeHost->AddInputChangeForProcessing(bypass, value);
                }
            }
        }
        return AAX_CEffectParameters::UpdateParameterNormalizedValue(identifier, value, source);
    });
}

// Stores the exceptions, so an identifier not in the set is forwarded. Calls are not counted:
// after two calls with false, a single call with true resumes forwarding.
void AAXMantle_Parameters::SetForwardChanges(const std::string& identifier, bool forward)
{
    if (forward)
        mEditedByPlugin.erase(identifier);
    else
        mEditedByPlugin.insert(identifier);
}

// Brings published parameters in line with the plug-in's current names, exposure and automation
// flags. The master bypass is not touched, because its identifier is not a number.
void AAXMantle_Parameters::RefreshParameters()
{
    if (!mFakeHost)
        return;
    const int32_t count = mFakeHost->GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        float value = 0.0f;
        bool automatable = false;
        const bool exposed = mFakeHost->GetParameterInfo(i, name, value, automatable);
        const std::string identifier = std::to_string(i);
        const AAX_IParameter* existing = mParameterManager.GetParameterByID(identifier.c_str());
        // An index without a published parameter is passed over, so this method replaces and
        // removes but does not add new ones.
        if (!existing)
            continue;
        if (!exposed)
        {
            mParameterManager.RemoveParameterByID(identifier.c_str());
            continue;
        }
        // The value is not compared; a parameter that differs only in value is left in place.
        if (existing->Name() == name && existing->Automatable() == automatable)
            continue;
        // The old parameter goes first because the new one uses the same identifier. After this
        // call the pointer in existing must not be used.
        mParameterManager.RemoveParameterByID(identifier.c_str());
        AddPluginParameter(i, name, value, automatable, false);
    }
}

// Passes the host's periodic call on to the plug-in's host, and succeeds without one.
AAX_Result AAXMantle_Parameters::TimerWakeup()
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::TimerWakeup", [&]() -> AAX_Result {
        if (mFakeHost)
            mFakeHost->TimerWakeup();
        return AAX_SUCCESS;
    });
}

// Two chunks: index 0 is the controls chunk, handled by the base class, and index 1 is the
// plug-in's state under the product ID. The count must match GetChunkIDFromIndex.
AAX_Result AAXMantle_Parameters::GetNumberOfChunks(int32_t* count) const
{
    if (!count)
        return AAX_ERROR_NULL_OBJECT;
    *count = 2;
    return AAX_SUCCESS;
}

// An index outside 0 and 1 sets the ID to 0 and returns an error.
AAX_Result AAXMantle_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) const
{
    if (!chunkId)
        return AAX_ERROR_NULL_OBJECT;
    if (index == 0)
        *chunkId = AAX_ControlsChunkID;
    else if (index == 1)
        *chunkId = cWrapper_ProductID;
    else
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    return AAX_SUCCESS;
}

AAX_Result AAXMantle_Parameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) const
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::GetChunkSize", [&]() -> AAX_Result {
        if (!size)
            return AAX_ERROR_NULL_OBJECT;
        if (chunkId == cWrapper_ProductID)
        {
            if (!mFakeHost)
                return AAX_SUCCESS;
            int32_t declared = 0;
            // A null buffer asks GetState for the size only. The caller's size is written only on
            // success.
            const AAX_Result result = mFakeHost->GetState(declared, nullptr);
            if (result == AAX_SUCCESS)
                *size = static_cast<uint32_t>(declared);
            return result;
        }
        return AAX_CEffectParameters::GetChunkSize(chunkId, size);
    });
}

AAX_Result AAXMantle_Parameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) const
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::GetChunk", [&]() -> AAX_Result {
        if (!chunk)
            return AAX_ERROR_NULL_OBJECT;
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::GetChunk", " IN ", chunkId, " size = ",
                    chunk->fSize);
        if (chunkId != cWrapper_ProductID)
            return AAX_CEffectParameters::GetChunk(chunkId, chunk);
        if (!mFakeHost)
            return AAX_SUCCESS;
        // The size works in both directions: GetState receives the chunk's size along with the
        // buffer and replaces it with the size of the state. On failure the chunk's fSize keeps
        // its value.
        int32_t size = chunk->fSize;
        const AAX_Result result = mFakeHost->GetState(size, chunk->fData);
        if (result != AAX_SUCCESS)
            return result;
        chunk->fSize = size;
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::GetChunk", " OUT ", chunkId, " size = ",
                    chunk->fSize);
        return AAX_SUCCESS;
    });
}

AAX_Result AAXMantle_Parameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    // Clears the loading flag however the call ends.
    struct Loading
    {
        // The release store pairs with the acquire load in IsChunkLoading on the audio thread. The
        // object is created before the guard, so the flag also covers the controls chunk and is
        // cleared after the guarded body has ended.
        explicit Loading(std::atomic<bool>& flag) : mFlag(flag) { mFlag.store(true, std::memory_order_release); }
        ~Loading() { mFlag.store(false, std::memory_order_release); }
        std::atomic<bool>& mFlag;
    } loading(mChunkLoading);
    return AAXMantleEntry::Guard("AAXMantle_Parameters::SetChunk", [&]() -> AAX_Result {
        if (!chunk)
            return AAX_ERROR_NULL_OBJECT;
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::SetChunk", " IN ", chunkId, " size = ",
                    chunk->fSize);
        if (chunkId != cWrapper_ProductID)
            return AAX_CEffectParameters::SetChunk(chunkId, chunk);
        if (!mFakeHost)
            return AAX_SUCCESS;
        // A negative size must be stopped before the cast below, where -1 would become 4294967295.
        if (chunk->fSize < 0)
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        // A chunk the plug-in's host refuses is reported, its state kept.
        const AAX_Result result = mFakeHost->SetState(static_cast<uint32_t>(chunk->fSize), chunk->fData);
        VELMORA_LOG("parameters", CLog::kInfo, "AAXMantle_Parameters::SetChunk", " OUT ", chunkId, " size = ",
                    chunk->fSize);
        return result;
    });
}

// This and the next two overrides take the host's calls and add only the guard around the base
// class. The std::string overloads further down serve the plug-in's side.
AAX_Result AAXMantle_Parameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value)
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::SetParameterNormalizedValue", [&] {
        return AAX_CEffectParameters::SetParameterNormalizedValue(identifier, value);
    });
}

AAX_Result AAXMantle_Parameters::TouchParameter(AAX_CParamID identifier)
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::TouchParameter",
                                 [&] { return AAX_CEffectParameters::TouchParameter(identifier); });
}

AAX_Result AAXMantle_Parameters::ReleaseParameter(AAX_CParamID identifier)
{
    return AAXMantleEntry::Guard("AAXMantle_Parameters::ReleaseParameter",
                                 [&] { return AAX_CEffectParameters::ReleaseParameter(identifier); });
}

// Returns false and leaves the caller's rate unchanged when there is no controller or the query
// fails.
bool AAXMantle_Parameters::GetSampleRate(double& rate)
{
    float hostRate = 0.0f;
    if (!mController || mController->GetSampleRate(&hostRate) != AAX_SUCCESS)
        return false;
    rate = static_cast<double>(hostRate);
    return true;
}

// Without a controller the latency is dropped, not kept for later.
void AAXMantle_Parameters::SetSignalLatency(int samples)
{
    if (mController)
        mController->SetSignalLatency(samples);
}

// Naming the base class calls its version directly, not the guarded override above.
void AAXMantle_Parameters::TouchParameter(const std::string& identifier)
{
    AAX_CEffectParameters::TouchParameter(identifier.c_str());
}

void AAXMantle_Parameters::ReleaseParameter(const std::string& identifier)
{
    AAX_CEffectParameters::ReleaseParameter(identifier.c_str());
}

// A change made in the plug-in's editor enters the AAX side here. With forwarding switched off for
// the identifier, UpdateParameterNormalizedValue does not send it back.
void AAXMantle_Parameters::SetParameterNormalizedValue(const std::string& identifier, double value)
{
    AAX_CEffectParameters::SetParameterNormalizedValue(identifier.c_str(), value);
}
