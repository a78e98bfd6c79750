#pragma once

#include "basictools/XMLReadContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
class MessagePopup;
class MultiSampleMemory;
class ParamTooltipManager;
class TextTooltipManager;
}

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class BaseView;
class ISmartComponentListener;
class IViewControlled;
class SmartComponent;
class UIBuilder;

// What the builder does with objects of the views and actions above the GUI core that it owns,
// hands to widgets or looks up by name without knowing their classes: the message area and the
// tooltip managers over it, sample memories, sliders beyond the factory's rows, tabbed-group
// pages, the developer window, the about panel, the search bar and the error popup. The editor's
// catalogue installs them with the factories' rows; before that every hook is null and the
// builder goes without (no message area, no tooltips, no memories, nothing opened).
struct BuilderHooks
{
    using Node = rapidxml::xml_node<char>;

    // A "messagemanager" element's message area, kept under the given name.
    std::unique_ptr<SmartComponent> (*mCreateMessageArea)(UIBuilder& builder, Node* element, const std::string& name,
                                                          XMLReadContext& context) = nullptr;
    // The tooltip managers over a message area; a text manager without one shows its own bubble.
    std::shared_ptr<ParamTooltipManager> (*mCreateParamTooltips)(SmartComponent* area) = nullptr;
    std::shared_ptr<TextTooltipManager> (*mCreateTextTooltips)(SmartComponent* area) = nullptr;
    void (*mRegisterTextTooltip)(TextTooltipManager& manager, SmartComponent* widget) = nullptr;
    void (*mRegisterParamTooltip)(ParamTooltipManager& manager, SmartComponent* widget, IViewControlled* view) = nullptr;

    // A "multi_sample_memory" element's memory and its "memory-index".
    std::shared_ptr<MultiSampleMemory> (*mCreateSampleMemory)(UIBuilder& builder, Node* element,
                                                              int& memoryIndex) = nullptr;
    // Loads the paths its parameters hold already, once the viewers are connected.
    void (*mLoadSampleMemory)(MultiSampleMemory& memory) = nullptr;

    // The slider view names and their slider.
    bool (*mIsSliderName)(const std::string& elementName) = nullptr;
    std::unique_ptr<SmartComponent> (*mMakeSlider)(Node* element, const std::string& componentName,
                                                   IMidiAssignmentManager* midi, XMLReadContext& context) = nullptr;

    // The pages of a tabbed group from its element; nothing for an action that is no tabbed group.
    void (*mReadTabbedGroupPages)(UIBuilder& builder, ISmartComponentListener* action, Node* element,
                                  const std::string& actionName) = nullptr;

    // The developer window over the root view, open and placed; controller is the listener the
    // builder moves onto every component while it is open.
    std::unique_ptr<juce::DocumentWindow> (*mOpenDebugWindow)(std::function<void()> onClose, BaseView* root,
                                                              ISmartComponentListener*& controller) = nullptr;
    // False when the component is not of that kind.
    bool (*mOpenAboutPanel)(SmartComponent* component) = nullptr;
    bool (*mFocusSearchBar)(SmartComponent* component) = nullptr;
    // The message popup among the root's children, opened with the build error; none without one.
    MessagePopup* (*mShowBuildError)(SmartComponent& root, const std::string& text, SmartComponent*& popup) = nullptr;

    // The hooks installed so far (all null before).
    static const BuilderHooks& Get();
    static void Install(const BuilderHooks& hooks);
};
}
