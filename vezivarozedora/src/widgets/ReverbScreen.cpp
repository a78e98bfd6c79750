/*
 * Shows two parameters as a room drawn in perspective, one setting its size and the other the
 * opacity of its fill. Create reads the colour and parameter ids from the XML element, builds the
 * widget and registers it for MIDI assignment. A model change re-reads both values and repaints,
 * and PaintBackground then derives the geometry and alpha afresh from the stored values.
 */
#include "vezivarozedora/src/widgets/ReverbScreen.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;

ReverbScreen::ReverbScreen(const std::string& name, juce::Colour colour,
                           DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), mParams(ids), mColour(colour)
{
    SetClickOnPress(true);
    // Fetches the current values at once, so the first paint does not have to wait for a model
    // change.
    ReadValues();
    repaint();
}

ReverbScreen::~ReverbScreen() = default;

// Looks for "color" on the element and its predefined style, and gives an opaque mid grey when
// neither has it.
juce::Colour ReverbScreen::ReadColour(const rapidxml::xml_node<char>* element, XMLReadContext& context)
{
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const Utils::Attribute* a = Utils::FindAttribute("color", element, style);
    return a != nullptr ? VColour::GetColourFromAttribute(a, context) : juce::Colour(0xFF808080u);
}

std::unique_ptr<DeclarativeUI::SmartComponent> ReverbScreen::Create(const DeclarativeUI::WidgetRequest& request)
{
    const DeclarativeUI::ParametersAttributes parameters = DeclarativeUI::ParametersAttributes::ReadParameterAttributes(
        request.mElement, request.mComponentName, request.mContext);
    const juce::Colour colour = ReadColour(request.mElement, request.mContext);
    std::vector<int32_t> ids = parameters.mIds;
    // An element with a single parameter may leave the list empty; its one id then becomes the
    // list, so the screen has at least one entry.
    if (ids.empty())
        ids.push_back(parameters.mId);
    auto screen = std::make_unique<ReverbScreen>(request.mComponentName, colour, &request.mBuilder, ids);
    // The screen is passed twice, once as the component and once as the controlled view. The raw
    // pointers stay valid after the return because only ownership moves, not the object.
    DeclarativeUI::UIBuilder::RegisterMidiAssignable(screen.get(), screen.get(),
                                                     &request.mBuilder.GetMidiAssignables(), parameters, request.mContext.mParamTooltipManager);
    return screen;
}

// The first id is the size and the second the fill; a missing one is asked for as -1. With ids
// holding just 7, size reads parameter 7 and fill reads -1.
void ReverbScreen::ReadValues()
{
    // An unbound id reads the first binding: one parameter drives both.
    const int32_t size = mParams.empty() ? -1 : mParams[0];
    const int32_t fill = mParams.size() > 1 ? mParams[1] : -1;
    mSize = GetController(size)->GetNormalizedValue();
    mFill = GetController(fill)->GetNormalizedValue();
}

// The id is ignored: both values are read again whichever of them changed.
void ReverbScreen::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

// The room takes half of the component at size 0 and all of it at size 1, centred. The front
// rectangle sits at the lower left of that area, and the back one, 0.9 times as large, at the
// upper right. For size 1 in 200 by 100 the front is x 0, y 10, 180 by 90, and the back is x 38, y
// 0, 162 by 81, ending at the right edge 200.
ReverbScreen::Room ReverbScreen::RoomFor(float size, int width, int height)
{
    const double s = (static_cast<double>(size) + 1.0) * 0.5;
    const int bw = static_cast<int>(width * s);
    const int bh = static_cast<int>(height * s);
    const int dx = static_cast<int>(bw * 0.1);
    const int dy = static_cast<int>(bh * 0.1);
    const int x0 = (width - bw) / 2;
    const int y0 = (height - bh) / 2;
    const int fw = bw - dx;
    const int fh = bh - dy;
    const int w2 = static_cast<int>(static_cast<float>(fw) * 0.9f);
    const int h2 = static_cast<int>(static_cast<float>(fh) * 0.9f);
    const int bx = static_cast<int>(static_cast<float>(fw) * 0.10000002f + static_cast<float>(dx) + static_cast<float>(x0));
    return {{x0, y0 + dy, fw, fh}, {bx, y0, w2, h2}};
}

juce::uint8 ReverbScreen::FillAlpha(float fill)
{
    const float a = fill * 0.5f;
    // Written as a negation so that NaN also ends here and never reaches the conversion to a byte.
    if (!(a > 0.0f))
        return 0;
    if (a >= 1.0f)
        return 255;
    // A fill of 1 gives 127.5, which rounds to the even 128, so a full fill is about half opaque.
    return static_cast<juce::uint8>(std::nearbyint(a * 255.0f));
}

void ReverbScreen::PaintBackground(juce::Graphics& g)
{
    const Room room = RoomFor(mSize, getWidth(), getHeight());
    const juce::Rectangle<float> f = room.mFront.toFloat();
    const juce::Rectangle<float> b = room.mBack.toFloat();
    // Both rectangles and the four edges joining their corners share one path. Filling it in one
    // call gives the overlap the same alpha as the rest, where separate fills would make it
    // darker.
    juce::Path path;
    path.addRectangle(f);
    path.addRectangle(b);
    path.addLineSegment({f.getX(), f.getY(), b.getX(), b.getY()}, 0.5f);
    path.addLineSegment({f.getRight(), f.getY(), b.getRight(), b.getY()}, 0.5f);
    path.addLineSegment({f.getX(), f.getBottom(), b.getX(), b.getBottom()}, 0.5f);
    path.addLineSegment({f.getRight(), f.getBottom(), b.getRight(), b.getBottom()}, 0.5f);
    // The fill replaces the colour's own alpha, while the outline below keeps it.
    g.setColour(mColour.withAlpha(FillAlpha(mFill)));
    g.fillPath(path);
    g.setColour(mColour);
    g.strokePath(path, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
}
