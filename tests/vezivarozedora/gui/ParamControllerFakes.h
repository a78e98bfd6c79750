/*
 * Stands in for the plug-in's parameters while widgets and actions are tested. The generator owns
 * a table from parameter id to state and a list of call texts; the controllers it creates hold an
 * id and read or write the table through it. The builder looks up names in a map the test fills
 * and passes controller requests on to the generator. A test usually fills the table and names,
 * builds a document, empties the call list with Take, acts, and compares the calls that follow.
 * The generator has to outlive both the builder and the controllers.
 */
#pragma once

// Parameter controllers for tests: each stands for one entry of a shared parameter table and
// writes down every call that changes something, as "<call> <id> <arguments>".
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

// The state of one parameter. It belongs to the table and not to a controller, so several
// controllers of one id see the same values.
struct FakeParam
{
    // Every argument has a default because the table creates entries by mere access, which needs a
    // default constructor.
    FakeParam(float value = 0.0f, int items = 0, double defaultValue = 0.0, std::string name = {},
              std::string info = {})
        : mValue(value), mItems(items), mDefault(defaultValue), mName(std::move(name)), mInfo(std::move(info))
    {
    }

    float mValue = 0.0f;
    // From 1 up the parameter counts as discrete, but an index other than 0 needs at least 2
    // items.
    int mItems = 0; // 0: continuous
    double mDefault = 0.0;
    std::string mName;
    std::string mInfo;
    bool mAssignable = true;
    bool mSecondary = false;
    bool mSelection = false;
    std::vector<std::string> mValueNames;
    bool mCanReset = true;
    Velmora::MappingTools::MappingDescriptor mMapping;
    // The current size is that of this vector. mDataSize is reported separately and nothing keeps
    // the two in step, so a test that needs both must set both.
    std::vector<uint8_t> mData;
    // A data parameter of mDataSize bytes (mData is its current value).
    bool mDataParam = false;
    uint32_t mDataSize = 0;
    // MIDI learn takes every press on a widget of this parameter.
    bool mLearnTakesPress = false;
    // A notified edit is reported back to the editing view, as the shell's controller does.
    bool mEchoToView = false;
    // A write of this parameter moves that one to the same value, as a macro moves its mapped
    // destination (-1: none).
    int32_t mMoves = -1;
    bool mStorable = true;
    bool mExcluded = false;
    bool mFilePath = false;
    std::string mUnit;
    std::string mMidiPrefix;
    // The name the description gives a continuous value (its item list), empty when none.
    std::string mValueName;
};

class FakeGenerator;

// Holds no value itself: each getter looks up the table by mId at the time of the call. That is
// why a test can change mParams after the build, and why rebinding needs no more than a new mId.
class FakeController : public DUI::IParameterController
{
public:
    // The view may be null; it is then simply not told of changes.
    FakeController(FakeGenerator& generator, int32_t id, DUI::IViewControlled* view)
        : mGenerator(generator), mId(id), mView(view)
    {
    }
    ~FakeController() override;

    float GetNormalizedValue() const override { return Param().mValue; }
    int GetDiscreteIndex() const override
    {
        const FakeParam& p = Param();
        // Adding 0.5 before the cut rounds to the nearest item, so 2/3 of 4 items gives 2 even
        // when the product falls just short of 2. Fewer than two items always give 0.
        return p.mItems < 2 ? 0 : static_cast<int>(p.mValue * static_cast<float>(p.mItems - 1) + 0.5f);
    }
    int32_t GetParamId() const override { return mId; }
    // Invented numbers that differ by kind: parameter 5 answers 105 here and 205 as its MIDI
    // default, so a test notices if the two are mixed up.
    int GetDefaultIndex() const override { return 100 + mId; }
    int GetNbDiscreteValues() const override { return Param().mItems; }
    double GetDefaultValue() const override { return Param().mDefault; }
    int GetMidiDefault() const override { return 200 + mId; }
    const std::string& GetName() const override { return Param().mName; }
    const std::string& GetDisplayName() const override
    {
        // Rebuilt on each call, so it follows a rebinding or a renamed entry. The returned
        // reference shows the new text after the next call; copy it to keep the old one.
        mDisplay = "Display " + Param().mName;
        return mDisplay;
    }
    void FormatValue(std::string& text) const override
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(Param().mValue));
        text = buffer;
    }
    const std::string* GetInfoText() const override { return &Param().mInfo; }
    std::vector<std::string> GetTextArray() const override { return Param().mValueNames; }
    bool IsMidiAssignable() const override { return Param().mAssignable; }
    bool IsMidiLearnSecondary() const override { return Param().mSecondary; }
    bool UsesAssignmentSelection() const override { return Param().mSelection; }
    void SetMidiAssignable(Velmora::VeziVarozedOra::MidiAssignable* state) override { mState = state; }
    bool SelectForMidiAssignment(bool flag, bool notify) override;
    bool SetNormalizedValue(float value, bool notify) override;
    bool SetValueRecord(const DataBlock& value, bool notify) override;
    bool BeginEdit() override;
    bool EndEdit() override;
    bool IsDiscrete() const override { return Param().mItems > 0; }
    std::string GetUnitText() const override { return Param().mUnit; }
    std::string GetValueName() const override { return Param().mValueName; }
    std::string GetUnit() const override { return Param().mUnit; }
    std::string GetMidiPrefixName() const override { return Param().mMidiPrefix; }
    const Velmora::MappingTools::MappingDescriptor& GetValueMapping() const override { return Param().mMapping; }
    bool CanResetToDefault() const override { return Param().mCanReset; }
    // Points into the table's vector without copying. The next record set on this id can
    // invalidate it, so copy the bytes before writing over them.
    DataBlock GetValueData() const override { return {Param().mData.data(), Param().mData.size()}; }
    bool HasDataValue() const override { return Param().mDataParam; }
    uint32_t GetDataSize() const override { return Param().mDataSize; }
    bool IsStorable() const override { return Param().mStorable; }
    bool IsExcluded() const override { return Param().mExcluded; }
    bool IsFilePath() const override { return Param().mFilePath; }
    void SelectParameter(bool rightButton, bool second) override;
    bool NotifyMouseDown(bool rightButton, bool flag) override;

    FakeGenerator& mGenerator;
    int32_t mId;
    // Not owned. It is used only to report a change back after a value is set.
    DUI::IViewControlled* mView;
    Velmora::VeziVarozedOra::MidiAssignable* mState = nullptr;

private:
    // Not const in effect: looking up an unknown id adds an entry with default values.
    const FakeParam& Param() const;
    mutable std::string mDisplay;
};

// Creates the fake controllers and keeps what they share: the parameter table, the call list and
// the number of live controllers.
class FakeGenerator : public DUI::IParameterControllerGenerator
{
public:
    // Every value set is reported back to the view, whatever its flags, as the plug-in's
    // parameters do.
    bool mEchoEveryChange = false;

    DUI::IParameterController* CreateParameterController(int32_t id, DUI::SmartComponent*,
                                                         DUI::IViewControlled* view) override
    {
        Note("create", id, "");
        ++mLive;
        // An entry prepared by the test is left as it is. An unknown id gets a new one named after
        // it, for example "P42".
        if (mParams.count(id) == 0)
            mParams[id].mName = "P" + std::to_string(id);
        // The caller owns the controller. Its destructor lowers mLive again, so a count that does
        // not return to its start reveals a leak.
        return new FakeController(*this, id, view);
    }
    bool RebindParameterController(DUI::IParameterController* controller, int32_t id) override
    {
        if (controller == nullptr)
            return false;
        // The cast is unchecked: pass only controllers made by this generator.
        auto* fake = static_cast<FakeController*>(controller);
        // Noted before mId changes, so the entry has the old id first: "rebind 103 127".
        Note("rebind", fake->mId, std::to_string(id));
        fake->mId = id;
        if (mParams.count(id) == 0)
            mParams[id].mName = "P" + std::to_string(id);
        return true;
    }
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return nullptr; }
    // Ids from 0 up come first and negative ones after them, each group ascending as the map sorts
    // it: -2, -1, 3, 10 is returned as 3, 10, -2, -1.
    std::vector<int32_t> GetExistingParamIds() override
    {
        std::vector<int32_t> ids;
        for (const auto& [id, param] : mParams)
            if (id >= 0)
                ids.push_back(id);
        for (const auto& [id, param] : mParams)
            if (id < 0)
                ids.push_back(id);
        return ids;
    }

    void Note(const std::string& call, int32_t id, const std::string& arguments)
    {
        // Without arguments no blank is left at the end, so an entry is exactly "begin 306".
        mCalls.push_back(call + " " + std::to_string(id) + (arguments.empty() ? "" : " " + arguments));
    }
    // The calls noted since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // The swap hands out the list and leaves an empty one, so two calls in a row give the
        // second an empty result.
        calls.swap(mCalls);
        return calls;
    }

    // A map keeps references to its entries valid while others are added, which the getters
    // returning references rely on.
    std::map<int32_t, FakeParam> mParams;
    std::vector<std::string> mCalls;
    // Sees the bytes of every data record set, before they are stored.
    std::function<void(int32_t, const DUI::IParameterController::DataBlock&)> mOnRecord;
    int mLive = 0;
};

inline FakeController::~FakeController()
{
    // Reaches into the generator, so no controller may be destroyed after it.
    --mGenerator.mLive;
}

inline const FakeParam& FakeController::Param() const
{
    return mGenerator.mParams[mId];
}

inline bool FakeController::SelectForMidiAssignment(bool flag, bool notify)
{
    mGenerator.Note("select", mId, std::to_string(flag) + " " + std::to_string(notify));
    return true;
}

inline bool FakeController::SetNormalizedValue(float value, bool notify)
{
    char buffer[48];
    // %g prints six significant digits, which turns a float such as 0.1f + 0.01f into "0.11".
    // Values that differ by less than that look equal in the call list.
    std::snprintf(buffer, sizeof(buffer), "%g %d", static_cast<double>(value), notify ? 1 : 0);
    mGenerator.Note("set", mId, buffer);
    // Stored before the view is told, so a view that reads the value back during the update finds
    // the new one. The value is not clamped to 0 to 1.
    mGenerator.mParams[mId].mValue = value;
    // Writes the moved parameter straight into the table. It therefore goes one step only, even if
    // that parameter has its own mMoves, and no view is informed of it.
    if (const int32_t moved = Param().mMoves; moved >= 0)
    {
        mGenerator.Note("moved", moved, buffer);
        mGenerator.mParams[moved].mValue = value;
    }
    // mEchoToView needs notify to be true, while mEchoEveryChange reports unnotified writes as
    // well.
    if (mView != nullptr && ((notify && Param().mEchoToView) || mGenerator.mEchoEveryChange))
        mView->UpdateViewFromModel(mId);
    return true;
}

inline bool FakeController::SetValueRecord(const DataBlock& value, bool notify)
{
    mGenerator.Note("record", mId, std::to_string(value.mSize) + " " + std::to_string(notify ? 1 : 0));
    if (mGenerator.mOnRecord)
        mGenerator.mOnRecord(mId, value);
    // A null pointer leaves the stored bytes unchanged, though the call is noted with its size. A
    // valid pointer with size 0 empties them.
    if (value.mData != nullptr)
        mGenerator.mParams[mId].mData.assign(value.mData, value.mData + value.mSize);
    return true;
}

inline bool FakeController::BeginEdit()
{
    // Begin and end are just noted. Whether they pair up is for the test to check from the call
    // list.
    mGenerator.Note("begin", mId, "");
    return true;
}

inline bool FakeController::EndEdit()
{
    mGenerator.Note("end", mId, "");
    return true;
}

inline void FakeController::SelectParameter(bool rightButton, bool second)
{
    mGenerator.Note("touch", mId, std::to_string(rightButton) + " " + std::to_string(second));
}

inline bool FakeController::NotifyMouseDown(bool rightButton, bool)
{
    // The second argument is not recorded, so a test cannot see it here.
    mGenerator.Note("press", mId, rightButton ? "right" : "left");
    return Param().mLearnTakesPress;
}

// A builder whose parameter controllers are the fake ones and whose parameter names are those
// of mParamNames (others are unknown: -1, as the shell's builder answers).
class FakeBuilder : public DUI::UIBuilder
{
public:
    explicit FakeBuilder(FakeGenerator& generator) : mGenerator(generator) {}
    int32_t ParseIntAttribute(const std::string&, const std::string& name, bool&) override
    {
        // The attribute's text is the name looked up. The bool reference is left as the caller set
        // it, so an unknown name shows only through the -1.
        const auto found = mParamNames.find(name);
        return found != mParamNames.end() ? found->second : -1;
    }
    std::map<std::string, int32_t> mParamNames;

    DUI::IParameterController* CreateParameterController(int32_t id, DUI::SmartComponent* owner,
                                                         DUI::IViewControlled* view) override
    {
        return mGenerator.CreateParameterController(id, owner, view);
    }
    bool RebindParameterController(DUI::IParameterController* controller, int32_t id) override
    {
        return mGenerator.RebindParameterController(controller, id);
    }
    // Answers with the builder's own pointer, null until a test sets one, and does not ask the
    // generator.
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return mPresetManager; }
    std::vector<int32_t> GetExistingParamIds() override { return mGenerator.GetExistingParamIds(); }
    Velmora::VeziVarozedOra::Preset::IPresetManager* mPresetManager = nullptr;

protected:
    FakeGenerator& mGenerator;
};
}
