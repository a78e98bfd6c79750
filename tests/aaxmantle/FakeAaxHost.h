/*
 * Plays the AAX host for tests in two stages. First a RecordedCollection is passed to the
 * library's description code, and it, its effect and its component own the objects they hand out
 * and note what is declared on them. Then a HostInstance is built from that record and points a
 * table of context slots at its own buffers, values and MIDI nodes. From there the test drives the
 * effect through the instance, while the effect calls back into the same object as its controller
 * and automation delegate. The description must be finished before an instance is built, because
 * the constructor reads it once and keeps no reference.
 */
#pragma once

#include "MidiNode.h"

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "platform/aax/AAX_CEffectParameters.h"
#include "platform/aax/AAX_IAutomationDelegate.h"
#include "platform/aax/AAX_ICollection.h"
#include "platform/aax/AAX_IComponentDescriptor.h"
#include "platform/aax/AAX_IController.h"
#include "platform/aax/AAX_IEffectDescriptor.h"
#include "platform/aax/AAX_IEffectGUI.h"
#include "platform/aax/AAX_IEffectParameters.h"
#include "platform/aax/AAX_IPropertyMap.h"
#include "platform/aax/AAX_ITransport.h"
#include "platform/aax/AAX_IViewContainer.h"

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An AAX host of our own, as far as the wrapper sees one: it records a library's description,
// lays out each instance's context by the declared field indices, creates the objects through
// the registered creation functions, answers automation requests by updating the parameter (as
// a host does, from inside the request) and renders blocks through the process procedure.
namespace SolvaneTest
{
class RecordedPropertyMap : public AAX_IPropertyMap
{
public:
    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override
    {
        mProperties.emplace_back(property, value);
        return AAX_SUCCESS;
    }
    // A list rather than a map, so the order of declaration is kept and a property added twice
    // appears twice.
    std::vector<std::pair<int32_t, int32_t>> mProperties;
};

// What one context field was declared as. The kind decides how the other members read: for
// "private", mSize is the block size and mType holds the options; for "data in", they are the
// packet size and port type; for "midi", mType is the node type and mName and mMask are filled
// too. Elsewhere mType stays -1.
struct RecordedField
{
    // With every argument defaulted this is also the default constructor, which mFields[f] needs
    // when it creates a new entry.
    explicit RecordedField(std::string kind = {}, int32_t size = 0, int32_t type = -1, std::string name = {},
                           uint32_t mask = 0)
        : mKind(std::move(kind)), mSize(size), mType(type), mName(std::move(name)), mMask(mask)
    {
    }
    std::string mKind; // "audio in", "private", "midi", ...
    int32_t mSize;
    int32_t mType;
    std::string mName;
    uint32_t mMask;
};

class RecordedComponent : public AAX_IComponentDescriptor
{
public:
    AAX_Result AddAudioIn(AAX_CFieldIndex f) override { return Add(f, RecordedField("audio in")); }
    AAX_Result AddAudioOut(AAX_CFieldIndex f) override { return Add(f, RecordedField("audio out")); }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex f) override { return Add(f, RecordedField("buffer length")); }
    AAX_Result AddSampleRate(AAX_CFieldIndex f) override { return Add(f, RecordedField("sample rate")); }
    AAX_Result AddPrivateData(AAX_CFieldIndex f, int32_t size, uint32_t options) override
    {
        return Add(f, RecordedField("private", size, static_cast<int32_t>(options)));
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex f, AAX_EMIDINodeType type, const char* name, uint32_t mask) override
    {
        // A null name is stored as an empty string, since building a std::string from a null
        // pointer is undefined.
        return Add(f, RecordedField("midi", 0, type, name ? name : "", mask));
    }
    AAX_Result AddDataInPort(AAX_CFieldIndex f, uint32_t packetSize, AAX_EDataInPortType type) override
    {
        return Add(f, RecordedField("data in", static_cast<int32_t>(packetSize), type));
    }
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex f, int32_t format, const char* name) override
    {
        // Aux stems are kept apart from mFields and mOrder, so they get no context slot and are
        // not counted as duplicate fields.
        mAuxStems.push_back({"aux", f, format, name ? name : ""});
        return AAX_SUCCESS;
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        // With the flag off the description code gets null, which lets a test exercise its path
        // for a host that gives no property map.
        if (!mOfferPropertyMap)
            return nullptr;
        // Each map has its own allocation, so pointers handed out earlier stay valid when the
        // vector grows.
        mPropertyMaps.push_back(std::make_unique<RecordedPropertyMap>());
        return mPropertyMaps.back().get();
    }
    AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, AAX_CInstanceInitProc,
                                     AAX_CBackgroundProc, AAX_CSelector*) override
    {
        mProc = proc;
        // The downcast holds only for maps that came from NewPropertyMap; a null pointer stays
        // null.
        mProcProperties = static_cast<RecordedPropertyMap*>(properties);
        return AAX_SUCCESS;
    }

    // Field index of the first declaration of a kind (and MIDI node type), or -1.
    int32_t FieldOf(const std::string& kind, int32_t type = -1) const
    {
        // The map runs in ascending index order, so the lowest index wins, not the earliest
        // declaration: "midi" fields declared at 9 and then 4 give 4. A negative type matches
        // every type.
        for (const auto& [index, field] : mFields)
            if (field.mKind == kind && (type < 0 || field.mType == type))
                return index;
        return -1;
    }

    bool mOfferPropertyMap = true;
    std::map<int32_t, RecordedField> mFields;
    // Keeps every declaration in call order. Declaring fields 3, 0, 3 leaves 3, 0, 3 here, two
    // entries in mFields and mDuplicateFields at 1.
    std::vector<int32_t> mOrder;
    struct Stem
    {
        std::string mKind;
        int32_t mField;
        int32_t mFormat;
        std::string mName;
    };
    std::vector<Stem> mAuxStems;
    std::vector<std::unique_ptr<RecordedPropertyMap>> mPropertyMaps;
    AAX_CProcessProc mProc = nullptr;
    RecordedPropertyMap* mProcProperties = nullptr;
    int32_t mDuplicateFields = 0;

private:
    // A repeated index is counted and then overwrites the earlier field, still with AAX_SUCCESS,
    // so a test has to look at mDuplicateFields to notice it.
    AAX_Result Add(AAX_CFieldIndex f, RecordedField field)
    {
        if (mFields.count(f))
            ++mDuplicateFields;
        mFields[f] = std::move(field);
        mOrder.push_back(f);
        return AAX_SUCCESS;
    }
};

class RecordedEffect : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        if (!mOfferComponent)
            return nullptr;
        // Only the newest component is kept; a second call destroys the first one and leaves
        // pointers to it dangling.
        mComponent = std::make_unique<RecordedComponent>();
        // The flag is copied at creation, so set it on the collection before the description runs;
        // it passes from there to the effect and then to the component.
        mComponent->mOfferPropertyMap = mOfferPropertyMap;
        return mComponent.get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* c) override
    {
        // Compares identity, and the last call decides the flag.
        mComponentAdded = (c == mComponent.get());
        return AAX_SUCCESS;
    }
    AAX_Result AddName(const char* name) override
    {
        mNames.push_back(name ? name : "");
        return AAX_SUCCESS;
    }
    AAX_Result AddCategory(uint32_t category) override
    {
        // Categories are bits and accumulate over several calls.
        mCategories |= category;
        return AAX_SUCCESS;
    }
    AAX_Result AddProcPtr(void* proc, int32_t id) override
    {
        // A later registration under the same id replaces the earlier one. HostInstance looks the
        // creation functions up with at(), which throws std::out_of_range if one was never
        // registered.
        mProcs[id] = proc;
        return AAX_SUCCESS;
    }

    bool mOfferComponent = true;
    bool mOfferPropertyMap = true;
    std::unique_ptr<RecordedComponent> mComponent;
    bool mComponentAdded = false;
    std::vector<std::string> mNames;
    uint32_t mCategories = 0;
    std::map<int32_t, void*> mProcs;
};

class RecordedCollection : public AAX_ICollection
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        if (!mOfferDescriptor)
            return nullptr;
        mEffect = std::make_unique<RecordedEffect>();
        mEffect->mOfferComponent = mOfferComponent;
        mEffect->mOfferPropertyMap = mOfferPropertyMap;
        return mEffect.get();
    }
    AAX_Result AddEffect(const char* id, AAX_IEffectDescriptor* descriptor) override
    {
        mEffectIds.push_back(id ? id : "");
        mEffectAdded = descriptor == mEffect.get();
        return AAX_SUCCESS;
    }
    AAX_Result SetManufacturerName(const char* name) override
    {
        mManufacturer = name ? name : "";
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(const char* name) override
    {
        mPackageNames.push_back(name ? name : "");
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(uint32_t version) override
    {
        mVersion = version;
        return AAX_SUCCESS;
    }

    // Null until both an effect and its component have been requested. HostInstance dereferences
    // the result unchecked, so assert on a successful description first.
    RecordedComponent* Component() const { return mEffect ? mEffect->mComponent.get() : nullptr; }

    bool mOfferDescriptor = true;
    bool mOfferComponent = true;
    bool mOfferPropertyMap = true;
    std::unique_ptr<RecordedEffect> mEffect;
    std::vector<std::string> mEffectIds;
    bool mEffectAdded = false;
    std::string mManufacturer;
    std::vector<std::string> mPackageNames;
    uint32_t mVersion = 0;
};

// A stopped transport with constant answers: 120 BPM in 4/4 at position zero. Rendering blocks
// does not move it forward.
class HostTransport : public AAX_ITransport
{
public:
    AAX_Result GetCurrentTempo(double* tempo) const override
    {
        *tempo = 120.0;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override
    {
        *numerator = 4;
        *denominator = 4;
        return AAX_SUCCESS;
    }
    AAX_Result IsTransportPlaying(bool* playing) const override
    {
        *playing = false;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentTickPosition(int64_t* ticks) const override
    {
        *ticks = 0;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const override
    {
        *location = 0;
        return AAX_SUCCESS;
    }
};

class HostViewContainer : public AAX_IViewContainer
{
public:
    int32_t GetType() override { return eViewContainer_Type_X11; }
    // There is no native window behind this container, so a GUI given it has no parent handle to
    // attach to.
    void* GetPtr() override { return nullptr; }
    AAX_Result SetViewSize(AAX_Point& size) override
    {
        mSize = size;
        return AAX_SUCCESS;
    }
    AAX_Point mSize;
};

// One instance: its objects, its context record and the buffers behind it.
class HostInstance : public AAX_IController, public AAX_IAutomationDelegate
{
public:
    // Length of every audio buffer and thus the upper limit for the frames passed to Render, which
    // does not check it.
    static constexpr int32_t kMaxFrames = 1024;
    static constexpr int32_t kOutputs = 34;
    static constexpr int32_t kInputs = 2;
    // Slots 0 to 10 exist. A component that declares a higher index needs this raised.
    static constexpr int32_t kFields = 11;
    // A value other than zero lets a test tell a sample nobody wrote from rendered silence.
    static constexpr float kUntouched = 7.0f; // what the host leaves in output buffers

    // makeParameters stands in for the registered creation function when given.
    explicit HostInstance(const RecordedCollection& collection,
                          const std::function<AAX_IEffectParameters*()>& makeParameters = {},
                          AAX_EStemFormat input = AAX_eStemFormat_Stereo,
                          AAX_EStemFormat output = AAX_eStemFormat_Stereo, bool resetFields = true)
        : mInputFormat(input), mOutputFormat(output)
    {
        const RecordedComponent& component = *collection.Component();
        mProc = component.mProc;
        for (auto& buffer : mIn)
            buffer.assign(kMaxFrames, 0.0f);
        for (auto& buffer : mOut)
            buffer.assign(kMaxFrames, kUntouched);
        for (int32_t c = 0; c < kInputs; ++c)
            mInPtrs[c] = mIn[c].data();
        for (int32_t c = 0; c < kOutputs; ++c)
            mOutPtrs[c] = mOut[c].data();
        // Each declared field gets what its declaration asks for.
        for (const auto& [index, field] : component.mFields)
        {
            // at() throws std::out_of_range for an index outside the table. A kind with no branch
            // below leaves its slot null.
            void*& slot = mFields.at(static_cast<size_t>(index));
            if (field.mKind == "audio in")
                slot = mInPtrs.data();
            else if (field.mKind == "audio out")
                slot = mOutPtrs.data();
            else if (field.mKind == "buffer length")
                slot = &mFrames;
            else if (field.mKind == "sample rate")
                slot = &mSampleRate;
            else if (field.mKind == "data in")
            {
                // operator[] creates the word as zero, and std::map never moves its elements, so
                // the address stays good when further ports are added. With several ports
                // mDataInField ends up as the highest index.
                slot = &mDataIn[index];
                mDataInField = index;
            }
            else if (field.mKind == "private")
            {
                // The block starts zeroed and is not resized afterwards, so the slot keeps
                // pointing at it.
                mPrivate[index].assign(static_cast<size_t>(field.mSize), 0);
                slot = mPrivate[index].data();
            }
            else if (field.mKind == "midi")
            {
                // The slot is a void pointer that is read back as the interface, so the conversion
                // to the interface comes first; without it the stored address could be that of the
                // whole object instead of its base part.
                if (field.mType == AAX_eMIDINodeType_LocalInput)
                    slot = static_cast<AAX_IMIDINode*>(&mMidiIn);
                else if (field.mType == AAX_eMIDINodeType_LocalOutput)
                    slot = static_cast<AAX_IMIDINode*>(&mMidiOut);
                else if (field.mType == AAX_eMIDINodeType_Transport)
                    slot = static_cast<AAX_ITransport*>(&mTransport);
            }
        }
        using CreateParameters = AAX_CEffectParameters* (*)();
        using CreateGUI = AAX_IEffectGUI* (*)();
        const auto& procs = collection.mEffect->mProcs;
        if (makeParameters)
            mParameters = makeParameters();
        else
            mParameters = reinterpret_cast<CreateParameters>(procs.at(kAAX_ProcPtrID_Create_EffectParameters))();
        // mParameters is already set here, because the effect may call back into this object
        // during Initialize and PostSetValueRequest uses it. The result is stored, not checked, so
        // tests can examine a failure.
        mInitializeResult = mParameters->Initialize(this);
        // Passing false leaves the private blocks zeroed, and a test can then call ResetFields
        // itself at a chosen moment.
        if (resetFields)
            ResetFields(component);
        mParameters->GenerateCoefficients();
        // The GUI comes last because it is given the initialised parameters.
        mGui = reinterpret_cast<CreateGUI>(procs.at(kAAX_ProcPtrID_Create_EffectGUI))();
        mGui->Initialize(mParameters, this, &mTransport);
    }

    ~HostInstance() override
    {
        // Reverse of construction: the GUI holds the parameters it was given, so it is shut down
        // and deleted before them. This object owns both raw pointers.
        mGui->Uninitialize();
        delete mGui;
        mParameters->Uninitialize();
        delete mParameters;
    }

    void ResetFields(const RecordedComponent& component)
    {
        // Pass the component this instance was built from; another one could name private fields
        // that have no block here, or a different size.
        for (const auto& [index, field] : component.mFields)
            if (field.mKind == "private")
                mParameters->ResetFieldData(index, mPrivate[index].data(), static_cast<uint32_t>(field.mSize));
    }

    // The slot table itself is the context record: the pointer at position i belongs to field
    // index i.
    void* Context() { return mFields.data(); }

    // One block of every instance, in one call of the process procedure. Allocates nothing, as a
    // host's audio thread would not.
    static void RenderAll(std::initializer_list<HostInstance*> instances, int32_t frames)
    {
        // A fixed array keeps the call off the heap and limits it to eight instances. The list
        // must not be empty, and the first instance's procedure serves all of them, so they should
        // share one component.
        std::array<void*, 8> contexts{};
        size_t count = 0;
        for (HostInstance* instance : instances)
        {
            if (count == contexts.size())
                break;
            // The "buffer length" slot points at mFrames, so this is how the procedure learns the
            // block size.
            instance->mFrames = frames;
            contexts[count++] = instance->Context();
        }
        (*instances.begin())->mProc(contexts.data(), contexts.data() + count);
        // Input is dropped after the call so that a note plays once. mMidiOut is left as it is for
        // the test to read.
        for (HostInstance* instance : instances)
            instance->mMidiIn.mPackets.clear();
    }
    void Render(int32_t frames) { RenderAll({this}, frames); }

    // The host's automation (a control surface, a track): the value reaches the effect directly.
    AAX_Result Automate(const char* id, double value)
    {
        // This goes straight to the effect and leaves no entry of its own in mRequests, unlike a
        // value set through PostSetValueRequest.
        const AAX_Result result = mParameters->UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Parameter);
        mParameters->GenerateCoefficients();
        return result;
    }

    double Value(const char* id) const
    {
        // Normalized values lie between 0 and 1, so -1 shows that the call wrote nothing, as can
        // happen for an unknown id.
        double value = -1.0;
        mParameters->GetParameterNormalizedValue(id, &value);
        return value;
    }

    std::vector<std::string> ParameterIds() const
    {
        int32_t count = 0;
        mParameters->GetNumberOfParameters(&count);
        std::vector<std::string> ids;
        for (int32_t i = 0; i < count; ++i)
        {
            std::string id;
            mParameters->GetParameterIDFromIndex(i, &id);
            ids.push_back(id);
        }
        return ids;
    }

    // A chunk as the host stores it: header and data.
    AAX_Result SaveChunk(AAX_CTypeID id, std::vector<char>& out) const
    {
        // The size is asked for first and excludes the header. If the effect reports 160, the
        // vector holds sizeof(AAX_SPlugInChunk) + 160 bytes and fSize is 160. On failure here the
        // caller's vector is untouched.
        uint32_t size = 0;
        AAX_Result result = mParameters->GetChunkSize(id, &size);
        if (result != AAX_SUCCESS)
            return result;
        out.assign(sizeof(AAX_SPlugInChunk) + size, 0);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(out.data());
        chunk->fSize = static_cast<int32_t>(size);
        return mParameters->GetChunk(id, chunk);
    }
    AAX_Result RestoreChunk(AAX_CTypeID id, const std::vector<char>& data)
    {
        // Only the pointer is passed on, not the vector's length, so the effect has just fSize to
        // go by. The data must hold at least a whole header.
        const AAX_Result result = mParameters->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(data.data()));
        mParameters->GenerateCoefficients();
        return result;
    }

    // AAX_IController
    AAX_Result GetSampleRate(float* rate) const override
    {
        *rate = mSampleRate;
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(int32_t samples) override
    {
        // mLatency starts at -1, which tells "never reported" from a reported latency of 0.
        mLatency = samples;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = mInputFormat;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = mOutputFormat;
        return AAX_SUCCESS;
    }
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* data, uint32_t size) override
    {
        // Refused packets are counted as well.
        ++mPackets;
        // Accepts exactly one int32_t for the recorded port. The copy lands in the word its
        // context slot points at, so the next render sees it.
        if (field != mDataInField || size != sizeof(int32_t))
            return AAX_ERROR_INVALID_ARGUMENT;
        std::memcpy(&mDataIn[field], data, size);
        return AAX_SUCCESS;
    }
    AAX_IAutomationDelegate* GetAutomationDelegate() override { return this; }

    // AAX_IAutomationDelegate: requests are logged and answered at once.
    AAX_Result TouchParameter(AAX_CParamID id) override
    {
        mRequests.push_back(std::string("touch ") + id);
        return AAX_SUCCESS;
    }
    AAX_Result ReleaseParameter(AAX_CParamID id) override
    {
        mRequests.push_back(std::string("release ") + id);
        return AAX_SUCCESS;
    }
    AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override
    {
        // Logged before the update, so requests the effect makes in response follow their cause.
        // Setting "2" to 0.625 reads "set 2 0.625000".
        mRequests.push_back(std::string("set ") + id + " " + std::to_string(value));
        // The effect is re-entered here while its own request is still on the call stack, and the
        // new value is in place before the request returns.
        const AAX_Result result = mParameters->UpdateParameterNormalizedValue(id, value, AAX_eUpdateSource_Parameter);
        mParameters->GenerateCoefficients();
        return result;
    }

    AAX_EStemFormat mInputFormat;
    AAX_EStemFormat mOutputFormat;
    AAX_CProcessProc mProc = nullptr;
    AAX_IEffectParameters* mParameters = nullptr;
    AAX_IEffectGUI* mGui = nullptr;
    AAX_Result mInitializeResult = -1;
    std::array<void*, kFields> mFields{};
    std::array<std::vector<float>, kInputs> mIn;
    std::array<std::vector<float>, kOutputs> mOut;
    std::array<float*, kInputs> mInPtrs{};
    std::array<float*, kOutputs> mOutPtrs{};
    std::map<int32_t, std::vector<char>> mPrivate;
    std::map<int32_t, int32_t> mDataIn;
    int32_t mDataInField = -1;
    int32_t mFrames = 0;
    // Serves both the "sample rate" slot and GetSampleRate, so the two cannot disagree.
    float mSampleRate = 48000.0f;
    int32_t mLatency = -1;
    int32_t mPackets = 0;
    MidiNode mMidiIn;
    MidiNode mMidiOut;
    HostTransport mTransport;
    HostViewContainer mContainer;
    std::vector<std::string> mRequests;
};
}
