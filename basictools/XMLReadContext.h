#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

// What the GUI builder keeps by name; only pointers here, the builder owns or knows them.
namespace Velmora::VeziVarozedOra
{
class ParamTooltipManager;
class TextTooltipManager;
namespace DeclarativeUI
{
class SmartComponent;
class ISmartComponentListener;
class UIBuilder;
}
}

// What XML attribute readers need of the reading context that the GUI builder and the
// description loader hand around. The numeric constants must stay the first member: the 0/1
// readers take the context and look names up there.
struct XMLReadContext
{
    using NumericConstants = std::map<std::string, double>;
    using TextConstants = std::map<std::string, std::string>;

    NumericConstants mNumericConstants;
    // Keys are never empty: substitution replaces every occurrence of each key.
    TextConstants mTextConstants;
    // Named colours of a GUI document, 32-bit ARGB.
    std::map<std::string, uint32_t> mColourConstants = {};
    // The skin the GUI document chose (the folder of its images).
    std::string mSkinName = {};
    // Repetitions the macro expander has made while reading with this context; it bounds them.
    std::size_t mMacroRepetitions = 0;
    // The GUI document's predefined styles: name to element, the fallback of every attribute
    // lookup of an element that names one.
    std::map<std::string, const rapidxml::xml_node<char>*> mPredefinedStyles = {};
    // Whether widget readers refuse bounds that leave their parent.
    bool mBoundsCheck = false;
    // Whether the plug-in runs inside a host the GUI treats as hosting it ("hide-if-hosted").
    bool mHosted = false;
    // While collecting, readers note here the look attributes a document uses.
    bool mCollectUsedAttributes = false;
    std::set<std::string> mUsedAttributes = {};
    // The folder relative file names are read from, and the engine slot being read (actions).
    std::string mBaseFolder = {};
    int32_t mSlot = 0;

    // The GUI build. Every built component and action by name (not owned: components belong
    // to their parents, actions to the builder), the builder itself, and the resources folder
    // at the builder's construction.
    std::map<std::string, Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*> mComponents = {};
    std::map<std::string, Velmora::VeziVarozedOra::DeclarativeUI::ISmartComponentListener*> mActions = {};
    Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder* mBuilder = nullptr;
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* mRootComponent = nullptr;
    Velmora::VeziVarozedOra::ParamTooltipManager* mParamTooltipManager = nullptr;
    Velmora::VeziVarozedOra::TextTooltipManager* mTextTooltipManager = nullptr;
    // The message area of the shared components, none without one.
    Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent* mMessageArea = nullptr;
    std::string mResourcesFolder = {};
    // Element names met while building, when recording them.
    bool mRecordUsedComponents = false;
    std::set<std::string> mUsedElementNames = {};
    // (component name, parameter name, in/out internal flag) -> parameter id, or -1 when the
    // name is unknown. Under strict an unknown name is an error.
    std::function<int32_t(const std::string&, const std::string&, bool&)> mParamLookup = {};
    bool mStrict = false;

    // One size of the editor, from the "resolutions" section: its name (such as "90%"), the
    // size folder of its images, and the root's width and height.
    struct Resolution
    {
        std::string mName;
        std::string mSizeFolder;
        int mWidth = 0;
        int mHeight = 0;
    };
    std::vector<Resolution> mResolutions = {};
    std::string mCurrentResolution = {};
    // The current resolution's number over the last one's; 1 until a resolution is applied.
    float mScale = 1.0f;
    // The parameter holding the chosen size ("__SIZE__"), -1 without one; its current value text.
    int32_t mResolutionParamId = -1;
    std::string mSizeText = {};
};
