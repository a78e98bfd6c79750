#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class IParamManager;
class ParamItemList;

class PolyLimiter;
// The controller's one limiter per engine slot.
using PolyLimiterSlots = std::array<std::unique_ptr<PolyLimiter>, ParamIds::kSlotCount>;

// What the limiter knows of one instrument of the family.
struct InstrumentLimits
{
    std::string mPolyParam;     // the polyphony parameter (discrete)
    std::string mUnisonParam;   // the unison voice count (discrete)
    std::string mUnisonOnParam; // unison is on at 0.5 and above
    int32_t mMaxVoices = 0;     // 0 = no limit
    int32_t mBudget = 0;        // voice budget for the engine, 0 = none
};

// Keeps one slot's polyphony within the voice limit of the instrument the slot holds: the
// chosen polyphony times the unison voices may not exceed the limit, else the polyphony
// parameter is brought down to the largest item that fits. An instrument without a polyphony
// parameter gets its limit through the slot's "PolyLimiter" parameter; the budget always goes
// to "PolyBudget". The limiter edits with a change source of its own and ignores that source,
// so its own writes never come back to it.
class PolyLimiter : public IParamAction, public IParamListener
{
public:
    // What a poly_limiter element says.
    struct Settings
    {
        uint32_t mSlot = 0;
        std::map<int32_t, InstrumentLimits> mLimits;
    };

    // Reads the element poly_limiter; readSlot is the slot whose actions file is read, the
    // default of slot_id. Throws CException for an instrument name the family table lacks, a
    // slot_id outside 0 ... 2 and the expression errors.
    static Settings Read(const xml_tools::Node* element, uint32_t readSlot, const XMLReadContext& context);
    // A limiter for the settings; it takes a change source from the controller.
    static std::unique_ptr<PolyLimiter> Create(Settings settings, IParamManager* controller);
    // Read, then Create.
    static std::unique_ptr<PolyLimiter> Create(const xml_tools::Node* element, uint32_t readSlot,
                                               IParamManager* controller, const XMLReadContext& context);

    PolyLimiter(uint32_t slot, std::map<int32_t, InstrumentLimits> limits, IParamManager* controller);
    ~PolyLimiter() override;

    // Binds to the parameters of the slot's new instrument and applies its limit. Throws
    // CException when the instrument names a host-visible polyphony parameter in slot 0.
    void SetInstrument(uint32_t instrumentId);

    void ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source) override;

    // While it limits a polyphony parameter: true for that parameter's id, with the value it
    // last applied there (what the engine has to play with).
    bool GetGovernedValue(uint32_t id, float& value) const;

    uint32_t GetSlot() const { return mSlot; }
    uint32_t GetChangeSource() const { return mChangeSource; }
    const std::map<int32_t, InstrumentLimits>& GetLimits() const { return mLimits; }

    // The voices each item of a list stands for: the number its text starts with, else the
    // item's engine value plus 1.
    static std::vector<int32_t> VoiceCounts(const ParamItemList& items);

private:
    struct Binding
    {
        uint32_t mId = 0xFFFFFFFFu;
        bool mFound = false;
        std::vector<int32_t> mVoiceCounts;
    };

    void BindLimitParam(const std::string& name, bool checkInternal, Binding& binding);
    void ApplyLimit();
    float CurrentValue(uint32_t id) const;
    void Write(uint32_t id, float value);

    uint32_t mSlot;
    std::map<int32_t, InstrumentLimits> mLimits;
    IParamManager* mController; // not owned
    uint32_t mInstrumentId = 0;
    Binding mPoly;
    float mLastAppliedValue = -1.0f;
    Binding mUnison;
    Binding mUnisonOn;
    int32_t mMaxVoices = 0;
    uint32_t mChangeSource = 0;
};
}
