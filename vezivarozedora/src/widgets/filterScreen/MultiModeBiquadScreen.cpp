/*
 * Supplies the response of low pass, high pass, band pass and notch filters in several slopes to
 * the screen that draws it. Create reads the XML element, binds the parameters and applies an
 * optional fixed mode. The shape is held as a type, a family and a slope: setting a type derives
 * the other two, and separate parameters can also set them directly. ComputeResponse then picks
 * its formula from these and from the cutoff and resonance kept by the base class, all under the
 * base class's lock.
 */
#include "vezivarozedora/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <array>
#include <cmath>
#include <limits>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// The exponential law of the mapping tables.
constexpr uint32_t kExponentialMapping = 4;

// The index in this table is the type number that SetType and ComputeResponse test, so the order
// must not change without changing both.
const std::array<const char*, 14> kModes = {"eLP6",  "eLP12", "eLP24",    "eLP36",    "eHP6",
                                            "eHP12", "eHP24", "eHP36",    "eBP12",    "eBP24",
                                            "eBP36", "eNotch12", "eNotch24", "eNotch36"};
}

MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& ids, const std::vector<std::string>& names,
                                             bool withQ)
    : IFilterScreen(name, generator, ids, names), mQMapping(0.1f, 15.0f, kExponentialMapping, 5.0f), mWithQ(withQ)
{
    // The base constructor has already picked out its own names from the same lists; these three
    // are the additional ones.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
    {
        if (names[i] == "Type")
            mTypeParam = ids[i];
        else if (names[i] == "Family")
            mFamilyParam = ids[i];
        else if (names[i] == "Slope")
            mSlopeParam = ids[i];
    }
}

MultiModeBiquadScreen::~MultiModeBiquadScreen() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> MultiModeBiquadScreen::Create(const DeclarativeUI::WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    const std::string nodeName(request.mElement->name(), request.mElement->name_size());
    const Utils::Attribute* withQ = Utils::FindAttribute("with-q", request.mElement, nullptr);
    const bool q = withQ != nullptr && xml_tools::GetAttributeOrDefault(withQ, nodeName, context.mNumericConstants);
    // The mode is checked before anything is built on it.
    const Utils::Attribute* mode = Utils::FindAttribute("mode", request.mElement, nullptr);
    std::string modeText;
    if (mode != nullptr)
    {
        modeText.assign(mode->value(), mode->value_size());
        // Called only for its exception on an unknown name; the result is not needed until
        // ApplyMode.
        TypeOfMode(modeText);
    }
    // A single "param" attribute binds its one parameter.
    std::vector<int32_t> ids = parameters.mIds;
    if (ids.empty())
        ids.push_back(parameters.mId);
    std::vector<std::string> names = parameters.mNames;
    // Has to come before the screen is made, so that the parameters of the other keys are bound
    // along with the first one.
    AddNoteParams(ids, names);
    auto screen = std::make_unique<MultiModeBiquadScreen>(request.mComponentName, &request.mBuilder, ids, names, q);
    if (mode != nullptr)
        screen->ApplyMode(modeText);
    // The Q range of the resonance's sweep, for a filter whose lowest resonance is flatter than
    // the default 0.1 draws it (a ladder's open resonance reads as a Q near 0.7).
    const float maximum = std::numeric_limits<float>::max();
    const float qMin = Utils::GetAttribute<float>("q-min", request.mElement, nullptr, 0.1f, context.mNumericConstants, maximum);
    const float qMax = Utils::GetAttribute<float>("q-max", request.mElement, nullptr, 15.0f, context.mNumericConstants, maximum);
    // An exponential range needs a positive lower end and a higher upper one. A q-min of 0.7 alone
    // gives 0.7 to 15, while a q-min of 20 alone fails the test and leaves the default range.
    if (qMin > 0.0f && qMin < qMax)
        screen->mQMapping = ValueMapping(qMin, qMax, kExponentialMapping, 5.0f);
    ReadCommonAttributes(*screen, request.mElement, context);
    return screen;
}

int MultiModeBiquadScreen::TypeOfMode(const std::string& mode)
{
    for (std::size_t i = 0; i < kModes.size(); ++i)
        if (mode == kModes[i])
            return static_cast<int>(i);
    VELMORA_THROW("Unknown mode");
}

void MultiModeBiquadScreen::ApplyMode(const std::string& mode)
{
    // Looked up before the lock and before any change, so an unknown mode throws with the screen's
    // state untouched.
    const int type = TypeOfMode(mode);
    const std::lock_guard<std::mutex> lock(mStateLock);
    if (type == mType)
        return;
    SetType(type);
    mCurveDirty = true;
}

// Expects mStateLock to be held by the caller. Type 9, "eBP24", becomes family 2 and slope 1. The
// result tells whether the type changed, so the caller knows to redraw.
bool MultiModeBiquadScreen::SetType(int type)
{
    if (type == mType)
        return false;
    mType = type;
    // Families are 0 low pass, 1 high pass, 2 band pass and 3 notch. Types 0 and 4 also end in the
    // last branch, but ComputeResponse handles them by type before it looks at the family.
    if (type >= 1 && type <= 3)
        mFamily = 0;
    else if (type >= 5 && type <= 7)
        mFamily = 1;
    else if (type >= 8 && type <= 10)
        mFamily = 2;
    else
        mFamily = 3;
    // Type 0 and numbers beyond the table keep the slope they find, as does type 4 below.
    if (type < 1 || type > 13)
        return true;
    if (type == 1 || type == 5 || type == 8 || type == 11)
        mSlope = 0;
    else if (type == 3 || type == 7 || type == 10 || type == 13)
        mSlope = 2;
    else if (type != 4)
        mSlope = 1;
    return true;
}

void MultiModeBiquadScreen::UpdateExtraParam(int32_t paramId, bool& dirty)
{
    if (paramId == -1)
        return;
    if (paramId == mTypeParam)
    {
        // A new type overwrites both family and slope; a later change of one of their own
        // parameters replaces just that one.
        if (SetType(GetController(paramId)->GetDiscreteIndex()))
            dirty = true;
    }
    else if (paramId == mFamilyParam || paramId == mSlopeParam)
    {
        // A reference, so that the comparison and the store below act on the member the parameter
        // stands for.
        int& field = paramId == mFamilyParam ? mFamily : mSlope;
        const int index = GetController(paramId)->GetDiscreteIndex();
        if (index != field)
        {
            field = index;
            dirty = true;
        }
    }
}

float MultiModeBiquadScreen::GetQ() const
{
    if (mWithQ)
        return mResonance;
    // Without "with-q" the resonance is not a Q itself: its position within its own range is
    // carried over to the Q range, so its lowest value gives the lowest Q and its highest the
    // highest.
    return mQMapping.ToPlain(mResonanceMapping.ToNormalized(mResonance));
}

void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float fc = mCutoff;
    out.resize(frequencies.size());
    // The two 6 dB types are first-order and need no Q. At the cutoff w is 1 and both give 10 *
    // log10(1/2), about -3 dB.
    if (mType == 0 || mType == 4)
    {
        for (std::size_t i = 0; i < frequencies.size(); ++i)
        {
            const float w = frequencies[i] / fc;
            const float w2 = w * w;
            const float num = mType == 0 ? 1.0f : w2;
            out[i] = 10.0f * std::log10(num / (w2 + 1.0f));
        }
        return;
    }
    const float q = GetQ();
    // The ratio below is a squared magnitude, so 10 gives the dB of one second-order section, and
    // 20 and 30 those of two and three equal ones in series. With Q 1 and w 10, a low pass gives
    // about -40 dB at slope 0 and -80 at slope 1.
    const float k = mSlope == 1 ? 20.0f : (mSlope == 2 ? 30.0f : 10.0f);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float w = frequencies[i] / fc;
        const float w2 = w * w;
        const float a = 1.0f - w2;
        // At the cutoff a is 0 and only 1/(q * q) is left, so a low pass with Q 2 peaks at 10 *
        // log10(4), about 6 dB.
        float den = a * a + w2 / (q * q);
        float num = 1.0f;
        switch (mFamily)
        {
        case 1:
            num = w2 * w2;
            break;
        case 2:
            num = w2;
            // The extra factor leaves a squared gain of q at the centre instead of q * q: Q 2
            // gives about 3 dB at slope 0.
            den *= q;
            break;
        case 3:
            // Zero at the cutoff itself, where the logarithm becomes minus infinity; ComputeCurve
            // places such a point below the view.
            num = a * a;
            break;
        default:
            break;
        }
        out[i] = k * std::log10(num / den);
    }
}
}
