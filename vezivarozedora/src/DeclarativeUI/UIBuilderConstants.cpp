// The "constants" and "resolutions" sections of a GUI document, and the size operations.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/ViewComp.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
constexpr const char* kBlockIndexMacro = "BLOCK_IDX";
constexpr const char* kSetResolutionFunction = "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::SetResolution";

bool IgnoreIfExists(const UIBuilder::Node* element)
{
    const auto* attribute = element->first_attribute("ignore-if-exists");
    return attribute != nullptr && xml_tools::AttributeValue(attribute) == "1";
}

std::string RequiredText(const UIBuilder::Node* element, const char* name)
{
    const auto* attribute = element->first_attribute(name);
    if (attribute == nullptr)
        VELMORA_THROW(xml_tools::MissingAttributeMessage(name));
    return xml_tools::AttributeValue(attribute);
}

// Resolution names and size folders are a decimal number and one more character ("90%").
bool ReadSizeNumber(const std::string& name, int& number)
{
    if (name.size() < 2)
        return false;
    const std::string digits = name.substr(0, name.size() - 1);
    if (!UIBuilderUtils::IsNumericString(digits))
        return false;
    try
    {
        number = std::stoi(digits, nullptr, 10);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}
}

bool UIBuilder::BuildConstantsAndMacrosNode(Node* element, bool withPredefined)
{
    const int64_t start = CTiming::NowTicks();
    auto& numeric = mContext.mNumericConstants;
    auto& texts = mContext.mTextConstants;
    auto& colours = mContext.mColourConstants;
    if (withPredefined)
    {
        ResetParentConstants();
        if (mContext.mSlot == 0 && mPresetManager != nullptr && mPresetManager->GetInstrumentList())
        {
            const std::vector<std::string>& list = *mPresetManager->GetInstrumentList();
            // Instrument 0 stands for the product itself; an id listed twice counts once.
            std::set<uint32_t> ids = {0};
            for (const std::string& entry : list)
            {
                if (!UIBuilderUtils::IsNumericString(entry) || entry[0] == '-' ||
                    std::stoull(entry) > UINT32_MAX)
                    VELMORA_THROW("Instrument list entry is not an instrument id: " + entry);
                ids.insert(static_cast<uint32_t>(std::stoull(entry)));
            }
            double variations = 0;
            for (const uint32_t id : ids)
            {
                const Preset::InstrumentVariation* row = Preset::InstrumentVariations::Find(id);
                variations += row != nullptr && !row->variationNames.empty() ? row->variationNames.size() : 1;
            }
            numeric.try_emplace("INSTRUMENTS_NB", static_cast<double>(list.size() + 1));
            numeric.try_emplace("VARIATIONS_NB", variations);
        }
        numeric.try_emplace("__HOSTED__", mContext.mHosted ? 1.0 : 0.0);
        numeric.try_emplace("SOUND_DESIGN_MODE",
                            mPresetManager != nullptr && mPresetManager->IsSoundDesignMode() ? 1.0 : 0.0);
    }
    for (Node* child = element != nullptr ? element->first_node() : nullptr; child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string kind = xml_tools::NameOf(child);
        if (kind == "xmlfile")
        {
            LoadConstantsFile(child);
            continue;
        }
        const std::string name = RequiredText(child, "name");
        if (name.empty() || name.front() == '-' || (name.front() >= '0' && name.front() <= '9'))
            VELMORA_THROW("Constants can't begin with a '-' or a number: " + name);

        if (kind == "double")
        {
            if (numeric.count(name) != 0 && IgnoreIfExists(child))
                continue;
            const double value = child->first_attribute("param") != nullptr
                                     ? GetDoubleConstantFromParam(child, name)
                                     : ArithmeticExpression::evaluate(RequiredText(child, "value"), numeric);
            if (const auto other = UIBuilderUtils::FindConflictingConstant(name, numeric))
                VELMORA_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                              *other + " ");
            numeric[name] = value;
        }
        else if (kind == "color")
        {
            if (colours.count(name) != 0 && IgnoreIfExists(child))
                continue;
            for (const auto& [other, colour] : colours)
                if (other.find(name) != std::string::npos || name.find(other) != std::string::npos)
                    VELMORA_THROW("Conflict in color constant names (one is a substring of the other): " + name +
                                  " vs " + other + " ");
            const std::string value = RequiredText(child, "value");
            colours[name] = VColour::FindColour(mContext, value).getARGB();
        }
        else if (kind == "string")
        {
            if (texts.count(name) != 0 && IgnoreIfExists(child))
                continue;
            if (const auto other = UIBuilderUtils::FindConflictingConstant(name, texts))
                VELMORA_THROW("Conflict in constant names (one is a substring of the other): " + name + " vs " +
                              *other + " ");
            if (name.find(kBlockIndexMacro) != std::string::npos ||
                std::string(kBlockIndexMacro).find(name) != std::string::npos)
                VELMORA_THROW("Constant " + name + " conflicts with macro " + kBlockIndexMacro +
                              " reserved by ParamBlockSelector.");
            if (name == VelmoraImageManager::kSkinMacro)
            {
                if (const auto* value = child->first_attribute("value"))
                    mContext.mSkinName = xml_tools::AttributeValue(value);
                else
                {
                    const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(child, name, mContext);
                    std::unique_ptr<IParameterController> controller(
                        CreateParameterController(record.mId, nullptr, nullptr));
                    if (controller == nullptr)
                        VELMORA_THROW("No parameter controller for constant " + name);
                    controller->FormatValue(mContext.mSkinName);
                }
                VelmoraImageManager::GetInstance()->SetSkin(mContext.mSkinName);
                CLog::GetInstance()->Log("gui", CLog::kNotice, "[XML] Set Current skin to ", mContext.mSkinName);
            }
            else if (name == VelmoraImageManager::kSizeMacro)
            {
                const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(child, name, mContext);
                if (mContext.mResolutionParamId != record.mId)
                    mResolutionController.reset();
                mContext.mResolutionParamId = record.mId;
                if (IParameterController* controller = GetResolutionController())
                    controller->FormatValue(mContext.mSizeText);
            }
            else if (child->first_attribute("param") != nullptr)
                texts[name] = UIBuilderUtils::SubstituteConstants(GetStringConstantFromParam(child, name), texts);
            else
                texts[name] = UIBuilderUtils::SubstituteConstants(RequiredText(child, "value"), texts);
        }
        else
        {
            CLog::GetInstance()->Log("gui", CLog::kError, "[XML] Constants Node not existing ", kind,
                                     " title = ", name);
            mConstantsLoadingTime += (CTiming::NowTicks() - start) / 10;
            return false;
        }
    }
    mConstantsLoadingTime += (CTiming::NowTicks() - start) / 10;
    return true;
}

double UIBuilder::GetDoubleConstantFromParam(Node* element, const std::string& name)
{
    return EvaluateParamConstant(name, element, mContext.mNumericConstants);
}

std::string UIBuilder::GetStringConstantFromParam(Node* element, const std::string& name)
{
    return SelectParamConstantText(name, element, mContext.mNumericConstants);
}

void UIBuilder::LoadConstantsFile(Node* element)
{
    const std::string fileName = RequiredText(element, "filename");
    std::string folder;
    std::string path;
    if (Resources::GetInstance()->FindFile(fileName, folder))
        path = folder + fileName;
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Read xmlfilecomponent ", path);
    if (path.empty())
        return;
    const SubDocumentScope scope(*this, path);
    xml_tools::Document document;
    std::string buffer;
    Node* root = xml_tools::GetRootNode(path, document, buffer);
    if (root == nullptr)
        VELMORA_THROW("Node (rootnode in file " + path + ") required not defined ");
    BuildConstantsAndMacrosNode(root->first_node("constants"), false);
    BuildResolutionsNode(root->first_node("resolutions"));
}

// ---- Resolutions ----

bool UIBuilder::BuildResolutionsNode(Node* element)
{
    auto& list = mContext.mResolutions;
    // A document without the section keeps the sizes a constants file listed before it.
    if (element != nullptr)
        list.clear();
    for (Node* child = element != nullptr ? element->first_node() : nullptr; child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (xml_tools::IsNamed(child, "xmlfile"))
        {
            LoadConstantsFile(child);
            break;
        }
        XMLReadContext::Resolution resolution;
        resolution.mName = RequiredText(child, "name");
        const auto* folder = child->first_attribute("path");
        resolution.mSizeFolder = folder != nullptr ? xml_tools::AttributeValue(folder) : resolution.mName;
        // A size needs both dimensions; a listed one without them would resize the root to nothing.
        const std::string context = "resolution " + resolution.mName;
        resolution.mWidth = UIBuilderUtils::GetRequiredAttribute<int>("w", child, nullptr, mContext.mNumericConstants,
                                                                      context, 1 << 20);
        resolution.mHeight = UIBuilderUtils::GetRequiredAttribute<int>("h", child, nullptr,
                                                                       mContext.mNumericConstants, context, 1 << 20);
        list.push_back(resolution);
    }
    // Internal parameter ids carry bit 31 and so read negative: only -1 means "none".
    if (mContext.mResolutionParamId == -1)
        return true;
    if (!list.empty())
        VelmoraImageManager::GetInstance()->SetSizeFolder(list.back().mSizeFolder);
    // A builder without a plug-in shell has no parameter to hold the list against.
    IParameterController* controller = GetResolutionController();
    if (controller == nullptr)
        return true;
    const std::vector<std::string> names = controller->GetTextArray();
    if (names.size() != list.size())
        VELMORA_THROW("The resolutions node doesn't match the size parameter: The number of resolutions is not the "
                      "same.");
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] != list[i].mName)
            VELMORA_THROW("The resolutions node doesn't match the size parameter: Got \"" + names[i] +
                          "\" in param, \"" + list[i].mName + "\" in resolution node.");
    return true;
}

IParameterController* UIBuilder::GetResolutionController()
{
    if (mContext.mResolutionParamId == -1)
        return nullptr;
    if (mResolutionController == nullptr)
        mResolutionController.reset(CreateParameterController(mContext.mResolutionParamId, nullptr, nullptr));
    return mResolutionController.get();
}

int UIBuilder::FindCurrentResolution() const
{
    const auto& list = mContext.mResolutions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].mName == mContext.mCurrentResolution)
            return static_cast<int>(i);
    return -1;
}

void UIBuilder::SetResolution(const std::string& name)
{
    // A listener of the resolution parameter may call back in here.
    if (mSettingResolution)
        return;
    mSettingResolution = true;
    auto* view = dynamic_cast<ViewComp*>(mRootComponent);
    if (view != nullptr)
        view->SetResolutionChanging(true);

    mContext.mCurrentResolution = name;
    const int index = FindCurrentResolution();
    const auto& list = mContext.mResolutions;
    if (index < 0)
    {
        // A document without resolutions has its one size: a stored size name is no error there.
        if (!name.empty() && !list.empty())
            CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kSetResolutionFunction,
                                               "Resolution ", name, " not found in UIBuilder");
        if (!list.empty() && mRootComponent != nullptr)
            mRootComponent->setBounds(mRootComponent->getX(), mRootComponent->getY(), list.back().mWidth,
                                      list.back().mHeight);
    }
    else
    {
        if (IParameterController* controller = GetResolutionController())
        {
            const int steps = controller->GetNbDiscreteValues() - 1;
            const float value = steps > 0 ? static_cast<float>(index) / static_cast<float>(steps) : 0.0f;
            if (value != controller->GetNormalizedValue())
                controller->SetNormalizedValue(value, false);
        }
        UpdateImageSizeFolder();
        UpdateRootCompSize();
        for (IResolutionListener* listener : mResolutionListeners)
            listener->OnResolutionChanged();
    }

    if (view != nullptr)
        view->SetResolutionChanging(false);
    mSettingResolution = false;
}

void UIBuilder::UpdateRootCompSize()
{
    const int index = FindCurrentResolution();
    if (index < 0)
        return;
    const auto& resolution = mContext.mResolutions[static_cast<std::size_t>(index)];
    int number = 0;
    if (!ReadResolutionPercent(resolution.mName, number))
        return;
    if (mContext.mSlot != 0 || mRootComponent == nullptr)
        return;
    int reference = 0;
    if (!ReadResolutionPercent(mContext.mResolutions.back().mName, reference))
        return;
    mContext.mScale = static_cast<float>(number) / static_cast<float>(reference);
    if (GLRenderContext* render = mRootComponent->GetRenderContext())
        render->mRenderScale = mContext.mScale;
    mRootComponent->SetSize(resolution.mWidth, resolution.mHeight);
    VLookAndFeel* look = VLookAndFeel::GetInstance();
    const juce::Font base = look->GetBaseFont();
    look->SetCurrentFont(base.withHeight(base.getHeight() * mContext.mScale));
}

bool UIBuilder::GetRootDisplayScale(double& scale) const
{
    if (mRootComponent == nullptr)
        return false;
    const juce::Point<int> at = mRootComponent->getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(at))
        {
            scale = display.scale;
            return true;
        }
    return false;
}

void UIBuilder::UpdateImageSizeFolder()
{
    const int index = FindCurrentResolution();
    if (index < 0)
        return;
    int number = 0;
    if (!ReadSizeNumber(mContext.mResolutions[static_cast<std::size_t>(index)].mName, number))
        return;
    double displayScale = 1.0;
    if (!GetRootDisplayScale(displayScale) || displayScale <= 0.0)
        return;
    const double k = 1.0 / displayScale;
    // The first folder drawn at least as large as the resolution on this display.
    for (const auto& resolution : mContext.mResolutions)
    {
        int folderNumber = 0;
        if (!ReadSizeNumber(resolution.mSizeFolder, folderNumber))
            continue;
        if (k * folderNumber >= number)
        {
            if (mSizeFolderSwitching)
                VelmoraImageManager::GetInstance()->SetSizeFolder(resolution.mSizeFolder);
            return;
        }
    }
}

bool UIBuilder::SelectNextResolution()
{
    const int index = FindCurrentResolution();
    const int count = static_cast<int>(mContext.mResolutions.size());
    if (index < 0 || index >= count - 1)
        return false;
    SetResolution(mContext.mResolutions[static_cast<std::size_t>(index + 1)].mName);
    return true;
}

bool UIBuilder::SelectPreviousResolution()
{
    int index = FindCurrentResolution();
    if (index < 0)
        index = static_cast<int>(mContext.mResolutions.size());
    if (index < 1)
        return false;
    SetResolution(mContext.mResolutions[static_cast<std::size_t>(index - 1)].mName);
    return true;
}

bool UIBuilder::SelectResolutionNearest(int width, int height)
{
    const auto& list = mContext.mResolutions;
    if (list.empty())
        return false;
    std::size_t nearest = 0;
    int64_t best = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const int64_t distance = std::abs(static_cast<int64_t>(list[i].mWidth) - width) +
                                 std::abs(static_cast<int64_t>(list[i].mHeight) - height);
        if (best < 0 || distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    if (static_cast<int>(nearest) == FindCurrentResolution())
        return false;
    SetResolution(list[nearest].mName);
    return true;
}

void UIBuilder::SelectResolutionForScreen(int availableWidth, int availableHeight, float displayScale)
{
    const auto& list = mContext.mResolutions;
    if (list.empty())
        return;
    if (IParameterController* controller = GetResolutionController())
    {
        const int index = controller->GetDiscreteIndex();
        if (index >= 0 && index < static_cast<int>(list.size()))
        {
            const auto& stored = list[static_cast<std::size_t>(index)];
            if (stored.mWidth < availableWidth && stored.mHeight < availableHeight)
            {
                SetResolution(stored.mName);
                return;
            }
        }
    }
    std::string chosen = list.front().mName;
    for (const auto& resolution : list)
        if (static_cast<float>(resolution.mWidth) < static_cast<float>(availableWidth) * displayScale &&
            resolution.mHeight < availableHeight)
            chosen = resolution.mName;
    SetResolution(chosen);
}
}
