/*
 * Shows an equaliser's summed response and lets the user edit its bands by dragging points. Create
 * builds the widget from XML, with band i and point i sharing an index throughout. LayoutChildren
 * assigns a frequency to each pixel column and has the bands compute their magnitudes there;
 * SumResponses combines these into the curve that PaintBackground draws. Mouse handlers turn point
 * movements into band parameters, and BandChanged refreshes the sum and the band's point. The
 * optional EditedBand parameter links the circled point to the model in both directions.
 */
#include "vezivarozedora/src/widgets/MultiBandEQ.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BuildParamListDescription.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// The index must not be negative: -1 would wrap to a huge position.
std::size_t EqSlot(int i)
{
    return static_cast<std::size_t>(i);
}

[[noreturn]] void Fail(const std::string& message)
{
    // The location passed is the same for every caller, so the message alone tells which check
    // failed.
    throw CException(message, "vezivarozedora/src/widgets/MultiBandEQ", __LINE__);
}

// Colour alphas from floats: nearest, an exact half to the even integer, at most 255.
juce::Colour ScaledAlpha(juce::Colour colour, double factor)
{
    // Half of 255 is 127.5 and becomes 128, half of 5 is 2.5 and becomes 2. The clamp below must
    // precede the cast, as a value above 255 does not fit in 8 bits.
    const double alpha = std::nearbyint(static_cast<double>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0, 255.0)));
}
}

const std::vector<std::string>& MultiBandEQ::RoleNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {"EditedBand"};
    return names;
}

MultiBandEQ::MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         DeclarativeUI::ParamListDescription description)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, DeclarativeUI::BuildParamListDescription(description, RoleNames()))
{
    // The slot captures this, so it must not be called once the widget is destroyed.
    RegisterSlot<DeclarativeUI::e_void_string>("SetPointsColor", [this](const std::string& text) { SetPointsColor(text); });
}

MultiBandEQ::~MultiBandEQ()
{
    // mPoints owns the points and the component tree just refers to them, so they are detached
    // before the vector deletes them.
    for (auto& point : mPoints)
        removeChildComponent(point.get());
}

std::unique_ptr<DeclarativeUI::SmartComponent> MultiBandEQ::Create(const DeclarativeUI::WidgetRequest& request)
{
    using Node = rapidxml::xml_node<char>;
    XMLReadContext& context = request.mContext;
    Node* element = request.mElement;
    // The band children are the widget's own.
    request.mChildren = false;
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(element, request.mComponentName, context);
    std::vector<int32_t> ids = parameters.mIds;
    // An element that names a single parameter has no id list; its one id then serves as the list.
    if (ids.empty())
        ids.push_back(parameters.mId);
    DeclarativeUI::ParamListDescription description{{}, parameters.mNames, ids};
    auto view = std::make_unique<MultiBandEQ>(request.mComponentName, &request.mBuilder, std::move(description));

    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // Without the attribute the grid keeps its default colour.
    if (const Utils::Attribute* grid = Utils::FindAttribute("grid-color", element, style))
        view->mGridColour = VColour::GetColourFromAttribute(grid, context);
    // Read before the loop below, so the owner's point attributes are set by the time AddBand
    // creates the points.
    DraggablePoint::GetDraggablePointAttributes(*view, element, context);

    // Document order fixes the band indices. If a check throws, the unique_ptr frees the
    // half-built view.
    for (Node* child = element->first_node("band"); child != nullptr; child = child->next_sibling("band"))
    {
        const std::string typeName =
            Utils::GetRequiredAttribute("type", child, nullptr, context.mTextConstants, request.mComponentName);
        const int type = Band::TypeFromName(typeName);
        if (type < 0)
            Fail("[MultiBandEQ] Unknown band type : " + typeName + ".");
        const DeclarativeUI::ParametersAttributes band =
            DeclarativeUI::ParametersAttributes::ReadParameterAttributes(child, request.mComponentName, context);
        if (band.mIds.size() > 4)
            Fail("[MultiBandEQ] Too many parameters for a band.");
        std::array<int32_t, 4> roles{-1, -1, -1, -1};
        // The order must match Band's role constants, since roles is filled by position here and
        // read by constant below. Names "Gain", "Freq" with ids 12, 11 give {11, 12, -1, -1}.
        // Names that match no role are ignored, and the last of two equal names wins.
        static const char* const kRoles[4] = {"Freq", "Gain", "Q", "Active"};
        for (std::size_t i = 0; i < band.mNames.size() && i < band.mIds.size(); ++i)
            for (std::size_t r = 0; r < 4; ++r)
                if (band.mNames[i] == kRoles[r])
                    roles[r] = band.mIds[i];
        // Freq and Gain are mandatory; Q and Active may stay at -1.
        if (roles[Band::kFreq] == -1)
            Fail("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.");
        if (roles[Band::kGain] == -1)
            Fail("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.");
        // The number of bands before the insertion is the new band's index, and AddBand gives the
        // point the same one.
        view->AddBand(std::make_unique<Band>(view.get(), type, view->GetNbBands(), &request.mBuilder, band.mIds, roles));
    }

    // Checked after the loop, when the number of bands is final. PointPressed writes a band index
    // as the parameter's discrete index and UpdateSelection reads it back, so there must be one
    // value per band.
    if (const int32_t edited = view->GetEditedBandParam(); edited != -1)
    {
        const int values = view->GetController(edited)->GetNbDiscreteValues();
        if (values != view->GetNbBands())
            Fail("multibandeq " + request.mComponentName + ": the number of bands (" + std::to_string(view->GetNbBands()) +
                 ") must match the number of values in the EditedBand param (" + std::to_string(values) + ").");
    }
    // Circles the point that the model already selects, before the first change arrives.
    view->UpdateSelection();
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(view.get(), view.get(), &request.mBuilder.GetMidiAssignables(),
                                                     parameters, request.mContext.mParamTooltipManager);
    return view;
}

void MultiBandEQ::AddBand(std::unique_ptr<Band> band)
{
    // Taken before the pushes. Both vectors grow together, and UpdatePointPosition relies on it:
    // it checks an index against the bands and then uses it for the points as well.
    const int index = GetNbBands();
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(index), this, index);
    addAndMakeVisible(*point);
    // Must follow addAndMakeVisible, which would show the point of an inactive band.
    point->setVisible(band->IsActive());
    mPoints.push_back(std::move(point));
    mBands.push_back(std::move(band));
}

Band* MultiBandEQ::GetBand(int i) const
{
    // The band remains owned by mBands; an index out of range gives null, which the mouse handlers
    // test for.
    return i >= 0 && i < GetNbBands() ? mBands[EqSlot(i)].get() : nullptr;
}

DraggablePoint* MultiBandEQ::GetPoint(int i) const
{
    return i >= 0 && i < static_cast<int>(mPoints.size()) ? mPoints[EqSlot(i)].get() : nullptr;
}

void MultiBandEQ::SetPointsColor(const std::string& text)
{
    // A conversion error thrown out of a slot would end in the host: it is logged and the
    // colour stays.
    unsigned long value = 0;
    try
    {
        std::size_t used = 0;
        // The text is read as hexadecimal ARGB: "ffff8000" is opaque orange. The alpha digits are
        // needed, as "ff8000" has an alpha of 0 and so is fully transparent.
        value = std::stoul(text, &used, 16);
        // unsigned long has 64 bits on some platforms and 32 on others. The check makes
        // "100000000" fail on both, with the same exception that stoul throws where the type is
        // too small.
        if (value > 0xFFFFFFFFul)
            throw std::out_of_range("stoul");
    }
    catch (const std::invalid_argument&)
    {
        VELMORA_LOG("gui", CLog::kError, getName().toStdString(), ": SetPointsColor \"", text, "\": invalid stoul argument");
        return;
    }
    catch (const std::out_of_range&)
    {
        VELMORA_LOG("gui", CLog::kError, getName().toStdString(), ": SetPointsColor \"", text,
                    "\": stoul argument out of range");
        return;
    }
    const juce::Colour colour(static_cast<juce::uint32>(value));
    // The owner's colour is updated along with the existing points, so the two agree.
    DraggablePoint::Owner::mColour = colour;
    for (auto& point : mPoints)
        point->SetColour(colour);
}

// ---- Response ----

float MultiBandEQ::GetColumnDb(std::size_t column) const
{
    // Columns outside the computed range read as a flat 0 dB.
    return column < mColumnDb.size() ? mColumnDb[column] : 0.0f;
}

void MultiBandEQ::SumResponses()
{
    const std::size_t n = mColumnFreqs.size();
    mColumnY.resize(n);
    mColumnDb.resize(n);
    const float bottom = static_cast<float>(getHeight() - 1);
    for (std::size_t c = 0; c < n; ++c)
    {
        // Linear magnitudes multiply where decibels would add: 2.0 and 0.5 give 1.0, which is 0
        // dB. With no active band the curve is therefore flat at 0 dB. A band whose magnitudes do
        // not reach this column is left out.
        float value = 1.0f;
        for (const auto& band : mBands)
            if (band->IsActive() && c < band->GetMagnitudes().size())
                value *= band->GetMagnitudes()[c];
        // The floor of 1e-6 stops the curve at -120 dB and keeps the logarithm finite when a
        // magnitude is zero.
        const float dB = 20.0f * std::log10(std::max(value, 1.0e-6f));
        mColumnDb[c] = dB;
        // Higher levels get smaller y values. With limits of, say, -20 and 20 dB and a height of
        // 201, 10 dB gives (1 - 30 / 40) * 200 = 50. The formula agrees with the one in
        // UpdatePointPosition as long as the limits are symmetric around 0 dB.
        mColumnY[c] = (1.0f - (dB + kMaxDb) / (kMaxDb - kMinDb)) * bottom;
    }
}

void MultiBandEQ::UpdatePointPosition(int i)
{
    if (i < 0 || i >= GetNbBands())
        return;
    const Band& band = *mBands[EqSlot(i)];
    DraggablePoint& point = *mPoints[EqSlot(i)];
    // The point of an inactive band is hidden and keeps its old place until the band is active
    // again.
    point.setVisible(band.IsActive());
    if (!band.IsActive())
        return;
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    // The clamp keeps the logarithm finite for a frequency of zero or less.
    const float decade = std::log10(std::clamp(band.GetFreq(), 10.0f, 30000.0f));
    // The axis starts at 10 Hz, whose logarithm is 1, hence the subtraction: 10 Hz gives x = 0 and
    // 100 Hz lies one decade further, at 1 / mDecades of the width.
    const float x = w * std::clamp((decade - 1.0f) / mFreqAxis.mDecades, 0.0f, 1.0f);
    const float y = (1.0f - (band.GetGain() - kMinDb) / (kMaxDb - kMinDb)) * h;
    point.UpdateRelativePosition(static_cast<int>(x), static_cast<int>(y));
}

void MultiBandEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = std::max(0, getWidth());
    // One entry per pixel column; everything below is derived from this table, so it is rebuilt
    // whenever the layout changes.
    mColumnFreqs.assign(EqSlot(width), 0.0f);
    mColumnY.assign(EqSlot(width), 0.0f);
    mSubDecadeLines.clear();
    mDecadeLines.clear();
    // Sizes are set here, ahead of the last loop, which places the points.
    const int size = static_cast<int>(GetRenderScale() * 64.0f);
    for (auto& point : mPoints)
        point->setSize(size, size);
    float unit = 10.0f;
    float previous = 10.0f;
    for (int a = 0; a < width; ++a)
    {
        // A width of one would divide by zero, so that single column gets the start of the axis.
        const float t = width > 1 ? static_cast<float>(a) / static_cast<float>(width - 1) : 0.0f;
        const float f = mFreqAxis.Map(t);
        mColumnFreqs[EqSlot(a)] = f;
        // A line is due where the frequency passes a multiple of the unit. With unit 10, going
        // from 19.8 to 20.1 changes the floor from 1 to 2. Going from 99.5 to 100.4 changes it
        // from 9 to 10, which also marks a decade and raises the unit to 100. Decade columns thus
        // appear in both lists.
        if (std::floor(f / unit) != std::floor(previous / unit))
        {
            mSubDecadeLines.push_back(a);
            if (f / unit >= 10.0f)
            {
                mDecadeLines.push_back(a);
                unit *= 10.0f;
            }
        }
        previous = f;
    }
    for (auto& band : mBands)
    {
        // The frequencies must be handed over before Recompute, so that the magnitudes belong to
        // the new columns.
        band->SetColumnFrequencies(mColumnFreqs);
        band->Recompute(false);
    }
    // Summed once, after the last band is recomputed.
    SumResponses();
    for (int i = 0; i < GetNbBands(); ++i)
        UpdatePointPosition(i);
}

void MultiBandEQ::BandChanged(Band&, int index)
{
    // The curve is a product over the bands, so one change means summing all columns again, but
    // just this band's point has to move.
    SumResponses();
    UpdatePointPosition(index);
    repaint();
}

void MultiBandEQ::UpdateSelection()
{
    const int32_t edited = GetEditedBandParam();
    // Without an EditedBand parameter no point is circled or released here.
    if (edited == -1)
        return;
    const int d = GetController(edited)->GetDiscreteIndex();
    // Visits all points, so the one circled before loses its circle.
    for (auto& point : mPoints)
        point->SetCircled(point->GetIndex() == d);
}

void MultiBandEQ::UpdateViewFromModel(int32_t paramId)
{
    // GetEditedBandParam gives -1 when there is no such parameter, and an id of -1 would then
    // match it.
    if (paramId != -1 && paramId == GetEditedBandParam())
        UpdateSelection();
}

// ---- Mouse ----

void MultiBandEQ::PointPressed(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent& e)
{
    Band* band = GetBand(i);
    if (band == nullptr)
        return;
    const bool right = e.mods.isRightButtonDown();
    // Start of a right-button drag, in the widget's coordinates. PointDragged measures in the same
    // ones, so the differences are comparable.
    if (right)
        mLastDragY = e.getEventRelativeTo(this).position.y;
    if (const int32_t edited = GetEditedBandParam(); edited != -1)
    {
        // The pressed band becomes the edited one in the model first; UpdateSelection then reads
        // the index back from the controller.
        SetParamDiscreteIndex(edited, i, false);
        UpdateSelection();
    }
    // One host gesture per drag on what the button edits.
    if (right)
        band->BeginGesture({Band::kQ});
    else
        band->BeginGesture({Band::kFreq, Band::kGain});
}

void MultiBandEQ::PointReleased(DraggablePoint&, int i, juce::Point<int>, const juce::MouseEvent&)
{
    // Closes the gesture opened in PointPressed, whichever button it was for.
    if (Band* band = GetBand(i))
        band->EndGesture();
}

void MultiBandEQ::PointDragged(DraggablePoint&, int i, juce::Point<int> centre, const juce::MouseEvent& e)
{
    Band* band = GetBand(i);
    // A height of one would make the division by height - 1 below a division by zero.
    if (band == nullptr || getWidth() < 1 || getHeight() < 2)
        return;
    if (e.mods.isLeftButtonDown())
    {
        const int x = std::clamp(centre.x, 0, getWidth() - 1);
        const float y = static_cast<float>(std::clamp(centre.y, 0, getHeight() - 1));
        // The frequency comes from the column table, so the point follows the same axis as the
        // curve. If the table is too short, the start of the axis is used.
        const float frequency = EqSlot(x) < mColumnFreqs.size() ? mColumnFreqs[EqSlot(x)] : mFreqAxis.Map(0.0f);
        // The top edge gives 1 and the bottom edge 0: at y = 50 in a height of 201 the value is 1
        // - 50 / 200 = 0.75, which mGainMapping turns into a gain.
        band->SetFreqGain(frequency, mGainMapping.ToPlain(1.0f - y / static_cast<float>(getHeight() - 1)));
    }
    else if (e.mods.isRightButtonDown())
    {
        const float y = e.getEventRelativeTo(this).position.y;
        // 600 pixels cover the whole normalised range of Q: 60 pixels down add 0.1, or take 0.1
        // away when the gain is negative. mLastDragY is moved on with each event, so every step
        // counts once.
        float change = (y - mLastDragY) / 600.0f;
        mLastDragY = y;
        if (band->GetGain() < 0.0f)
            change = -change;
        // A band without a Q parameter ignores the right-button drag.
        if (band->HasRole(Band::kQ))
            band->SetNormalizedQ(band->GetNormalizedQ() + change);
    }
}

void MultiBandEQ::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    // Puts the gain back to 0 dB and keeps the frequency.
    if (Band* band = GetBand(i))
        band->SetFreqGain(band->GetFreq(), 0.0f);
}

// ---- Painting ----

void MultiBandEQ::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    g.fillAll(GetBackgroundColour());
    g.setColour(mGridColour);
    g.fillRect(0, height / 2 - 1, width, 2);
    // Before the first layout, or at zero width, there is no column, and front() below needs one.
    if (mColumnY.empty())
        return;
    const juce::Colour subColour = ScaledAlpha(mGridColour, 0.5);
    juce::Path path;
    path.startNewSubPath(0.0f, mColumnY.front());
    // Both line lists ascend, so two positions that just move forward find the lines in a single
    // pass over the columns.
    std::size_t decade = 0;
    std::size_t sub = 0;
    for (std::size_t c = 0; c < mColumnY.size(); ++c)
    {
        const int column = static_cast<int>(c);
        if (c > 0)
            path.lineTo(static_cast<float>(c), mColumnY[c]);
        while (decade < mDecadeLines.size() && mDecadeLines[decade] < column)
            ++decade;
        while (sub < mSubDecadeLines.size() && mSubDecadeLines[sub] < column)
            ++sub;
        // Tested before the finer lines because a decade column is in both lists and must get the
        // full grid colour.
        if (decade < mDecadeLines.size() && mDecadeLines[decade] == column)
        {
            g.setColour(mGridColour);
            g.fillRect(column, 0, 1, height);
        }
        else if (sub < mSubDecadeLines.size() && mSubDecadeLines[sub] == column)
        {
            g.setColour(subColour);
            g.fillRect(column, 0, 1, height);
        }
    }
    const juce::Colour foreground = GetForegroundColour();
    g.setColour(foreground);
    // Stroked while the path is still open; the edges added next serve the fill and must not be
    // outlined.
    g.strokePath(path, juce::PathStrokeType(2.0f));
    const float middle = static_cast<float>(height) / 2.0f;
    // Closing the path along the middle line makes the fill cover the area between the curve and
    // that line, above it for boosts and below it for cuts.
    path.lineTo(static_cast<float>(width), middle);
    path.lineTo(0.0f, middle);
    path.closeSubPath();
    juce::ColourGradient gradient(foreground.withAlpha(static_cast<juce::uint8>(102)), 0.0f, 0.0f,
                                  foreground.withAlpha(static_cast<juce::uint8>(102)), 0.0f, static_cast<float>(height),
                                  false);
    // The fill fades from 40 % opacity (102 of 255) at the top and bottom edges to nothing at the
    // middle.
    gradient.addColour(0.5, foreground.withAlpha(static_cast<juce::uint8>(0)));
    g.setGradientFill(gradient);
    g.fillPath(path);
}
}
