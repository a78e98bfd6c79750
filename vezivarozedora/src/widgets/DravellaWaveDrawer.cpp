/*
 * Shows a row of numbered pictures and moves each one vertically with its parameter's normalized
 * value. Create reads the element, UpdateAfterChildrenLoading makes the pictures and records the
 * load width, and PlaceSlider positions them from the controllers. Positions stay in load-time
 * pixels while LayoutChildren scales the pictures by a transform, so PlaceSlider and SliderAt
 * convert between the current and the load-time width. The mouse handlers pick the nearest picture
 * and write its parameter. When the slider count and the id count differ, the pictures rest at the
 * middle value and the mouse does nothing.
 */
#include "vezivarozedora/src/widgets/DravellaWaveDrawer.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
std::string FolderOf(const std::string& image)
{
    // "wave/1.png" gives "wave"; a text without a slash is taken as the folder itself.
    const size_t slash = image.find_last_of('/');
    return slash == std::string::npos ? image : image.substr(0, slash);
}
}

DravellaWaveDrawer::DravellaWaveDrawer(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, int sliderCount, const std::string& image)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mSliderParameters(paramIds),
      mSliderCount(std::max(sliderCount, 0)), mFixed(sliderCount != static_cast<int>(paramIds.size())),
      mImageFolder(FolderOf(image))
{
    // The ids cannot be matched to sliders here, so the indices 0 .. count - 1 replace them. They
    // serve as map keys alone: PlaceSlider and the mouse handlers check mFixed before they ask for
    // a controller.
    if (mFixed)
    {
        mSliderParameters.clear();
        for (int k = 0; k < mSliderCount; ++k)
            mSliderParameters.push_back(k);
    }
}

std::unique_ptr<SmartComponent> DravellaWaveDrawer::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const auto required = [&](const char* name) {
        const auto* attribute = Utils::FindAttribute(name, request.mElement, nullptr);
        if (attribute == nullptr)
            throw CException(std::string("Attribute (") + name + ") required not defined", "widgets/DravellaWaveDrawer",
                             __LINE__);
        return xml_tools::AttributeValue(attribute);
    };
    const std::string image = required("image");
    const int count = std::stoi(required("nb-sliders"));
    // One child per slider: a document must not make the editor create them without end.
    if (count < 0 || count > 4096)
        throw CException(request.mComponentName + ": nb-sliders must lie between 0 and 4096", "widgets/DravellaWaveDrawer",
                         __LINE__);
    // When the id list is empty the single id becomes a list of one, so nb-sliders of 1 gives a
    // bound slider and not a fixed one.
    const std::vector<int32_t> ids = parameters.mIds.empty() ? std::vector<int32_t>{parameters.mId} : parameters.mIds;
    return std::make_unique<DravellaWaveDrawer>(request.mComponentName, &request.mBuilder, ids, count, image);
}

SmartComponent* DravellaWaveDrawer::GetSlider(int32_t paramId) const
{
    const auto found = mSliders.find(paramId);
    return found != mSliders.end() ? found->second : nullptr;
}

int DravellaWaveDrawer::GetBaseX(int32_t paramId) const
{
    const auto found = mBaseX.find(paramId);
    return found != mBaseX.end() ? found->second : 0;
}

void DravellaWaveDrawer::UpdateAfterChildrenLoading()
{
    const int W = getWidth();
    mLoadWidth = W;
    for (int k = 1; k <= mSliderCount; ++k)
    {
        const int i = k - 1;
        const int32_t p = mSliderParameters[static_cast<size_t>(i)];
        const std::string name = getName().toStdString();
        auto slider = std::make_unique<SmartComponent>(name + "Slider" + std::to_string(k));
        const std::string path = mImageFolder + "/" + std::to_string(k) + ".png";
        if (!slider->LoadStateImage("bg-image", path, true))
            throw CException("Can't find image " + path + " for dravella-wavedrawer " + name,
                             "widgets/DravellaWaveDrawer", __LINE__);
        slider->SetSizeFromStateImage("bg-image");
        // The pictures let clicks through to this widget, which chooses a slider by distance.
        slider->setInterceptsMouseClicks(false, false);
        SmartComponent* raw = slider.release();
        addAndMakeVisible(raw);
        AddSmartChild(raw);
        mSliders[p] = raw;
        // Left edges are spread over 98 % of the width: with W = 500 and 10 sliders, i = 5 lands
        // at 245. It is stored before PlaceSlider, which reads it.
        mBaseX[p] = static_cast<int>(std::lround(static_cast<double>(W) * 0.98 * i / mSliderCount));
        PlaceSlider(p);
    }
    mLoaded = true;
}

void DravellaWaveDrawer::PlaceSlider(int32_t paramId)
{
    SmartComponent* slider = GetSlider(paramId);
    if (slider == nullptr || getWidth() <= 0)
        return;
    const float v = mFixed ? 0.5f : GetController(paramId)->GetNormalizedValue();
    // The lean grows as the value falls: a base of 400 stays at 400 for v = 1 and moves to 406 for
    // v = 0.
    const int x = static_cast<int>((1.0f + 0.015f * (1.0f - v)) * static_cast<float>(mBaseX[paramId]));
    // The transform scales positions too, so the height is first divided by that scale. Loaded 500
    // wide and now 1000 x 400, the room is 200; a slider 50 high at v = 0 gets y = 150, and its
    // bottom edge is shown at 400.
    const int y = static_cast<int>((static_cast<float>(getHeight()) * static_cast<float>(mLoadWidth) /
                                        static_cast<float>(getWidth()) -
                                    static_cast<float>(slider->getHeight())) *
                                   (1.0f - v));
    slider->setTopLeftPosition(x, y);
}

void DravellaWaveDrawer::UpdateViewFromModel(int32_t paramId)
{
    if (!mFixed && mSliders.count(paramId) != 0)
        PlaceSlider(paramId);
}

void DravellaWaveDrawer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Before loading there are no sliders to place and no load width to divide by.
    if (!mLoaded || mLoadWidth <= 0)
        return;
    const float scale = static_cast<float>(getWidth()) / static_cast<float>(mLoadWidth);
    for (const auto& [p, slider] : mSliders)
    {
        slider->setTransform(juce::AffineTransform::scale(scale));
        // Placed again after the new scale, because y depends on the current width and height.
        PlaceSlider(p);
    }
}

int DravellaWaveDrawer::SliderAt(float x, float y) const
{
    const auto W = static_cast<float>(getWidth());
    const auto H = static_cast<float>(getHeight());
    // Takes the pointer back to load-time pixels: x = 300 in a widget 1000 wide that was loaded at
    // 500 becomes 150.
    const float g = x / (W / static_cast<float>(mLoadWidth));
    int best = 0;
    float bestDistance = -1.0f;
    for (int k = 0; k < mSliderCount; ++k)
    {
        const auto found = mBaseX.find(mSliderParameters[static_cast<size_t>(k)]);
        const int base = found != mBaseX.end() ? found->second : 0;
        // The same lean as in PlaceSlider with y / H in place of 1 - v: the slider's left edge as
        // it would be if its value followed the pointer.
        const auto xs = static_cast<float>(static_cast<int>((y / H * 0.015f + 1.0f) * static_cast<float>(base)));
        const float distance = std::fabs(g - xs);
        // A negative best distance means nothing was measured yet. On a tie the lower index stays.
        if (bestDistance < 0.0f || distance < bestDistance)
        {
            best = k;
            bestDistance = distance;
        }
    }
    return std::clamp(best, 0, std::max(mSliderCount - 1, 0));
}

float DravellaWaveDrawer::ValueAt(float y) const
{
    // The top edge is 1 and the bottom edge 0, so y = 50 of 200 gives 0.75. The clamp covers drags
    // that leave the widget.
    return 1.0f - std::clamp(y / static_cast<float>(getHeight()), 0.0f, 1.0f);
}

int DravellaWaveDrawer::ChooseSlider(const juce::MouseEvent& e)
{
    const bool ctrl = juce::ModifierKeys::getCurrentModifiers().isCtrlDown() || e.mods.isCtrlDown();
    if (mLockedSlider == -1)
    {
        // Ctrl taken at the press or during the drag holds the slider it finds.
        const int k = SliderAt(e.position.x, e.position.y);
        if (ctrl)
            mLockedSlider = k;
        return k;
    }
    if (ctrl)
        return mLockedSlider;
    // With Ctrl up the lock is dropped and the pointer chooses again.
    mLockedSlider = -1;
    return SliderAt(e.position.x, e.position.y);
}

void DravellaWaveDrawer::mouseDown(const juce::MouseEvent& e)
{
    if (mFixed || mSliderCount == 0)
        return;
    const float v = ValueAt(e.position.y);
    const int k = ChooseSlider(e);
    // All the bound parameters are opened for editing, since the drag may reach any of them;
    // mouseUp closes the same list.
    for (const int32_t p : mSliderParameters)
        GetController(p)->BeginEdit();
    SetParamNormalizedValue(mSliderParameters[static_cast<size_t>(k)], v, true);
}

void DravellaWaveDrawer::mouseDrag(const juce::MouseEvent& e)
{
    if (mFixed || mSliderCount == 0)
        return;
    // Chosen anew at each drag event, so a sideways sweep sets one slider after another.
    const int k = ChooseSlider(e);
    SetParamNormalizedValue(mSliderParameters[static_cast<size_t>(k)], ValueAt(e.position.y), true);
}

void DravellaWaveDrawer::mouseUp(const juce::MouseEvent&)
{
    if (mFixed || mSliderCount == 0)
        return;
    for (const int32_t p : mSliderParameters)
        GetController(p)->EndEdit();
}

void DravellaWaveDrawer::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (mFixed || mSliderCount == 0)
        return;
    if (e.mods.isShiftDown())
    {
        for (const int32_t p : mSliderParameters)
            SetParamNormalizedValue(p, GetController(p)->GetDefaultValue(), true);
        return;
    }
    const int32_t p = mSliderParameters[static_cast<size_t>(SliderAt(e.position.x, e.position.y))];
    SetParamNormalizedValue(p, GetController(p)->GetDefaultValue(), true);
}
}
