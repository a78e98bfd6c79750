/*
 * Frames one control and shows a "tip" on it, a lower and upper value stored as two floats in a
 * parameter. Create reads the element and constructs the container, UpdateAfterChildrenLoading
 * finds the control and adds the edit button, and InitAfterAllGUILoaded looks up the label. From
 * then on parameter changes arrive in UpdateViewFromModel, which recomputes background, button,
 * border, label and signal from the role values. Clicks on the edit button write the tip back, and
 * pointer tracking decides whether the button shows while no tip is set.
 */
#include "vezivarozedora/src/widgets/HighlightContainer.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/HighlightOverlay.h"
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
float ReadFloat(const uint8_t* bytes)
{
    // The bytes are assembled lowest first whatever the host's byte order, so stored tips read the
    // same everywhere: 00 00 80 3F gives 1.0. WriteFloat must keep the same order.
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void WriteFloat(float value, uint8_t* bytes)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void SetAttribute(SmartComponent& widget, const std::string& name, const AttributeValue& value)
{
    // Goes through the attribute's registered setter, the route a declared attribute takes, so the
    // widget needs no dedicated method for each property set here.
    widget.RegisterAttributes().GetAttribute(name).setter(widget, value);
}

std::string RemoveAll(std::string text, const std::string& piece)
{
    // The search resumes where the piece was cut, so text joined across the cut is not matched
    // again. The piece must not be empty, since find would then match at the same place without
    // end.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

int MethodOf(const std::string& text, const std::string& name, const std::vector<const char*>& names)
{
    // A missing attribute selects the first name. The index found becomes the method value, so the
    // lists passed in must stay in the order of the method constants; an unknown name throws
    // rather than falling back.
    if (text.empty())
        return 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return static_cast<int>(i);
    VELMORA_THROW(name + ": highlight-method unknown: " + text);
}
}

HighlightContainer::HighlightContainer(const std::string& name, const std::string& compName,
                                       const std::string& labelName, IParameterControllerGenerator* generator,
                                       ParamListDescription description)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, std::move(description)),
      ISmartComponentListener(name), mCompName(compName), mLabelName(labelName)
{
    // The button exists from construction because the look and area setters dereference
    // mEditButton while attributes are read. This pointer owns it until UpdateAfterChildrenLoading
    // hands it to the child list.
    mOwnedEditButton = std::make_unique<Button>(name + " Edit", true);
    mEditButton = mOwnedEditButton.get();
    // A glyph on no background: the whole button takes the click.
    mEditButton->SetAlphaHitTest(false);
    for (std::size_t role = 0; role < kRoleNames.size(); ++role)
        CheckRequiredParameter(name, role);
    SetEditButtonLook();
}

HighlightContainer::~HighlightContainer()
{
    // Every registration that holds this object's address is undone first, while the children are
    // still alive to be walked: the desktop listener, the overlay, then the listeners on the
    // widgets.
    if (mGlobalListener)
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    if (mOverlay != nullptr)
        mOverlay->Unregister(this);
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        ForgetRecursively(GetChild(i));
    // An empty owner means the button was handed over as a smart child and is removed there. If
    // loading never got that far, the unique_ptr still owns the button and deletes it.
    if (mOwnedEditButton == nullptr && mEditButton != nullptr)
        RemoveSmartChild(mEditButton);
    mEditButton = nullptr;
    mHasHighlightSignal.reset();
}

std::unique_ptr<SmartComponent> HighlightContainer::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    Utils::Node* node = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    // The parameters come from the element when it lists them, else from its style.
    Utils::Node* source = node->first_node("multiple_params") != nullptr || style == nullptr
                              ? node
                              : const_cast<Utils::Node*>(style);
    // Names and ids come from the chosen source and are matched against the role names, which lets
    // the rest of the class ask for a parameter by role instead of by its place in the list.
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(source, name, context);
    const std::vector<std::string> roles(kRoleNames.begin(), kRoleNames.end());
    ParamListDescription description =
        BuildParamListDescription(ParamListDescription{{}, parameters.mNames, parameters.mIds}, roles);

    // An empty "comp" counts as missing: a container named "Cutoff bg" then looks for "Cutoff",
    // and its default label is "Cutoff Text".
    std::string compName = Utils::GetAttribute("comp", node, style, std::string(), context.mTextConstants);
    if (compName.empty())
        compName = RemoveAll(name, " bg");
    std::string labelName = Utils::GetAttribute("label", node, style, std::string(), context.mTextConstants);
    // Only an absent attribute gets the default. A label declared as empty stays empty, which
    // makes InitAfterAllGUILoaded skip the lookup, so an element can opt out of label
    // highlighting.
    if (Utils::FindAttribute("label", node, style) == nullptr)
        labelName = compName + " Text";
    auto container = std::make_unique<HighlightContainer>(name, compName, labelName, &request.mBuilder,
                                                          std::move(description));
    container->ReadAttributes(node, style, name, request.mBuilder, context);
    return container;
}

void HighlightContainer::ReadAttributes(const Utils::Node* element, const Utils::Node* style, const std::string& name,
                                        UIBuilder& builder, XMLReadContext& context)
{
    // The member's initial colour stays when neither element nor style names one. The button's
    // colours derive from this one, so its look has to be set again after a change.
    if (Utils::FindAttribute("highlight-color", element, style) != nullptr)
    {
        mHighlightColour = VColour::GetColourAttribute("highlight-color", element, style, context, name);
        SetEditButtonLook();
    }
    const auto text = [&](const char* attribute) {
        return Utils::GetAttribute(attribute, element, style, std::string(), context.mTextConstants);
    };
    mMethod = MethodOf(text("highlight-method"), name, {"knob", "border", "none"});
    mLabelMethod = MethodOf(text("label-highlight-method"), name, {"text-colour", "toggle", "open-close"});
    const auto& numbers = context.mNumericConstants;
    mHoverOnly = Utils::GetAttribute<bool>("hover-only", element, style, mHoverOnly, numbers, true);
    const auto bounded = [&](const char* attribute) {
        return Utils::GetAttribute<int>(attribute, element, style, -1, numbers, INT_MAX);
    };
    // Each side left out arrives as -1 and is replaced by its own default in ApplyEditButtonArea,
    // so an element may give just one of the four.
    SetEditButtonArea(bounded("enable-x"), bounded("enable-y"), bounded("enable-w"), bounded("enable-h"));

    // The overlay has to be known to the builder by the time this element is read; without it the
    // build stops with an exception. A second component name is tried before giving up.
    SmartComponent* found = builder.GetComponent(HighlightOverlay::kName);
    if (found == nullptr)
        found = builder.GetComponent("SD Tips Overlay");
    if (found == nullptr)
        VELMORA_THROW(std::string("highlightcontainer") + ": can't find component \"" + HighlightOverlay::kName + "\"");
    auto* overlay = dynamic_cast<HighlightOverlay*>(found);
    if (overlay == nullptr)
        VELMORA_THROW(std::string("highlightcontainer") + ": component \"" + HighlightOverlay::kName +
                      "\" doesn't have the right type.");
    mOverlay = overlay;
    // Registration lets the overlay reach this container, so both sides must drop the link: the
    // destructor unregisters, and ForgetOverlay clears the pointer from the overlay's side.
    mOverlay->Register(this);
}

juce::Colour HighlightContainer::HalfAlpha(juce::Colour colour)
{
    // Under the default rounding mode ties go to the even number: alpha 255 halves to 127.5 and
    // becomes 128, while 101 gives 50.5 and becomes 50.
    const double half = std::nearbyint(static_cast<double>(colour.getAlpha()) * 0.5);
    return colour.withAlpha(static_cast<juce::uint8>(std::min(half, 255.0)));
}

void HighlightContainer::SetEditButtonLook()
{
    Button& b = *mEditButton;
    // The look-and-feel may not exist yet, in which case the button keeps its font.
    // UpdateAfterChildrenLoading calls this again, giving the icon font another chance.
    if (VLookAndFeel* look = VLookAndFeel::GetInstance())
        b.SetFont(look->GetIconFont());
    b.SetText(kEditGlyph);
    b.SetTextOn(kEditGlyph);
    b.SetTextColourOff(HalfAlpha(mHighlightColour));
    b.SetTextColourOn(mHighlightColour);
    b.SetTextColourHover(juce::Colours::white);
    b.SetCustomTextColours(true);
    // The setters above only store colours for each state; this call picks the one for the current
    // toggle state.
    b.UpdateTextColour(b.GetToggleState());
}

void HighlightContainer::SetEditButtonArea(int x, int y, int w, int h)
{
    mEditArea = {x, y, w, h};
    ApplyEditButtonArea();
}

void HighlightContainer::ApplyEditButtonArea()
{
    // Before the first layout there is no size to place the button in. The area is kept in
    // mEditArea, and the calls in UpdateAfterChildrenLoading apply it later.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    const auto pick = [](int value, int fallback) { return value == -1 ? fallback : value; };
    const int x = pick(mEditArea[0], 6);
    const int y = pick(mEditArea[1], 6);
    const int w = pick(mEditArea[2], 24);
    const int h = pick(mEditArea[3], 34);
    Button& b = *mEditButton;
    b.setBounds(x, y, w, h);
    b.SetParentSize(w, h);
    juce::Font font = b.GetCurrentFont();
    // The factor is points per unit of font height. Dividing by it makes the glyph 1.2 times the
    // button height in points, so the default height of 34 gives 40.8. A zero height or factor
    // falls back to 1 to avoid dividing by zero.
    const float factor = font.getHeight() > 0.0f ? font.getHeightInPoints() / font.getHeight() : 1.0f;
    font.setHeight(1.2f * static_cast<float>(h) / (factor > 0.0f ? factor : 1.0f));
    b.SetFont(font);
    // The text box is twice the button's size and shares its centre, which keeps the oversized
    // glyph from being cut. For 24 by 34 it starts at -12, -17 and measures 48 by 68, so its
    // middle is 12, 17.
    SetAttribute(b, "text-x", -w / 2);
    SetAttribute(b, "text-y", -h / 2);
    SetAttribute(b, "text-w", 2 * w);
    SetAttribute(b, "text-h", 2 * h);
    SetChildRelativeBounds(&b, x, y, w, h);
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    // The control must be a descendant of this container, and a missing one is an error. The label
    // is treated differently: it is searched from the GUI root and may be absent.
    SmartComponent* comp = FindChild(mCompName, true);
    if (comp == nullptr)
        VELMORA_THROW("HighlightContainer: can't find component '" + mCompName + "'");
    mComp = comp;
    if (mMethod == kKnob)
    {
        mHighlightable = Highlightable::Find(comp);
        if (mHighlightable == nullptr)
            VELMORA_THROW("HighlightContainer: comp '" + mCompName + "' is not highlightable.");
        // The knob keeps the tip in its own parameter: this container follows that one.
        const int32_t id = mHighlightable->GetHighlightParamIndex();
        // A negative position turns into a huge unsigned number and fails the bounds check below,
        // so an unbound role is skipped together with a knob that reports no parameter.
        const auto position = static_cast<std::size_t>(mRolePositions[kRegion]);
        std::vector<ParamBinding>& bindings = GetBindings();
        if (position < bindings.size() && id != -1)
        {
            ParamBinding& binding = bindings[position];
            // The binding, its controller, its MIDI-learn state and the index table must all name
            // the knob's parameter. Updating only some of them would leave reads, writes and
            // notifications on different parameters.
            binding.mParamId = id;
            GetGenerator()->RebindParameterController(binding.mController.get(), id);
            binding.mMidiLearn.SetMidiLearnState(binding.mController.get());
            SetParamIdForIndex(static_cast<int>(position), id);
            UpdateViewFromModel(id);
        }
    }
    else if (mMethod == kBorder)
    {
        // The colour saved here is what UpdateHighlightLook puts back when the tip goes dark, so
        // it has to be read before the first look update at the end of this method.
        if (comp->HasBorder())
            mSavedCompBorderColour = comp->GetBorderColour();
        else
        {
            // A control without a border gets one to light up later. It is drawn in the unset
            // colour until then, and a zero thickness is raised to 2 so that the highlight can be
            // seen.
            SetAttribute(*comp, "border", true);
            if (comp->GetBorderThicknessPixels() == 0.0f)
                SetAttribute(*comp, "border-thickness", 2.0f);
            SetAttribute(*comp, "border-color", juce::Colour(kUnsetColour));
            mSavedCompBorderColour = juce::Colour(kUnsetColour);
        }
    }

    ApplyEditButtonArea();
    mEditButton->UpdateAfterChildrenLoading();
    SetEditButtonLook();
    // addChildComponent adds the button without making it visible, leaving that decision to
    // UpdateEditButton below.
    addChildComponent(mEditButton);
    // Releasing the pointer passes ownership to the child list; the destructor takes the empty
    // mOwnedEditButton as the sign that this happened.
    AddSmartChild(mOwnedEditButton.release());
    // Repeated because the button is now in the child list, so its relative bounds are set for it
    // as a child.
    ApplyEditButtonArea();
    // Comes after the button was added so that its clicks are reported too. The walk covers the
    // widgets present now; children added later are not listened to.
    for (int i = 0; i < GetNumSmartChildren(); ++i)
        ListenRecursively(GetChild(i));
    UpdateHighlightBackground();
    UpdateEditButton();
    UpdateHighlightLook();
}

void HighlightContainer::ListenRecursively(SmartComponent* widget)
{
    if (widget == nullptr)
        return;
    SmartComponent::AddListener(widget, this);
    for (int i = 0; i < widget->GetNumSmartChildren(); ++i)
        ListenRecursively(widget->GetChild(i));
}

void HighlightContainer::ForgetRecursively(SmartComponent* widget)
{
    if (widget == nullptr)
        return;
    SmartComponent::RemoveListener(widget, this);
    for (int i = 0; i < widget->GetNumSmartChildren(); ++i)
        ForgetRecursively(widget->GetChild(i));
}

void HighlightContainer::InitAfterAllGUILoaded()
{
    if (mLabelName.empty())
        return;
    // The label usually sits outside this container, hence the search from the root, and hence the
    // wait until the whole GUI is loaded.
    SmartComponent* root = HighlightOverlay::FindGuiRoot(*this);
    SmartComponent* label = root->FindChild(mLabelName, true);
    if (label == nullptr)
        return;
    mLabel = label;
    // The normal colour must be saved before UpdateHighlightLook writes to the label. For a button
    // it is the colour of the off state, the same one that method changes.
    if (auto* button = dynamic_cast<Button*>(label))
        mSavedLabelColour = button->GetTextColourOff();
    else
        mSavedLabelColour = label->GetTextColour();
    UpdateHighlightLook();
}

void HighlightContainer::ForgetOverlay(HighlightOverlay* overlay)
{
    if (mOverlay == overlay)
        mOverlay = nullptr;
}

// ---- State ----

float HighlightContainer::RoleValue(Role role) const
{
    // A role without a parameter reads as 0, so a missing hover, on or edit parameter behaves as
    // switched off.
    const int32_t id = mRoleIds[role];
    if (id == -1)
        return 0.0f;
    return const_cast<HighlightContainer*>(this)->GetController(id)->GetNormalizedValue();
}

std::array<float, 2> HighlightContainer::GetRegion() const
{
    const int32_t id = mRoleIds[kRegion];
    if (id == -1)
        return {-1.0f, -1.0f};
    const IParameterController::DataBlock block =
        const_cast<HighlightContainer*>(this)->GetController(id)->GetValueData();
    // The block comes from a preset or the host: anything but two finite floats is no tip.
    if (block.mData == nullptr || block.mSize != kRegionSize)
        return {-1.0f, -1.0f};
    const std::array<float, 2> region{ReadFloat(block.mData), ReadFloat(block.mData + 4)};
    if (!std::isfinite(region[0]) || !std::isfinite(region[1]))
        return {-1.0f, -1.0f};
    return region;
}

bool HighlightContainer::IsRegionSet() const
{
    const std::array<float, 2> region = GetRegion();
    // One end other than -1 is enough to count as set, so a tip from 0 to 1 and one with a single
    // end at -1 both qualify.
    return region[0] != -1.0f || region[1] != -1.0f;
}

bool HighlightContainer::IsHighlightShown() const
{
    const bool hover = RoleValue(kHover) > 0.5f;
    // With hover-only set and editing off, the on parameter is ignored: on = 1 and hover = 0 shows
    // nothing. Turning edit on brings the on parameter back, so tips can be edited without hover.
    if (mHoverOnly && !(RoleValue(kEdit) > 0.5f))
        return hover;
    return RoleValue(kOn) > 0.5f || hover;
}

void HighlightContainer::SetRegion(float lower, float upper)
{
    const int32_t id = mRoleIds[kRegion];
    if (id == -1)
        return;
    // Lower goes in the first four bytes and upper in the last four, matching GetRegion. The view
    // is then updated directly, so the display does not depend on a notification coming back.
    std::array<uint8_t, kRegionSize> bytes{};
    WriteFloat(lower, bytes.data());
    WriteFloat(upper, bytes.data() + 4);
    SetParamValueRecord(id, IParameterController::DataBlock{bytes.data(), bytes.size()}, true);
    UpdateViewFromModel(id);
    repaint();
}

void HighlightContainer::RemoveHighlight()
{
    SetRegion(-1.0f, -1.0f);
}

// ---- Look ----

void HighlightContainer::UpdateHighlightBackground()
{
    // Black at alpha 0x90, a little over half opaque, dims the control while a tip is being
    // hovered. The other colour has alpha 0 and is therefore invisible.
    if (RoleValue(kHover) > 0.0f && IsRegionSet())
    {
        SetBackgroundColour(juce::Colour(0x90000000u));
        SetAttribute(*this, "rounded-corners", 0);
    }
    else
    {
        SetBackgroundColour(juce::Colour(0x002EE95Du));
        SetAttribute(*this, "rounded-corners", static_cast<int>(VDrawable::kAllSides));
    }
    repaint();
}

void HighlightContainer::UpdateEditButton()
{
    // Without a tip the button appears only while the pointer is inside, which offers a way to add
    // one without cluttering every control. Once a tip is set it stays visible for as long as
    // editing is on.
    if (mEditButton != nullptr)
        mEditButton->setVisible(IsHighlightShown() && RoleValue(kEdit) > 0.5f && (IsRegionSet() || mMouseInside));
    repaint();
}

void HighlightContainer::UpdateHighlightLook()
{
    const bool lit = IsHighlightShown() && IsRegionSet();
    if (mMethod == kBorder && mComp != nullptr)
    {
        SetAttribute(*mComp, "border-color", lit ? mHighlightColour : mSavedCompBorderColour);
        mComp->repaint();
    }
    if (mLabel == nullptr)
        return;
    // The lit label is 80 percent highlight and 20 percent its own colour: for opaque colours, a
    // channel of 200 over 100 comes out at about 180. Mixing from the saved colour keeps repeated
    // updates from drifting.
    const juce::Colour mixed = mHighlightColour.interpolatedWith(mSavedLabelColour, 0.2f);
    const juce::Colour colour = lit ? mixed : mSavedLabelColour;
    auto* button = dynamic_cast<Button*>(mLabel.getComponent());
    switch (mLabelMethod)
    {
    case kTextColour:
        if (button != nullptr)
        {
            button->SetTextColourOff(colour);
            button->UpdateTextColour(button->GetToggleState());
        }
        else
            mLabel->SetTextColour(colour);
        break;
    case kToggle:
        // The state is written only when it differs, so a repeated update does not toggle the
        // label again.
        if (button != nullptr && button->GetToggleState() != lit)
            button->SetToggleState(lit);
        break;
    default:
        mLabel->OpenOrClose(lit ? 1 : 0);
        break;
    }
    mLabel->repaint();
}

void HighlightContainer::UpdateHasHighlight()
{
    const bool state =
        ((IsHighlightShown() && RoleValue(kEdit) > 0.5f) || RoleValue(kHover) != 0.0f) && IsRegionSet();
    // The signal fires on changes alone. UpdateViewFromModel calls this for every role change, and
    // receivers would otherwise get the same value repeatedly. The new state is stored before the
    // signal goes out, so a receiver that leads back here finds it current.
    if (state == mHasHighlight)
        return;
    mHasHighlight = state;
    if (mHasHighlightSignal != nullptr)
        (*mHasHighlightSignal)(state ? 1 : 0);
}

void HighlightContainer::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == mRoleIds[kOn] || paramId == mRoleIds[kHover])
    {
        // Clears the pointer flag without refreshing anything, so it must come before
        // UpdateEditButton reads the flag. After a mode change the pointer has to enter again
        // before the button of an empty tip shows.
        ForgetMouseInside();
        UpdateHighlightBackground();
        UpdateEditButton();
        UpdateHighlightLook();
        UpdateHasHighlight();
    }
    else if (paramId == mRoleIds[kEdit])
    {
        ForgetMouseInside();
        UpdateHighlightBackground();
        UpdateEditButton();
        // Editing affects whether the highlight is shown only in hover-only mode, as
        // IsHighlightShown reads the edit role in that case alone; otherwise border and label
        // cannot have changed.
        if (mHoverOnly)
            UpdateHighlightLook();
        UpdateHasHighlight();
    }
    else if (paramId == mRoleIds[kRegion])
    {
        // The veil's cut-outs change with the tip.
        if (mOverlay != nullptr)
            mOverlay->repaint();
        UpdateHighlightBackground();
        UpdateEditButton();
        // Keeps the button in step with tips changed elsewhere, such as by the host or the
        // RemoveHighlight slot. Its toggle state decides in onSmartComponentClicked whether the
        // next click adds or removes.
        if (mEditButton != nullptr && mEditButton->GetToggleState() != IsRegionSet())
            mEditButton->SetToggleState(IsRegionSet());
        UpdateHighlightLook();
        UpdateHasHighlight();
    }
}

// ---- Signals and slots ----

bool HighlightContainer::RegisterSlots(const std::string& name)
{
    if (name == "RemoveHighlight")
    {
        // Lets another widget's signal clear the tip by the same path as the edit button.
        RegisterSlot<e_void_void>(name, [this]() { RemoveHighlight(); });
        return true;
    }
    return SmartComponent::RegisterSlots(name);
}

bool HighlightContainer::RegisterSignals(const std::string& name)
{
    if (name == "HasHighlight")
    {
        ProvideSignal(name, mHasHighlightSignal);
        return true;
    }
    return SmartComponent::RegisterSignals(name);
}

// ---- Pointer ----

void HighlightContainer::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // This object listens to all its descendants, so clicks on the control itself arrive here as
    // well and must be ignored.
    if (widget == nullptr || widget != mEditButton)
        return;
    if (mEditButton->GetToggleState())
    {
        if (mMethod == kKnob)
        {
            // The knob chooses the default tip and keeps it in its own parameter, the one this
            // container was rebound to. Other methods have no such source and start with the full
            // range, 0 to 1.
            if (mComp != nullptr && mHighlightable != nullptr)
                mHighlightable->AddDefaultHighlight();
        }
        else
            SetRegion(0.0f, 1.0f);
    }
    else
        RemoveHighlight();
}

void HighlightContainer::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    SetMouseInside(true);
}

void HighlightContainer::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& e)
{
    // An exit from a child often just means the pointer moved to a sibling. Directly over another
    // container it has surely left; otherwise the position decides, with the outermost pixel
    // counted as outside: at width 100, x from 1 to 98 is inside.
    juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (auto* other = dynamic_cast<HighlightContainer*>(under); other != nullptr && other != this)
    {
        SetMouseInside(false);
        return;
    }
    const juce::Point<int> p = e.getEventRelativeTo(this).getPosition();
    SetMouseInside(p.x >= 1 && p.x <= getWidth() - 2 && p.y >= 1 && p.y <= getHeight() - 2);
}

void HighlightContainer::ForgetMouseInside()
{
    // The desktop-wide listener goes with the flag: left behind, the next enter anywhere in the
    // editor would count as entering this container.
    mMouseInside = false;
    if (mGlobalListener)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mGlobalListener = false;
    }
}

void HighlightContainer::SetMouseInside(bool inside)
{
    // Leaving early on an unchanged flag avoids needless refreshes, as enter and exit events of
    // every child end up here.
    if (inside == mMouseInside)
        return;
    mMouseInside = inside;
    if (inside && !mGlobalListener)
    {
        // While the pointer is inside, events from the whole desktop are watched, because it can
        // leave over a child or another widget without this component getting an exit of its own.
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mGlobalListener = true;
    }
    else if (!inside && mGlobalListener)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mGlobalListener = false;
    }
    UpdateEditButton();
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& e)
{
    // With the desktop listener active, the event may belong to any component, so its position is
    // converted to this container's coordinates before the test.
    const juce::Point<int> p = e.getEventRelativeTo(this).getPosition();
    bool inside = true;
    if (mMouseInside && !(p.x >= 0 && p.x <= getWidth() - 1 && p.y >= 0 && p.y <= getHeight() - 1))
        inside = false;
    SetMouseInside(inside);
    if (e.originalComponent == this)
        SmartComponent::mouseEnter(e);
}

void HighlightContainer::mouseExit(const juce::MouseEvent& e)
{
    const juce::Point<int> p = e.getEventRelativeTo(this).getPosition();
    // The edge pixel counts as inside only if the pointer was already inside. At width 100 that
    // means x from 0 to 99 with the flag set and 1 to 98 without it, which stops flicker along the
    // border.
    const int margin = mMouseInside ? 0 : 1;
    SetMouseInside(p.x >= margin && p.x <= getWidth() - 1 - margin && p.y >= margin &&
                   p.y <= getHeight() - 1 - margin);
    if (e.originalComponent == this)
        SmartComponent::mouseExit(e);
}

void HighlightContainer::mouseMove(const juce::MouseEvent& e)
{
    // Here and in the handlers below, events delivered through the desktop listener for other
    // components are dropped; the base class would otherwise treat a click or drag elsewhere as
    // its own.
    if (e.originalComponent == this)
        SmartComponent::mouseMove(e);
}

void HighlightContainer::mouseDown(const juce::MouseEvent& e)
{
    if (e.originalComponent == this)
        SmartComponent::mouseDown(e);
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& e)
{
    if (e.originalComponent == this)
        SmartComponent::mouseDrag(e);
}

void HighlightContainer::mouseUp(const juce::MouseEvent& e)
{
    if (e.originalComponent == this)
        SmartComponent::mouseUp(e);
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.originalComponent == this)
        SmartComponent::mouseDoubleClick(e);
}

void HighlightContainer::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel needs the same filter, or scrolling over another widget would also be handled by
    // this container.
    if (e.originalComponent == this)
        SmartComponent::mouseWheelMove(e, wheel);
}
}
