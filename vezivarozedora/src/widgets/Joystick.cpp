#include "vezivarozedora/src/widgets/Joystick.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/JoystickGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr const char* kImage = "image";

MappingTools::MappingDescriptor WithPrecision(const MappingTools::MappingDescriptor& m, int32_t precision)
{
    // The second precision field becomes 1 with a declared precision.
    return MappingTools::MappingDescriptor(m.GetMappingVariant(), m.GetMinValue(), m.GetMaxValue(), precision, 1,
                                           m.IsFlipped());
}
}

JoystickAttributes Joystick::GetJoystickAttribute(const Node* element, XMLReadContext& context,
                                                  const std::string& componentName)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto find = [&](const char* name) { return Utils::FindAttribute(name, element, style); };
    const auto text = [&](const Attribute* a) {
        return Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
    };
    const std::string prefix = componentName.empty() ? std::string() : componentName + ": ";
    const auto missing = [&](const char* name) {
        VELMORA_THROW(prefix + "Attribute (" + name + ") required not defined");
    };

    JoystickAttributes a;
    if (const Attribute* image = find("image"))
    {
        a.mImage = text(image);
        if (!JoystickGeometry::FrameCountFromName(a.mImage, a.mFrameCount))
        {
            const Attribute* count = find("image-nb");
            if (count == nullptr)
                missing("image-nb");
            a.mFrameCount = JoystickGeometry::LeadingNumber(text(count));
        }
    }
    const Attribute* mapping = find("mapping");
    const Attribute* mappingMin = find("mapping-min");
    const Attribute* mappingMax = find("mapping-max");
    if (mapping != nullptr || mappingMin != nullptr || mappingMax != nullptr)
    {
        if (mappingMin == nullptr)
            missing("mapping-min");
        if (mappingMax == nullptr)
            missing("mapping-max");
        const float low = Utils::GetAttribute<float>("mapping-min", element, style, 0.0f, context.mNumericConstants, FLT_MAX);
        const float high = Utils::GetAttribute<float>("mapping-max", element, style, 1.0f, context.mNumericConstants, FLT_MAX);
        const std::string name = mapping != nullptr ? text(mapping) : std::string("linear");
        a.mMappingX = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName(name), low, high, -1, -1,
                                                      false);
        a.mMappingGiven = true;
    }
    if (const Attribute* precision = find("mapping-precision"))
        a.mPrecision = std::stoi(text(precision));
    a.mMappingY = a.mMappingX;
    if (const Attribute* rotate = find("rotate"))
        a.mRotate = xml_tools::GetAttribute(rotate, xml_tools::NameOf(element));
    return a;
}

Joystick::Joystick(const std::string& name, const JoystickAttributes& attributes, IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mFrameCount(attributes.mFrameCount),
      mRotate(attributes.mRotate)
{
    // Its listeners hear of a click as the button goes down, as the drag starts.
    SetClickOnPress(true);
    if (IsUsable())
    {
        mMappingX = ControllerAt(0)->GetValueMapping();
        mMappingY = ControllerAt(1)->GetValueMapping();
        mNormalizedX = ControllerAt(0)->GetNormalizedValue();
        mNormalizedY = ControllerAt(1)->GetNormalizedValue();
        const int frame = ComputeFrame();
        if (frame != mCurrentFrame && frame >= 1)
        {
            mCurrentFrame = frame;
            repaint();
        }
    }
    if (attributes.mMappingGiven)
    {
        mMappingX = attributes.mMappingX;
        mMappingY = attributes.mMappingX;
    }
    if (attributes.mPrecision != -1)
    {
        mMappingX = WithPrecision(mMappingX, attributes.mPrecision);
        mMappingY = WithPrecision(mMappingY, attributes.mPrecision);
    }
}

std::unique_ptr<SmartComponent> Joystick::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const std::vector<int32_t>& ids = parameters.mIds;
    if (ids.size() < 2)
        VELMORA_THROW(request.mComponentName + ": a joystick binds two parameters (X, then Y); " +
                      std::to_string(ids.empty() ? 1 : ids.size()) + " given");
    const JoystickAttributes attributes = GetJoystickAttribute(request.mElement, request.mContext, request.mComponentName);
    auto pad = std::make_unique<Joystick>(request.mComponentName, attributes, &request.mBuilder, ids);
    if (!attributes.mImage.empty() && !pad->ReloadStateImage(kImage, attributes.mImage))
        VELMORA_THROW("Can't find image " + attributes.mImage + " for joystick " + request.mComponentName);
    pad->ApplyResolution(kImage);
    MidiAssignable::Init(*pad, request.mBuilder.GetMidiAssignmentManager(), pad.get());
    UIBuilder::RegisterMidiAssignable(pad.get(), pad.get(), &request.mBuilder.GetMidiAssignables(), parameters, request.mContext.mParamTooltipManager);
    return pad;
}

bool Joystick::IsUsable() const
{
    return GetNbParams() >= 2;
}

IParameterController* Joystick::ControllerAt(unsigned int position)
{
    return GetController(GetParamIdFromIdx(position));
}

int Joystick::ComputeFrame()
{
    return JoystickGeometry::FrameOf(mFrameCount, mNormalizedX, mNormalizedY, mRotate);
}

void Joystick::ScreenToPad(float& dx, float& dy) const
{
    JoystickGeometry::ScreenToPad(dx, dy, mRotate);
}

void Joystick::ApplyResolution(const std::string& imageName)
{
    const std::string path = GetStateImagePath(imageName);
    if (path.empty())
        return;
    const juce::Image frame = VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(mCurrentFrame));
    if (!frame.isValid())
        return;
    const int width = getWidth() > 0 ? getWidth() : frame.getWidth();
    const int height = getHeight() > 0 ? getHeight() : (mFrameCount < 2 ? frame.getHeight() : frame.getHeight() / mFrameCount);
    setBounds(getX(), getY(), width, height);
}

void Joystick::UpdateViewFromModel(int32_t)
{
    if (!IsUsable())
        return;
    mNormalizedX = ControllerAt(0)->GetNormalizedValue();
    mNormalizedY = ControllerAt(1)->GetNormalizedValue();
    const int frame = ComputeFrame();
    if (frame != mCurrentFrame && frame >= 1)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

std::string Joystick::GetParamDisplayValue(int position)
{
    if (position == 0 || position == 1)
    {
        const MappingTools::MappingDescriptor& m = position == 0 ? mMappingX : mMappingY;
        return FormatFloat(m.ToPlain(ControllerAt(static_cast<unsigned int>(position))->GetNormalizedValue()),
                           m.GetPrecision());
    }
    return FormatFloat(0.0f, mMappingX.GetPrecision());
}

void Joystick::DescribeForMidiLearn(std::vector<MidiLearnDescription>& list)
{
    IViewControlled::DescribeForMidiLearn(list);
    if (list.empty() || !IsUsable())
        return;
    char text[31];
    std::snprintf(text, sizeof(text), "X:%.3f, Y:%.3f",
                  static_cast<double>(mMappingX.ToPlain(ControllerAt(0)->GetNormalizedValue())),
                  static_cast<double>(mMappingY.ToPlain(ControllerAt(1)->GetNormalizedValue())));
    list.resize(1);
    list.front().mValueText = text;
}

bool Joystick::IsLearning()
{
    auto& bindings = GetBindings();
    return !bindings.empty() && bindings.front().mMidiLearn.IsOverlayShown();
}

void Joystick::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled() || !IsUsable())
        return;
    if (!mGestureOpen)
    {
        ControllerAt(0)->BeginEdit();
        ControllerAt(1)->BeginEdit();
        mGestureOpen = true;
    }
    const bool taken = ControllerAt(e.mods.isShiftDown() ? 1 : 0)->NotifyMouseDown(e.mods.isRightButtonDown(), false);
    if (taken || IsLearning())
        return;
    mOriginX = ControllerAt(0)->GetNormalizedValue();
    mOriginY = ControllerAt(1)->GetNormalizedValue();
    SmartComponent::mouseDown(e);
}

void Joystick::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled() || !IsUsable() || IsLearning())
        return;
    const float s = e.mods.isRightButtonDown() || e.mods.isCtrlDown() ? kFineSensitivity : kSensitivity;
    float dx = std::round(e.position.x - e.mouseDownPosition.x);
    float dy = std::round(e.position.y - e.mouseDownPosition.y);
    ScreenToPad(dx, dy);
    const float x = std::clamp(mOriginX + dx / s, 0.0f, 1.0f);
    const float y = std::clamp(mOriginY + dy / s, 0.0f, 1.0f);
    SetParamNormalizedValue(GetParamIdFromIdx(0u), x, true);
    SetParamNormalizedValue(GetParamIdFromIdx(1u), y, true);
    VELMORA_LOG("gui_event", CLog::kNotice, "Joystick::MouseDrag mGuiOldValueNormalizedX=", mOriginX,
                " - mParamFloatValue=", ControllerAt(0)->GetNormalizedValue(), "\n[LOG] ## sensitivity = ", s,
                "\n[LOG] ## mouseDiffX = ", dx / s, "\n[LOG] ## offsetX = ", dx);
    VELMORA_LOG("gui_event", CLog::kNotice, "Joystick::MouseDrag mGuiOldValueNormalizedY=", mOriginY,
                " - mParamFloatValue=", ControllerAt(1)->GetNormalizedValue(), "\n[LOG] ## sensitivity = ", s,
                "\n[LOG] ## mouseDiffY = ", dy / s, "\n[LOG] ## offsetY = ", dy);
    SmartComponent::mouseDrag(e);
}

void Joystick::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled() || !IsUsable())
        return;
    if (mGestureOpen)
    {
        ControllerAt(0)->EndEdit();
        ControllerAt(1)->EndEdit();
        mGestureOpen = false;
    }
    SmartComponent::mouseUp(e);
}

void Joystick::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!isEnabled() || !IsUsable() || IsLearning())
        return;
    if (!ControllerAt(0)->CanResetToDefault() || !ControllerAt(1)->CanResetToDefault())
        return;
    if (e.mods.isCtrlDown())
    {
        SetParamNormalizedValue(GetParamIdFromIdx(0u), ControllerAt(0)->GetNormalizedValue(), false);
        SetParamNormalizedValue(GetParamIdFromIdx(1u), ControllerAt(1)->GetNormalizedValue(), false);
        return;
    }
    SetParamNormalizedValue(GetParamIdFromIdx(0u), 0.5, true);
    SetParamNormalizedValue(GetParamIdFromIdx(1u), 0.5, true);
}

void Joystick::PaintBackground(juce::Graphics& g)
{
    const std::string path = GetStateImagePath(kImage);
    if (path.empty() || mFrameCount <= 0)
        return;
    const juce::Image frame = VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(mCurrentFrame));
    if (!frame.isValid())
        return;
    const auto draw = [&](bool alphaOnly) {
        g.drawImage(frame, 0, 0, getWidth(), getHeight(), 0, 0, frame.getWidth(), frame.getHeight(), alphaOnly);
    };
    g.setOpacity(1.0f);
    // Scaling the frame to the pad's size is most of the pad's painting: done once per frame shown.
    const auto* pixels = frame.getPixelData();
    mFramePicture.Draw(g, *this,
                       {static_cast<double>(std::hash<std::string>{}(path)),
                        static_cast<double>(reinterpret_cast<std::uintptr_t>(pixels)),
                        static_cast<double>(frame.getWidth()), static_cast<double>(frame.getHeight())},
                       [&](juce::Graphics& picture) {
                           picture.setOpacity(1.0f);
                           picture.drawImage(frame, 0, 0, getWidth(), getHeight(), 0, 0, frame.getWidth(),
                                             frame.getHeight(), false);
                       });
    if (auto& bindings = GetBindings(); !bindings.empty() && bindings.front().mMidiLearn.PaintMidiLearnOverlay(g))
        draw(true);
    if (isEnabled() && isMouseOver(true) && GetHoverColour().getAlpha() != 0)
    {
        g.setColour(GetHoverColour());
        draw(true);
    }
}
}
