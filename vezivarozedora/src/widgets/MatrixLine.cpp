/*
 * Shows one integer parameter as a row of image cells and toggles its bits by mouse. Create reads
 * and checks the attributes, builds the row and loads its images. Painting and clicking both take
 * the current bits from the controller through GetBits, and both filter columns through the mask.
 * The geometry from ComputeLayout is refreshed before each of them, so that the drawn cells and
 * the hit test agree.
 */
#include "vezivarozedora/src/widgets/MatrixLine.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
using Attribute = rapidxml::xml_attribute<char>;

namespace
{
constexpr const char* kImageOn = "img-on";
constexpr const char* kImageOff = "img-off";
}

// For 16 columns the shift is 8: 0xABCDEF becomes 0xABCDEF00, the AND leaves 0xCDEF00, and
// shifting back gives 0xCDEF. The double modulo keeps the shift within 0 to 31 for any column
// count, and the 64-bit intermediate has room for the bits shifted up.
uint32_t MatrixLine::CutMask(int64_t value, int columns)
{
    const int shift = ((24 - columns) % 32 + 32) % 32;
    const auto v = static_cast<uint64_t>(value) & 0xFFFFFFFFull;
    return static_cast<uint32_t>(((v << shift) & 0xFFFFFFull) >> shift);
}

MatrixLineAttributes MatrixLine::GetMatrixLineAttribute(const Node* element, XMLReadContext& context,
                                                         const std::string& componentName)
{
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto text = [&](const Attribute* a) {
        return Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants);
    };
    MatrixLineAttributes a;
    // "img-path" gives a common prefix for both images. It is read first so that "img-on" and
    // "img-off" can each replace its result.
    if (const Attribute* path = Utils::FindAttribute("img-path", element, style))
    {
        a.mImageOn = text(path) + "On.png";
        a.mImageOff = text(path) + "Off.png";
    }
    if (const Attribute* on = Utils::FindAttribute(kImageOn, element, style))
        a.mImageOn = text(on);
    if (const Attribute* off = Utils::FindAttribute(kImageOff, element, style))
        a.mImageOff = text(off);
    a.mColumns = Utils::GetAttribute<int>("nb-column", element, nullptr, 24, context.mNumericConstants, INT32_MAX);
    // Each column is one bit of the value and the cells are spaced by columns - 1.
    if (a.mColumns < kMinColumns || a.mColumns > kMaxColumns)
        VELMORA_THROW(componentName + ": a matrixline has " + std::to_string(kMinColumns) + " to " +
                      std::to_string(kMaxColumns) + " columns (\"nb-column\" " + std::to_string(a.mColumns) + ")");
    const Attribute* mask = Utils::FindAttribute("mask", element, style);
    const std::string maskText = mask != nullptr ? text(mask) : std::string();
    // strtoll sets errno on failure but does not clear it on success, so an old error would
    // otherwise discard a good mask. Base 0 accepts decimal, 0x hexadecimal and leading-zero octal
    // text.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(maskText.c_str(), &end, 0);
    // Text without a number gives mask 0: no column is then drawn or clickable, and the row still
    // loads with a warning in the log.
    a.mMask = errno == 0 && end != maskText.c_str() ? CutMask(value, a.mColumns) : 0u;
    if (mask == nullptr || value == 0 || end == maskText.c_str())
        CLog::GetInstance()->Log("description", CLog::kWarning, "unknown mask :", maskText);
    a.mMouseToParent = Utils::GetAttribute<bool>("mouse-to-parent", element, style, true, context.mNumericConstants, true);
    return a;
}

MatrixLine::MatrixLine(const std::string& name, const MatrixLineAttributes& attributes, IParameterControllerGenerator* generator,
                       int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), mMask(attributes.mMask),
      mColumns(attributes.mColumns), mMouseToParent(attributes.mMouseToParent)
{
    // Needs the IViewControlled base, already constructed here, to reach the controller.
    mLastBits = GetBits();
}

std::unique_ptr<SmartComponent> MatrixLine::Create(const WidgetRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, request.mContext);
    const MatrixLineAttributes attributes =
        GetMatrixLineAttribute(request.mElement, request.mContext, request.mComponentName);
    // A single id takes precedence; the list is the fallback. With mId -1 and mIds {7, 9} the row
    // binds to 7, and with both unset the id stays -1.
    const int32_t id = parameters.mId != -1 || parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    auto row = std::make_unique<MatrixLine>(request.mComponentName, attributes, &request.mBuilder, id);
    // A state without a path is allowed and simply gets no image; a path that fails to load ends
    // the creation.
    for (const auto& [state, path] : {std::pair{kImageOn, attributes.mImageOn}, std::pair{kImageOff, attributes.mImageOff}})
        if (!path.empty() && !row->LoadStateImage(state, path, false))
            VELMORA_THROW("Can't find image " + path + " for matrixline " + request.mComponentName);
    MidiAssignable::Init(*row, request.mBuilder.GetMidiAssignmentManager(), row.get());
    UIBuilder::RegisterMidiAssignable(row.get(), row.get(), &request.mBuilder.GetMidiAssignables(), parameters, request.mContext.mParamTooltipManager);
    return row;
}

// Without a controller the row reads as all off. The upper bound is 2^24: below it a float holds
// each integer exactly, so no bit is lost, and the range check also keeps NaN and out-of-range
// values away from the cast.
int MatrixLine::GetBits()
{
    IParameterController* controller = GetController(GetParamIdFromIdx(0));
    if (controller == nullptr)
        return 0;
    const float value = controller->GetNormalizedValue();
    // A bit set of at most 24 columns: anything else reads as no bits.
    return std::isfinite(value) && value >= 0.0f && value < 16777216.0f ? static_cast<int>(value) : 0;
}

// The division relies on at least two columns, which GetMatrixLineAttribute enforces. A row 480 by
// 20 with 24 columns gets a spacing of (480 - 20) / 23 = 20.
void MatrixLine::ComputeLayout()
{
    mCellSize = getHeight();
    mHalfHeight = getHeight() / 2;
    mSpacing = static_cast<float>(getWidth() - 2 * mHalfHeight) / static_cast<float>(mColumns - 1);
}

int MatrixLine::ColumnAt(int x) const
{
    if (mSpacing <= 0.0f)
        return -1;
    // A column's zone starts a quarter of a cell left of its image. With cell size and spacing
    // both 20, x = 14 gives 19 / 20, column 0, and x = 15 gives column 1.
    const int column = static_cast<int>(static_cast<float>(mCellSize / 4 + x) / mSpacing);
    return column >= 0 && column < mColumns ? column : -1;
}

void MatrixLine::UpdateAfterChildrenLoading()
{
    ComputeLayout();
    if (!mMouseToParent)
        return;
    // This registration is what carries the row's mouse events to the parent. With
    // "mouse-to-parent" off it is not made, and a parent that is no listener is passed over.
    if (auto* listener = dynamic_cast<ISmartComponentListener*>(getParentComponent()))
        SmartComponent::AddListener(this, listener);
}

void MatrixLine::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    ComputeLayout();
    UpdateViewFromModel(GetParamIdFromIdx(0));
}

// No value is stored: PaintBackground reads the bits again, so a repaint is enough for whichever
// parameter changed.
void MatrixLine::UpdateViewFromModel(int32_t)
{
    repaint();
}

bool MatrixLine::IsHovered() const
{
    return isMouseOver(false);
}

bool MatrixLine::IsLearning()
{
    auto& bindings = GetBindings();
    return !bindings.empty() && bindings.front().mMidiLearn.IsOverlayShown();
}

void MatrixLine::PaintBackground(juce::Graphics& g)
{
    ComputeLayout();
    const int bits = GetBits();
    const juce::Image on = GetStateImage(kImageOn);
    const juce::Image off = GetStateImage(kImageOff);
    g.setOpacity(1.0f);
    for (int i = 0; i < mColumns; ++i)
    {
        if ((mMask >> i & 1u) == 0)
            continue;
        const juce::Image& image = (bits >> i & 1) != 0 ? on : off;
        if (!image.isValid())
            continue;
        const int x = static_cast<int>(static_cast<float>(i) * mSpacing);
        // The last cell can reach past the right edge when the height is odd. At 480 by 21 with 24
        // columns it starts at 460 and its image is squeezed from 21 to 20 pixels.
        const int w = std::min(mCellSize, getWidth() - x);
        if (w <= 0)
            continue;
        g.drawImage(image, x, 0, w, mCellSize, 0, 0, image.getWidth(), image.getHeight());
    }
}

void MatrixLine::mouseDown(const juce::MouseEvent& e)
{
    // While the MIDI learn overlay is shown a press must not change the value; the base class
    // still receives it below.
    if (isEnabled() && !IsLearning())
    {
        ComputeLayout();
        const int column = ColumnAt(juce::roundToInt(e.position.x));
        if (column >= 0 && (mMask >> (column % 32) & 1u) != 0)
        {
            // XOR flips just the pressed column: bits 5 (columns 0 and 2) with column 1 pressed
            // become 7. The begin and end calls around the write make it one edit.
            mLastBits = GetBits() ^ (1 << column);
            IParameterController* controller = GetController(GetParamIdFromIdx(0));
            controller->BeginEdit();
            SetNormalizedValueOnAll(static_cast<float>(mLastBits), true);
            controller->EndEdit();
            repaint();
        }
    }
    SmartComponent::mouseDown(e);
}

void MatrixLine::mouseMove(const juce::MouseEvent& e)
{
    if (isEnabled())
        SmartComponent::mouseMove(e);
}

void MatrixLine::mouseEnter(const juce::MouseEvent& e)
{
    if (mMouseToParent)
        SmartComponent::mouseEnter(e);
}

void MatrixLine::mouseExit(const juce::MouseEvent& e)
{
    if (mMouseToParent)
        SmartComponent::mouseExit(e);
}
}
