/*
 * Draws one key part from a picture chosen by its position and tests the pointer against the
 * pixels of that same picture. UpdatePosition turns the on state and the two below-down flags into
 * mPosition, UpdateImage loads the matching picture into mImage, and both PaintBackground and
 * hitTest read it. UpdateImage does not recompute the position, so UpdatePosition has to run
 * first. KeyClicked works the other way, from a velocity to the bound parameters.
 */
#include "vezivarozedora/src/widgets/EightPositionsKeyboardKey.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/EightPositionsKeyboard.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, int note,
                                                     IParameterControllerGenerator* generator, int32_t paramId)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    SetClickOnPress(true);
    // The top of a key sends velocities below one half: a discrete parameter would read it as off.
    if (IParameterController* controller = GetController(-1); controller != nullptr && controller->IsDiscrete())
        VELMORA_THROW("Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of the "
                      "keys inactive due to a velocity < 0.5");
}

std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(std::size_t index) const
{
    if (index >= mPositionPaths.size())
    {
        VELMORA_LOG("internal", CLog::kError,
                    "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
                    mPositionPaths.size(), " , position : ", index);
        return "";
    }
    std::string path = mPositionPaths[index];
    if (path.empty())
        VELMORA_LOG("internal", CLog::kError, "[EightPositionsKeyboard] Position path is an empty string");
    // The search resumes behind the inserted folder name, so a folder name that itself held the
    // macro could not make the loop run forever.
    const std::string macro = "__SIZE__";
    const std::string& folder = VelmoraImageManager::GetInstance()->GetSizeFolder();
    for (std::size_t at = path.find(macro); at != std::string::npos; at = path.find(macro, at + folder.size()))
        path.replace(at, macro.size(), folder);
    return path;
}

bool EightPositionsKeyboardKey::UpdatePosition()
{
    // On with a white key down below gives 1 + 4 = 5; all three give 7, the highest index.
    const int position = EightPositionsKeyboard::PositionIndex(GetToggleState(), mBlackBelowDown, mWhiteBelowDown);
    const bool changed = position != mPosition;
    mPosition = position;
    return changed;
}

// Without any stored path, index 0 is out of range too: the path comes back empty and mImage
// becomes a null picture, which painting skips.
void EightPositionsKeyboardKey::UpdateImage()
{
    // A position without a picture of its own shows the resting one.
    const std::size_t index =
        static_cast<std::size_t>(mPosition) < mPositionPaths.size() && !mPositionPaths[mPosition].empty() ? mPosition : 0;
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    const std::string path = GetKeyPositionImagePath(index);
    mImage = path.empty() ? juce::Image() : images.LoadImageFromFile(images.ResolvePath(path));
    repaint();
}

void EightPositionsKeyboardKey::KeyClicked(int velocity)
{
    // Velocity 100 gives about 0.787. The edit gesture encloses the write, and without a
    // controller nothing is written at all.
    const float value = static_cast<float>(velocity) * (1.0f / 127.0f);
    IParameterController* controller = GetController(-1);
    if (controller == nullptr)
        return;
    VELMORA_LOG("gui_event", CLog::kNotice, "EightPositionsKeyboard key clicked, param:", controller->GetName(),
                " velocity:", value);
    controller->BeginEdit();
    SetNormalizedValueOnAll(value, true);
    controller->EndEdit();
}

void EightPositionsKeyboardKey::PaintBackground(juce::Graphics& g)
{
    if (mImage.isValid())
        g.drawImage(mImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    PaintMidiLearnOverlay(*this, *this, g);
}

bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    // Every pointer move asks: the logger builds the line only when its level is on.
    VELMORA_LOG("gui_event", CLog::kNotice, "Down  on component ", getName().toStdString());
    if (!mImage.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return GetBorderColour().getAlpha() != 0;
    // Scales the point to picture pixels, matching the stretched drawing: in a 200 pixel wide
    // picture shown 100 wide, x = 30 reads column 60.
    const int px = static_cast<int>(static_cast<float>(mImage.getWidth()) / static_cast<float>(getWidth()) * static_cast<float>(x));
    const int py =
        static_cast<int>(static_cast<float>(mImage.getHeight()) / static_cast<float>(getHeight()) * static_cast<float>(y));
    if (px < 0 || py < 0 || px >= mImage.getWidth() || py >= mImage.getHeight())
        return false;
    // Returning false on see-through pixels lets JUCE offer the point to a component behind, so
    // overlapping key rectangles still give the press to the key that is visible there.
    return mImage.getPixelAt(px, py).getAlpha() >= 64;
}

// Calls SmartComponent directly, passing over ButtonControlled, so the button does not also act on
// the press.
void EightPositionsKeyboardKey::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
}

void EightPositionsKeyboardKey::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
}
}
