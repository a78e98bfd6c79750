/*
 * A button with a second, on/off modulation parameter and an optional feedback parameter that
 * tells how it is assigned. Create builds it, lets Validate check the bindings, loads the pictures
 * and then refreshes everything once. From then on mModulationShown decides whether a click edits
 * the button's own value or flips the modulation amount, while mFeedbackState selects the picture
 * and, together with that flag, whether the button is enabled. Parameter changes arrive in
 * UpdateViewFromModel, which sorts them by their position in the binding list.
 */
#include "vezivarozedora/src/widgets/ModulableButton.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiLearnDescription.h"
#include "vezivarozedora/src/DeclarativeUI/ParamBinding.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
// Positions in the list of bindings: Validate demands the first two, and the feedback may be left
// out.
constexpr std::size_t kOwnPosition = 0;
constexpr std::size_t kAmountPosition = 1;
constexpr std::size_t kFeedbackPosition = 2;

bool Unassigned(int state)
{
    // States 1 and 2 are the assigned ones, which have pictures of their own in PaintBackground.
    return state == 0 || state == 3;
}
}

ModulableButton::ModulableButton(const std::string& name, bool toggle, IParameterControllerGenerator* generator,
                                 int32_t paramId)
    : ButtonControlled(name, toggle, generator, paramId)
{
    RegisterSignal(kHasModulation, &mHasModulationSignal);
}

ModulableButton::~ModulableButton() = default;

std::unique_ptr<SmartComponent> ModulableButton::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const ButtonToggleAttribute record = GetToggleAttribute(request.mElement, request.mContext);
    auto button = std::make_unique<ModulableButton>(request.mComponentName, record.mToggle, &request.mBuilder,
                                                    parameters.mId);
    ApplyToggleAndIconAttributes(*button, request, record, parameters);
    // This must precede the refresh below, which reads mHasFeedback. If it throws, the unique_ptr
    // frees the button.
    button->Validate();

    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   request.mContext.mPredefinedStyles, request.mContext.mTextConstants);
    if (const Attribute* a = Utils::FindAttribute("mod-color", request.mElement, style))
        button->mModColour = VColour::GetColourFromAttribute(a, request.mContext);
    for (const char* state : {kImageAssignedOn, kImageAssignedOff})
    {
        const std::string path =
            Utils::GetAttribute(state, request.mElement, style, std::string(), request.mContext.mTextConstants);
        // A picture that is not given is fine, as painting falls back to the normal button; one
        // that is given but does not load is an error.
        if (!path.empty() && !button->LoadStateImage(state, path, true))
            VELMORA_THROW("Can't find image for button " + button->GetName());
    }
    // The id -1 stands for all parameters, so the feedback state is taken over before the button
    // is handed out.
    button->UpdateViewFromModel(-1);
    return button;
}

void ModulableButton::Validate()
{
    if (GetNbParams() < 2)
        VELMORA_THROW("ModulableButton need a param for the on/off value and a param for the modulation.");
    IParameterController* amount = At(kAmountPosition);
    if (amount == nullptr || !amount->IsDiscrete() || amount->GetNbDiscreteValues() != 2)
        VELMORA_THROW("ModulableButton: Mod Amount must be a On/Off parameter.");
    // An id of -1 in the third position counts as no feedback, so both a short list and a
    // placeholder are accepted.
    mHasFeedback = GetNbParams() > kFeedbackPosition && IdAt(kFeedbackPosition) != -1;
    if (!mHasFeedback)
        return;
    IParameterController* feedback = At(kFeedbackPosition);
    // Exactly four values are required because the state tests in this class work with the indices
    // 0 to 3.
    if (feedback == nullptr || !feedback->IsDiscrete() || feedback->GetNbDiscreteValues() != 4)
        VELMORA_THROW("ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note "
                      "Assigned On, and On.");
}

IParameterController* ModulableButton::At(std::size_t position)
{
    std::vector<ParamBinding>& bindings = GetBindings();
    // A position past the end gives null, so callers can ask for a parameter that was not bound.
    return position < bindings.size() ? bindings[position].mController.get() : nullptr;
}

int32_t ModulableButton::IdAt(std::size_t position) const
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    return position < bindings.size() ? bindings[position].mParamId : -1;
}

bool ModulableButton::AmountOn()
{
    IParameterController* amount = At(kAmountPosition);
    return amount != nullptr && amount->GetNormalizedValue() > 0.0f;
}

void ModulableButton::ToggleModAmount()
{
    IParameterController* amount = At(kAmountPosition);
    if (amount == nullptr)
        return;
    // Anything above zero counts as on, as in AmountOn, so 0.3 goes to 0 and 0 goes to 1.
    const float value = amount->GetNormalizedValue() > 0.0f ? 0.0f : 1.0f;
    // The begin and end calls enclose the change, making each click one complete edit.
    amount->BeginEdit();
    amount->SetNormalizedValue(value, true);
    amount->EndEdit();
}

void ModulableButton::UpdateEnablement()
{
    // In state 1 or 2 the button is disabled until modulation is shown; it is then enabled so that
    // a click can reach ToggleModAmount.
    setEnabled(mModulationShown || Unassigned(mFeedbackState));
}

void ModulableButton::SetAssignMode(bool on)
{
    if (on == mModulationShown)
        return;
    // The flag is set before the two updates because both read it.
    mModulationShown = on;
    UpdateViewFromModel(IdAt(kAmountPosition));
    UpdateEnablement();
    repaint();
    // With the flag off, UpdateViewFromModel no longer emits the signal, so listeners are told 0
    // here, whatever the amount is.
    if (!on)
        mHasModulationSignal(0);
}

void ModulableButton::UpdateViewFromModel(int32_t paramId)
{
    // Before the list is bound (construction) only the base has something to show.
    if (GetNbParams() <= kAmountPosition)
    {
        ButtonControlled::UpdateViewFromModel(paramId);
        return;
    }
    const bool all = paramId == -1;
    // The button's own id is tested first: if one parameter were bound to both positions, say 7
    // and 7, a change of 7 would go to the base as the own value.
    if (all || (paramId != IdAt(kOwnPosition) && paramId == IdAt(kAmountPosition)))
    {
        if (mModulationShown)
        {
            mHasModulationSignal(AmountOn() ? 1 : 0);
            repaint();
        }
        if (!all)
            return;
    }
    if (mHasFeedback && (all || (paramId != IdAt(kOwnPosition) && paramId == IdAt(kFeedbackPosition))))
    {
        const int state = At(kFeedbackPosition)->GetDiscreteIndex();
        // Enablement and painting depend on the state, so an unchanged one needs no work.
        if (state != mFeedbackState)
        {
            mFeedbackState = state;
            UpdateEnablement();
            repaint();
        }
        if (!all)
            return;
    }
    // Reached for the own value, for ids not handled above, and at the end of a full refresh.
    ButtonControlled::UpdateViewFromModel(paramId);
}

void ModulableButton::PaintBackground(juce::Graphics& g)
{
    // States 0 and 3 pick no picture, and the same holds for an assigned state without a
    // configured one; all of these are painted as a normal button.
    const char* assigned = mFeedbackState == 2 ? kImageAssignedOn : mFeedbackState == 1 ? kImageAssignedOff : nullptr;
    const juce::Image image = assigned != nullptr && !GetStateImagePath(assigned).empty()
                                  ? SmartComponent::GetStateImage(assigned)
                                  : juce::Image();
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (image.isValid())
    {
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
        if (!isEnabled())
        {
            g.setColour(GetDisabledOverlayColour());
            // The last argument uses the picture's alpha as a mask for the current colour, so the
            // disabled tint leaves transparent parts alone.
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
        // This branch bypasses Button::PaintBackground, so the general background and the icon are
        // drawn here, over the picture.
        SmartComponent::PaintBackground(g);
        DrawIcon(g);
    }
    else
        Button::PaintBackground(g);

    if (mModulationShown && AmountOn())
    {
        // Painted after either background so that the modulation colour lies on top, with the
        // border drawn again over the fill.
        DrawFill(g, false, false, mModColour, false);
        DrawBorder(g);
    }

    if (!image.isValid())
    {
        PaintMidiLearnOverlay(*this, *this, g);
        return;
    }
    // The learn tint follows the assigned picture's shape.
    std::vector<ParamBinding>& bindings = GetBindings();
    if (bindings.empty() || !bindings.front().mMidiLearn.PaintMidiLearnOverlay(g))
        return;
    // Without an alpha channel there is no shape to follow, so the whole area is filled.
    if (image.hasAlphaChannel() || image.isARGB())
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    else
        g.fillRect(area);
}

void ModulableButton::DescribeForMidiLearn(std::vector<MidiLearnDescription>& list)
{
    ButtonControlled::DescribeForMidiLearn(list);
    // The first entry is reworded from the feedback state: state 2 reads "On", with
    // kControlledSuffix added while modulation is hidden.
    if ((mFeedbackState == 1 || mFeedbackState == 2) && !list.empty())
        list.front().mValueText =
            std::string(mFeedbackState == 2 ? "On" : "Off") + (mModulationShown ? "" : kControlledSuffix);
    // The amount is listed as an entry of its own only while clicks act on it.
    if (!mModulationShown)
        return;
    IParameterController* controller = At(kAmountPosition);
    if (controller == nullptr)
        return;
    MidiLearnDescription amount;
    amount.mParamId = IdAt(kAmountPosition);
    amount.mDisplayName = controller->GetDisplayName();
    amount.mParamName = controller->GetName();
    amount.mValueText = AmountOn() ? "On" : "Off";
    list.push_back(std::move(amount));
}

void ModulableButton::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptPress(e))
        return;
    if (!mModulationShown)
    {
        PressOwnValue(e);
        return;
    }
    // A toggle flips the amount on press and any other button on release, so a full click flips it
    // once in both cases.
    if (IsToggle())
        ToggleModAmount();
    // The SmartComponent handler is called directly, passing over the button classes in between,
    // since this press is not meant for the own value.
    SmartComponent::mouseDown(e);
}

void ModulableButton::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptRelease())
        return;
    if (!mModulationShown)
    {
        ReleaseOwnValue(e);
        return;
    }
    // The counterpart of the press: toggles have already flipped the amount there.
    if (!IsToggle())
        ToggleModAmount();
    SmartComponent::mouseUp(e);
}
}
