/*
 * Edits one float per voice for whichever quantity the selector shows. The constructor checks the
 * parameter list, builds a table from it and creates the selector, sliders and LEDs;
 * UpdateAfterChildrenLoading attaches them to the panel. From then on UpdateViewFromModel copies
 * the selected parameter's block into the sliders, and WriteSelectedQuantity sends the sliders
 * back as a block. Both find their parameter through GetSelectedDataParam, and in both float i
 * belongs to slider i.
 */
#include "vezivarozedora/src/widgets/DispersionPanel.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <climits>
#include <cstring>
#include <functional>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
constexpr const char* kNoSelectionError = "[DispersionPanel] Dispersion panel must define a discrete parameter named "
                                          "Dispersion_ParameterSelection";
constexpr const char* kCountError =
    "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete value of "
    "Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters for voice led feedbacks";
// Voice i has its column at 320 + 90 * i, so voice 2 starts at 500. Slider and LED are 70 wide,
// which leaves a gap of 20, and share the column, the LED below the slider.
constexpr int kSliderX = 320;
constexpr int kVoicePitch = 90;

// The "param" texts of the element's list entries, in the order the parameter reader lists them.
std::vector<std::string> ReadListNames(rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    std::vector<std::string> names;
    // A std::function rather than a plain lambda, since it has to pass itself on for a nested
    // "params" element. An entry without "param" still adds an empty name, which keeps names and
    // ids at matching positions.
    std::function<void(rapidxml::xml_node<char>*)> visit = [&](rapidxml::xml_node<char>* child) {
        const std::string tag = xml_tools::NameOf(child);
        if (tag == "multiple_params")
        {
            const auto* param = child->first_attribute("param");
            names.push_back(param != nullptr ? Utils::SubstituteConstants(xml_tools::AttributeValue(param),
                                                                          context.mTextConstants)
                                             : std::string());
        }
        else if (tag == "params")
            Utils::ExpandMacroNodes(child, context, visit, 0);
    };
    Utils::ExpandMacroNodes(element, context, visit, 0);
    return names;
}
}

DispersionPanel::DispersionPanel(const std::string& name, int nbVoices, const std::vector<int32_t>& paramIds,
                                 const std::vector<std::string>& names, IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    int selectionPosition = -1;
    // The first entry with the name wins. If there is none, the selection stays -1 and the check
    // below throws before a controller is asked for.
    for (std::size_t i = 0; i < names.size() && i < paramIds.size(); ++i)
        if (names[i] == kSelectionName)
        {
            selectionPosition = static_cast<int>(i);
            break;
        }
    const int32_t selection = selectionPosition >= 0 ? GetParamIdFromIdx(selectionPosition) : -1;

    // A repeated name repeats its first entry's parameter.
    for (std::size_t i = 0; i < paramIds.size(); ++i)
    {
        // Names S, A, B, A with ids 10, 11, 12, 13 give the table 10, 11, 12, 11. Ids beyond the
        // end of the names are taken as they are.
        std::size_t first = i;
        if (i < names.size())
            for (std::size_t j = 0; j < i; ++j)
                if (names[j] == names[i])
                {
                    first = j;
                    break;
                }
        mParamTable.push_back(paramIds[first]);
    }

    // Checked before the selector is made so the document's author reads this panel's message.
    if (selection < 0 || !GetController(selection)->IsDiscrete())
        VELMORA_THROW(kNoSelectionError);
    const int n = GetController(selection)->GetNbDiscreteValues();
    const std::size_t count = mParamTable.size();
    const std::size_t voices = nbVoices > 0 ? static_cast<std::size_t>(nbVoices) : 0;
    const std::size_t quantities = n > 0 ? static_cast<std::size_t>(n) : 0;
    // The table holds the selection, then one entry per quantity, then optionally one per voice: 3
    // quantities and 8 voices need 4 or 12 entries. Negative counts were turned into 0 above, so
    // the unsigned sums can't wrap.
    if (count != quantities + 1 && count != quantities + 1 + voices)
        VELMORA_THROW(kCountError);

    mSelector = std::make_unique<Combobox>(name + "_ParameterSelection", generator, selection);

    if (count == quantities + 1 + voices)
        for (std::size_t i = 0; i < voices; ++i)
        {
            // The LED entries follow the quantities: with 3 quantities, voice 0 uses entry 4.
            auto led = std::make_unique<Led>(name + "_VoiceLed_" + std::to_string(i), generator,
                                             mParamTable[quantities + 1 + i]);
            led->setBounds(kSliderX + kVoicePitch * static_cast<int>(i), 120, 70, 70);
            led->SetBackgroundColour(juce::Colour(0xFF000000u));
            led->setVisible(true);
            mVoiceLeds.push_back(std::move(led));
        }

    mSelector->setBounds(0, 0, 300, 75);
    mSelector->SetFont(mSelector->GetFont().withPointHeight(30.0f));
    mSelector->SetTextColour(juce::Colour(0xFFFFFFFFu));
    mSelector->setVisible(true);

    for (std::size_t i = 0; i < voices; ++i)
    {
        // There is a slider for each voice even when the list has no LED entries.
        auto slider = std::make_unique<DispersionSlider>("Dispersion_Voice_" + std::to_string(i), this);
        slider->setBounds(kSliderX + kVoicePitch * static_cast<int>(i), 0, 70, 100);
        slider->setVisible(true);
        mVoiceSliders.push_back(std::move(slider));
    }
}

DispersionPanel::~DispersionPanel()
{
    // The panel's own pointers own these children, while the component tree was given raw ones.
    // They are therefore taken out of it before being destroyed, and only if they were ever
    // attached.
    if (mAttached)
    {
        ForgetChild(mSelector.get());
        for (auto& slider : mVoiceSliders)
            ForgetChild(slider.get());
        for (auto& led : mVoiceLeds)
            ForgetChild(led.get());
    }
    mVoiceLeds.clear();
    mSelector.reset();
    mVoiceSliders.clear();
}

std::unique_ptr<SmartComponent> DispersionPanel::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const int voices = Utils::GetRequiredAttribute<int>("nb-voices", request.mElement, nullptr,
                                                        request.mContext.mNumericConstants, "", INT_MAX);
    std::vector<std::string> names = ReadListNames(request.mElement, request.mContext);
    // Pads with empty names or cuts the list, so that each id has exactly one name beside it.
    names.resize(parameters.mIds.size());
    return std::make_unique<DispersionPanel>(request.mComponentName, voices, parameters.mIds, names,
                                             &request.mBuilder);
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A second loading pass must not add the same children again.
    if (mAttached)
        return;
    mAttached = true;
    addChildComponent(mSelector.get());
    AddSmartChild(mSelector.get());
    for (auto& slider : mVoiceSliders)
    {
        addChildComponent(slider.get());
        AddSmartChild(slider.get());
    }
    for (auto& led : mVoiceLeds)
    {
        addChildComponent(led.get());
        AddSmartChild(led.get());
    }
}

int32_t DispersionPanel::GetSelectedDataParam()
{
    const unsigned selected = mSelector->GetParamIdxDisplayed();
    // Without a valid item the table's entry 0 would be the selection parameter itself, which
    // must never receive a data value.
    if (selected == Combobox::kNone || static_cast<std::size_t>(selected) + 1 >= mParamTable.size())
        return -1;
    // The selector's index counts quantities only, so it is shifted past the selection entry:
    // index 2 reads entry 3.
    return mParamTable[selected + 1];
}

void DispersionPanel::UpdateViewFromModel(int32_t)
{
    // The selector is null until the constructor has made it and again once the destructor has
    // reset it; an update at such a time does nothing.
    if (!mSelector)
        return;
    const int32_t param = GetSelectedDataParam();
    if (param < 0)
        return;
    const IParameterController::DataBlock data = GetController(param)->GetValueData();
    const std::size_t floats = data.mData != nullptr ? data.mSize / sizeof(float) : 0;
    // Held true while the sliders are filled from the parameter, so that changes made here can be
    // told from edits by the user.
    mUpdatingFromModel = true;
    // Stops at the shorter of block and sliders: surplus floats are ignored, and sliders without a
    // float keep their value. A block without data changes nothing.
    for (std::size_t i = 0; i < floats && i < mVoiceSliders.size(); ++i)
    {
        float value = 0.0f;
        std::memcpy(&value, data.mData + i * sizeof(float), sizeof(float));
        mVoiceSliders[i]->SetValue(value);
    }
    mUpdatingFromModel = false;
}

void DispersionPanel::WriteSelectedQuantity()
{
    const int32_t param = GetSelectedDataParam();
    if (param < 0)
        return;
    // The block carries all voices, not just the one that moved: 8 sliders make 32 bytes. It only
    // points into this local vector, so its data ends with this call.
    std::vector<float> values;
    values.reserve(mVoiceSliders.size());
    for (auto& slider : mVoiceSliders)
        values.push_back(slider->GetValue());
    IParameterController::DataBlock block;
    block.mData = reinterpret_cast<const uint8_t*>(values.data());
    block.mSize = values.size() * sizeof(float);
    SetParamValueRecord(param, block, true);
}
}
