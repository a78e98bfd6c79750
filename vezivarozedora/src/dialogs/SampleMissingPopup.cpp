/*
 * Shows one row for each sample reported as missing and lets the user point it at a file. The
 * managers drive the list through SampleChanged, which adds, updates or removes rows and opens or
 * closes the popup. A click on a row button posts a LocateMessage, handleMessage opens the
 * chooser, and Locate resolves the answer, whose status comes back through SampleChanged. mRows,
 * mRowButtons and mRowTextBoxes are parallel: index i means the same row in all three. Sizes are
 * kept as fractions of the popup width, taken in UpdateAfterChildrenLoading, so that has to run
 * before the layout can place anything.
 */
#include "vezivarozedora/src/dialogs/SampleMissingPopup.h"

#include "basictools/pathutils.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/PresetPath.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kTitle = "SampleMissingPopup";

// Inverts JUCE's points = height * factor: 12 points with a factor of 0.8 give a height of 15.
// Without a typeface or with a factor that is not positive, 1 is used, which also avoids a
// division by zero.
float PointsToHeight(const juce::Font& font, double points)
{
    const float factor = font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getHeightToPointsFactor() : 1.0f;
    return static_cast<float>(points) / (factor > 0.0f ? factor : 1.0f);
}

}

SampleMissingPopup::SampleMissingPopup(const std::string& name, const RowLook& look, bool copyMode)
    : VTopLevelComponent(name, kDarkeningParent | kCenterOnOpening), mCopyMode(copyMode), mLook(look)
{
}

// The managers are held as raw pointers and are called here, so one that is destroyed earlier must
// first be taken out with RemoveSource. The row buttons are still alive at this point, as members
// go after the destructor body. mOk stays null when the children were never loaded.
SampleMissingPopup::~SampleMissingPopup()
{
    for (const Source& source : mSources)
        source.mManager->RemoveListener(this);
    for (const auto& button : mRowButtons)
        SmartComponent::RemoveListener(button.get(), this);
    if (mOk != nullptr)
        SmartComponent::RemoveListener(mOk, this);
}

std::unique_ptr<SmartComponent> SampleMissingPopup::Create(const Node* node, const std::string& name,
                                                           XMLReadContext& context)
{
    const std::string title = Utils::GetAttribute("title", node, nullptr, "", context.mTextConstants);
    if (title != kTitle)
        VELMORA_THROW(std::string("sample-missing-popup must have title=\"") + kTitle + "\".");
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    RowLook look;
    // One background colour serves both the text box and the button, and so does the text colour
    // below. An absent attribute leaves the RowLook default.
    if (const auto* a = Utils::FindAttribute("sample-bg-color", node, style))
        look.mTextBoxBackground = look.mButtonBackground = VColour::GetColourFromAttribute(a, context);
    if (const auto* a = Utils::FindAttribute("sample-text-color", node, style))
        look.mTextBoxText = look.mButtonText = VColour::GetColourFromAttribute(a, context);
    if (const auto* a = Utils::FindAttribute("sample-button-hover", node, style))
        look.mButtonHover = VColour::GetColourFromAttribute(a, context);
    // Naming a font makes both font sizes mandatory. Without one mHasFonts stays false, and rows
    // keep the fonts their widgets come with.
    if (Utils::FindAttribute("sample-font", node, style) != nullptr)
    {
        const std::string fontName = Utils::GetAttribute("sample-font", node, style, "", context.mTextConstants);
        const juce::Font font = VFont::GetInstance()->GetFont(fontName);
        const double textPoints = Utils::GetRequiredAttribute<double>("sample-textbox-fontsize", node, style,
                                                                      context.mNumericConstants, "", 1.0e9);
        const double buttonPoints = Utils::GetRequiredAttribute<double>("sample-button-fontsize", node, style,
                                                                        context.mNumericConstants, "", 1.0e9);
        look.mTextBoxFont = font.withHeight(PointsToHeight(font, textPoints));
        look.mButtonFont = font.withHeight(PointsToHeight(font, buttonPoints));
        look.mHasFonts = true;
    }
    bool copyMode = false;
    if (const auto* a = Utils::FindAttribute("copy-no-relocate", node, style))
        copyMode = xml_tools::GetAttributeOrDefault(a, xml_tools::NameOf(node), context.mNumericConstants);
    auto popup = std::make_unique<SampleMissingPopup>(name, look, copyMode);
    popup->ReadTopLevelAttributes(node, name, context);
    return popup;
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    VTopLevelComponent::UpdateAfterChildrenLoading();
    mTop = FindChild("SampleMissingPopup Top", true);
    mBottom = FindChild("SampleMissingPopup Bottom", true);
    if (mTop == nullptr || mBottom == nullptr)
        VELMORA_THROW("Missing mandatory Top and/or Bottom part in SampleMissingPopup");
    mOk = dynamic_cast<Button*>(FindChild("SampleMissingPopup Ok Button", true));
    if (mOk == nullptr)
        VELMORA_THROW("Missing mandatory Ok Button in SampleMissingPopup");
    SmartComponent::AddListener(mOk, this);
    // The loaded width is the reference for all proportions; the lower bound of 1 prevents a
    // division by zero. With a width of 800, a top of 100 gives 0.125 and a bottom of 200 gives
    // 0.25.
    const double width = std::max(1, getWidth());
    mTopProportion = mTop->getHeight() / width;
    mBottomProportion = mBottom->getHeight() / width;
    // A row is 100 pixels high at the loaded width: 800 gives 0.125, so a popup widened to 1200
    // has rows of 150.
    mRowProportion = 100.0 / width;
    if (mLook.mHasFonts)
    {
        // Kept in points per pixel of width: 12 points at 800 become 18 points at 1200.
        mTextBoxFontProportion = mLook.mTextBoxFont.getHeightInPoints() / width;
        mButtonFontProportion = mLook.mButtonFont.getHeightInPoints() / width;
    }
    LayoutChildren();
}

// A null or already known manager is ignored. The sample ids are read once, here, and FindSource
// searches this list. The source is stored before listening starts, so a notification sent from
// within AddListener already finds it.
void SampleMissingPopup::AddSource(WrapperLib::ISamplesManager* manager)
{
    if (manager == nullptr)
        return;
    for (const Source& source : mSources)
        if (source.mManager == manager)
            return;
    mSources.push_back({manager, manager->GetSampleParamIds()});
    manager->AddListener(this);
}

void SampleMissingPopup::RemoveSource(WrapperLib::ISamplesManager* manager)
{
    const auto found = std::find_if(mSources.begin(), mSources.end(),
                                    [manager](const Source& source) { return source.mManager == manager; });
    if (found == mSources.end())
        return;
    manager->RemoveListener(this);
    // Copied because erasing the source destroys its id list, which the loop still needs.
    const std::vector<uint32_t> ids = found->mIds;
    mSources.erase(found);
    for (const uint32_t id : ids)
    {
        const auto row = std::find_if(mRows.begin(), mRows.end(), [id](const Row& r) { return r.mId == id; });
        if (row != mRows.end())
            RemoveRow(static_cast<std::size_t>(row - mRows.begin()));
    }
    if (mRows.empty() && isVisible())
        Close("");
}

bool SampleMissingPopup::HasSource(const WrapperLib::ISamplesManager* manager) const
{
    return std::any_of(mSources.begin(), mSources.end(),
                       [manager](const Source& source) { return source.mManager == manager; });
}

// When two sources list the same id, the one added first is taken. Null means no source lists it.
WrapperLib::ISamplesManager* SampleMissingPopup::FindSource(uint32_t id) const
{
    for (const Source& source : mSources)
        if (std::find(source.mIds.begin(), source.mIds.end(), id) != source.mIds.end())
            return source.mManager;
    return nullptr;
}

// Three rows at a width of 800 with proportions of 0.125 for rows and top and 0.25 for the bottom
// give 300 + 100 + 200 = 600. Each part is cut to whole pixels on its own.
int SampleMissingPopup::ComputeHeight() const
{
    const double w = getWidth();
    return static_cast<int>(static_cast<double>(mRows.size()) * mRowProportion * w) +
           static_cast<int>(w * mTopProportion) + static_cast<int>(w * mBottomProportion);
}

void SampleMissingPopup::FitHeight()
{
    const int height = ComputeHeight();
    if (height != getHeight())
    {
        // While the flag is set, a LayoutChildren call caused by the resize returns at once; the
        // layout then runs once below, at the final height.
        mLayingOut = true;
        setSize(getWidth(), height);
        mLayingOut = false;
    }
    LayoutChildren();
}

// The index must be below mRows.size(). The listener is removed first because erasing the button
// destroys it, and all three vectors lose their entry before FitHeight lays out what is left.
void SampleMissingPopup::RemoveRow(std::size_t index)
{
    SmartComponent::RemoveListener(mRowButtons[index].get(), this);
    mRowButtons.erase(mRowButtons.begin() + static_cast<long>(index));
    mRowTextBoxes.erase(mRowTextBoxes.begin() + static_cast<long>(index));
    mRows.erase(mRows.begin() + static_cast<long>(index));
    FitHeight();
}

void SampleMissingPopup::AddRow(uint32_t id, const std::string& path)
{
    auto button = std::make_unique<Button>("", false);
    button->SetText(mCopyMode ? "Reimport" : "Locate");
    button->SetTextColour(mLook.mButtonText);
    button->SetBackgroundColour(mLook.mButtonBackground);
    // A fully transparent hover colour, the RowLook default, means none was given, so the button
    // keeps its own.
    if (mLook.mButtonHover.getAlpha() != 0)
        button->GetHoverColour() = mLook.mButtonHover;
    if (mLook.mHasFonts)
        button->SetFont(mLook.mButtonFont);
    // A path to read, not to type: the box draws it and shows no editor.
    TextBoxAttributes attributes;
    attributes.mHideEditorIfNotFocused = true;
    auto text = std::make_unique<TextBox>("", attributes);
    text->SetTextColour(mLook.mTextBoxText);
    text->SetBackgroundColour(mLook.mTextBoxBackground);
    if (mLook.mHasFonts)
        text->SetFont(mLook.mTextBoxFont);
    text->SetText(path);
    SmartComponent::AddListener(button.get(), this);
    // Adding a child gives the popup no ownership in JUCE; the unique_ptrs in the row vectors own
    // both widgets.
    addAndMakeVisible(*button);
    addAndMakeVisible(*text);
    // All three vectors must have the new entry before FitHeight, whose layout indexes them
    // together.
    mRows.push_back({id, path});
    mRowButtons.push_back(std::move(button));
    mRowTextBoxes.push_back(std::move(text));
    FitHeight();
}

void SampleMissingPopup::SampleChanged(uint32_t id, int32_t status, const std::string& path)
{
    // Tells Locate that this call already dealt with the status, so it does not report it a second
    // time.
    mHandled = true;
    const auto found =
        std::find_if(mRows.begin(), mRows.end(), [id](const Row& row) { return row.mId == id; });
    // Both of these statuses take the sample off the list; any other one counts as missing.
    // Closing is also checked when no row matched.
    if (status == WrapperLib::ISamplesManager::kSuccess || status == WrapperLib::ISamplesManager::kEmptySample)
    {
        if (found != mRows.end())
            RemoveRow(static_cast<std::size_t>(found - mRows.begin()));
        if (mRows.empty() && isVisible())
            Close("");
        return;
    }
    if (found != mRows.end())
    {
        // A sample that is reported again gets its new path in the existing row, so an id has at
        // most one row.
        found->mPath = path;
        mRowTextBoxes[static_cast<std::size_t>(found - mRows.begin())]->SetText(path);
    }
    else
    {
        AddRow(id, path);
    }
    // Opening comes after the row was added, so the popup appears with its row and height in
    // place.
    if (!isVisible())
        Open("");
}

void SampleMissingPopup::LayoutChildren()
{
    if (mLayingOut)
        return;
    VTopLevelComponent::LayoutChildren();
    // The base class may lay out before the children are looked up; there is nothing to place
    // until then.
    if (mTop == nullptr || mBottom == nullptr)
        return;
    const int w = getWidth();
    // At a width of 800 and a proportion of 0.125, f is 100, g 10 and h 80. Each row thus has 10
    // pixels above and below its widgets, which leaves 20 between neighbours.
    const int f = static_cast<int>(w * mRowProportion);
    const int g = f / 10;
    const int h = f - 2 * g;
    const int height = ComputeHeight();
    // The height follows from width and row count, so a resize from outside is corrected here too,
    // with the flag blocking a nested layout.
    if (height != getHeight())
    {
        mLayingOut = true;
        setSize(w, height);
        mLayingOut = false;
    }
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), static_cast<int>(w * mTopProportion));
    const int bottomHeight = static_cast<int>(w * mBottomProportion);
    mBottom->setBounds(mBottom->getX(), getHeight() - bottomHeight, mBottom->getWidth(), bottomHeight);
    // At a width of 800 the margin is 23 and the text box 640 wide; the button starts at 23 + 640
    // + 23 = 686 and gets the remaining 800 - 686 - 23 = 91 pixels.
    const int margin = w * 70 / 2400;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const int y = mTop->getY() + mTop->getHeight() + static_cast<int>(i) * f + g;
        TextBox& text = *mRowTextBoxes[i];
        text.setBounds(margin, y, w * 4 / 5, h);
        const int buttonX = text.getRight() + margin;
        mRowButtons[i]->setBounds(buttonX, y, w - buttonX - margin, h);
        if (mLook.mHasFonts)
        {
            // Fonts are derived again from the proportion at each layout, so the text scales with
            // the width.
            text.SetFont(mLook.mTextBoxFont.withHeight(PointsToHeight(mLook.mTextBoxFont, w * mTextBoxFontProportion)));
            mRowButtons[i]->SetFont(
                mLook.mButtonFont.withHeight(PointsToHeight(mLook.mButtonFont, w * mButtonFontProportion)));
        }
    }
}

void SampleMissingPopup::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& event)
{
    // The null test matters because mOk is itself null before the children are loaded.
    if (widget != nullptr && widget == mOk)
    {
        Close("");
        return;
    }
    for (std::size_t i = 0; i < mRowButtons.size(); ++i)
        if (mRowButtons[i].get() == widget)
        {
            // The message carries copies of id and path, so the row may change or go before it is
            // handled. JUCE takes ownership of the posted message.
            postMessage(new LocateMessage(mRows[i].mId, mRows[i].mPath));
            return;
        }
    VTopLevelComponent::onSmartComponentClicked(widget, event);
}

std::string SampleMissingPopup::GetPattern(uint32_t id) const
{
    std::string pattern;
    // The extensions ".wav" and ".aif" build "*.wav;*.aif". Without a managing source or
    // extensions the string stays empty and is replaced by "*" below.
    if (WrapperLib::ISamplesManager* source = FindSource(id))
        for (const std::string& extension : source->GetExtensions())
            pattern += (pattern.empty() ? "*" : ";*") + extension;
    if (pattern.find_first_not_of(' ') == std::string::npos)
        pattern = "*";
    return pattern;
}

void SampleMissingPopup::ChooseFile(const std::string& title, const std::string& start, const std::string& pattern,
                                    std::function<void(std::optional<std::string>)> done)
{
    // A chooser still open goes without an answer.
    mChooser = std::make_unique<juce::FileChooser>(Utf8ToJuce(title), juce::File(Utf8ToJuce(start)), Utf8ToJuce(pattern));
    // launchAsync returns at once, so the chooser has to outlive this call; that is why it is a
    // member.
    mChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [done = std::move(done)](const juce::FileChooser& chooser) {
                              const juce::Array<juce::File> results = chooser.getResults();
                              // An empty result means the user cancelled, which done receives as
                              // nullopt.
                              if (results.isEmpty())
                                  done(std::nullopt);
                              else
                                  done(results.getFirst().getFullPathName().toStdString());
                          });
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    const auto* locate = dynamic_cast<const LocateMessage*>(&message);
    if (locate == nullptr)
        return;
    // Stored paths may carry either separator.
    const std::size_t cut = locate->mPath.find_last_of("/\\");
    // Both "kit/kick.wav" and "kit\kick.wav" give "kick.wav"; a path without a separator is used
    // whole.
    const std::string fileName = cut == std::string::npos ? locate->mPath : locate->mPath.substr(cut + 1);
    const uint32_t id = locate->mId;
    const std::string path = locate->mPath;
    // The popup may be deleted while the chooser is open; the SafePointer is then null and the
    // answer is dropped. id and path are captured by value because the message no longer exists by
    // then.
    juce::Component::SafePointer<SampleMissingPopup> self(this);
    ChooseFile("Locate Sample " + fileName, path, GetPattern(id),
               [self, id, path](std::optional<std::string> chosen) {
                   if (self != nullptr && chosen)
                       self->Locate(id, path, *chosen);
               });
}

// Checks come before writing: nothing is created on disk until the path, the chosen file and the
// target have passed. A target that already is the chosen file, or has the same bytes, counts as
// success without a copy.
std::optional<std::string> SampleMissingPopup::CopyIntoSamplesFolder(uint32_t id, const std::string& path,
                                                                     const std::string& chosen)
{
    WrapperLib::ISamplesManager* source = FindSource(id);
    const std::string samplesFolder = source != nullptr ? source->GetSamplesFolder() : std::string();
    const fs::path expected = fs::path(path).lexically_normal();
    // The folder comes from the expected path and the name from the chosen file: expected
    // "/s/kit/kick.wav" and chosen "/tmp/kick2.wav" give "/s/kit/kick2.wav".
    const fs::path target = (expected.parent_path() / fs::path(chosen).filename()).lexically_normal();
    // Records and logs the reason and returns nullopt, so a check can end with "return
    // refuse(...)". A later success does not clear the recorded reason.
    const auto refuse = [this](const std::string& reason) -> std::optional<std::string> {
        mLastRefusal = reason;
        CLog::GetInstance()->Log("gui", CLog::kError, "[SAMPLES] Reimport refused: ", reason);
        return std::nullopt;
    };
    // Looks at the path as given, because normalising removes such parts: "/s/a/../kick.wav" has
    // already become "/s/kick.wav" in expected.
    for (const fs::path& part : fs::path(path))
        if (part == "..")
            return refuse("the expected path " + path + " climbs out of its folder");
    if (samplesFolder.empty() || !Preset::PresetPath::ResolvesInside(samplesFolder, target))
        return refuse(target.string() + " is not inside the samples folder " + samplesFolder);
    std::error_code error;
    // With an error code, equivalent returns false when the target does not exist, and the checks
    // go on.
    if (fs::equivalent(chosen, target, error))
        return target.string();
    if (chosen.empty() || !fs::is_regular_file(chosen, error))
        return refuse("the chosen file " + chosen + " does not exist");
    if (fs::exists(target, error))
    {
        if (pathutils::SameFileBytes(chosen, target.string()))
            return target.string();
        return refuse("a different file already lies at " + target.string());
    }
    // The error is not tested here; if the folder could not be made, the copy below fails and
    // refuses.
    fs::create_directories(target.parent_path(), error);
    // Written beside the target and renamed, so a failed copy leaves nothing half written.
    const fs::path temporary = target.string() + ".part";
    // Overwriting applies to the temporary file, where an earlier attempt may have left one. The
    // bytes are compared before the file gets its final name.
    if (!fs::copy_file(chosen, temporary, fs::copy_options::overwrite_existing, error) ||
        !pathutils::SameFileBytes(chosen, temporary.string()))
    {
        fs::remove(temporary, error);
        return refuse("copying " + chosen + " to " + target.string() + " failed");
    }
    // Both names lie in the same folder, so the rename does not have to move data between file
    // systems.
    fs::rename(temporary, target, error);
    if (error)
    {
        fs::remove(temporary, error);
        return refuse("copying " + chosen + " to " + target.string() + " failed");
    }
    return target.string();
}

bool SampleMissingPopup::Locate(uint32_t id, const std::string& path, const std::string& chosen)
{
    std::string newPath = chosen;
    if (mCopyMode)
    {
        const std::optional<std::string> copied = CopyIntoSamplesFolder(id, path, chosen);
        if (!copied)
            return false;
        newPath = *copied;
    }
    // The ids are gathered first because resolving can call SampleChanged, which removes entries
    // from mRows. If rows 7 and 9 both have the chosen path's old value, one answer resolves both.
    std::vector<uint32_t> ids;
    for (const Row& row : mRows)
        if (row.mPath == path)
            ids.push_back(row.mId);
    for (const uint32_t rowId : ids)
    {
        WrapperLib::ISamplesManager* source = FindSource(rowId);
        if (source == nullptr)
            continue;
        // Reset for each id, since resolving may or may not notify this popup before it returns.
        // If it did not, the returned status is passed on by hand, so the row is updated either
        // way.
        mHandled = false;
        const int32_t status = source->ResolveSampleByName(newPath, rowId, true);
        if (!mHandled)
            SampleChanged(rowId, status, newPath);
    }
    // True says that the copy was not refused. A sample that still fails to resolve keeps its row,
    // with the path reported for it.
    return true;
}
}
