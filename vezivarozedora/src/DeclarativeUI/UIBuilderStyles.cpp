// Shared components, predefined styles and "xmlfile_component" sub-documents.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"
#include "vezivarozedora/src/DeclarativeUI/ColorSelector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <array>
#include <string_view>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
// Sub-documents a slot view shows as an empty placeholder instead of building them.
constexpr std::array<std::string_view, 2> kSlotSkippedDocuments = {"gui_xml/gui-tuto-instrument-view-generated.xml",
                                                                   "gui_xml/gui-macro-generated.xml"};
// Sub-documents whose actions a slot view leaves out: they drive the main view's panels.
constexpr std::array<std::string_view, 13> kSlotSkippedActions = {
    "gui_xml/gui-preset-info-generated.xml",
    "gui_xml/gui-side-panel-generated.xml",
    "gui_xml/gui-about-generated.xml",
    "gui_xml/Zu7-tutorial-generated.xml",
    "gui_xml/gui-tuto-generated.xml",
    "gui_xml/gui-preset-browser-generated.xml",
    "gui_xml/gui-preset-browser-common-generated.xml",
    "gui_xml/gui-preset-browser-with-info-generated.xml",
    "gui_xml/gui-toolbar-generated.xml",
    "gui_xml/gui-bottom-toolbar-generated.xml",
    "gui_xml/gui-preset-browser-common-overriden.xml",
    "gui_xml/gui-preset-browser-with-info-overriden.xml",
    "gui_xml/gui-preset-info-overriden.xml",
};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Comments and text between the tags do not count, so an element holding only whitespace is still
// childless.
bool HasChildElement(const UIBuilder::Node* element)
{
    for (const UIBuilder::Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return true;
    return false;
}

// The folder found through the resource search list followed by the name, "" when not found.
std::string FindResourceFile(const std::string& name)
{
    // The folder is joined to the name without adding a separator, so the search has to deliver it
    // with one at its end.
    std::string folder;
    if (name.empty() || !Resources::GetInstance()->FindFile(name, folder))
        return {};
    return folder + name;
}

[[noreturn]] void ThrowUnknownStyleNode(const std::string& name)
{
    VELMORA_THROW("predefined-styles    - Node not existing    " + name);
}
}

// Admits one more nested file into the build, by depth and by total number. Both limits are tested
// before either counter moves, so a refused file leaves the counts as they were. The depth limit
// also ends a file that includes itself, which would otherwise recurse until the stack ran out.
UIBuilder::SubDocumentScope::SubDocumentScope(UIBuilder& builder, const std::string& path) : mBuilder(builder)
{
    if (mBuilder.mSubDocumentDepth >= kMaxSubDocumentDepth)
        VELMORA_THROW("Sub-documents nested deeper than " + std::to_string(kMaxSubDocumentDepth) + ": " + path);
    if (mBuilder.mSubDocumentCount >= kMaxSubDocuments)
        VELMORA_THROW("More than " + std::to_string(kMaxSubDocuments) + " sub-documents in one build: " + path);
    ++mBuilder.mSubDocumentCount;
    ++mBuilder.mSubDocumentDepth;
}

// Adds a document owned by the builder for nodes that must outlive the function creating them,
// such as those the style map points to. Each document is allocated separately, so the returned
// reference stays valid when the vector grows.
UIBuilder::OwnedDocument& UIBuilder::NewDocument()
{
    mDocuments.push_back(std::make_unique<OwnedDocument>());
    return *mDocuments.back();
}

// ---- Shared components ----

bool UIBuilder::BuildSharedComponentsNode(Node* element)
{
    CTiming timing("Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::BuildSharedComponentsNode");
    // Those of an earlier section go first.
    ReleaseSharedComponents();
    // A document without this section still drops the shared components of the earlier one, since
    // the release has already run.
    if (element == nullptr)
        return true;
    // Remembers that the element was seen even if no hook produced a manager, so the conflict with
    // a message area is found with or without the hooks.
    bool textTooltip = false;
    for (Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (mContext.mRecordUsedComponents)
            mContext.mUsedElementNames.insert(name);
        // The message area brings a tooltip manager of its own; a bubble's before it is refused.
        textTooltip = textTooltip || name == "text_tooltip";
        // The test looks at what came before: a bubble followed by a message area throws, while a
        // message area followed by a bubble passes and the bubble's manager takes over. A message
        // area that already brought a text manager makes a second one fail here too.
        if (name == "messagemanager" && (textTooltip || mTextTooltipManager != nullptr))
            VELMORA_THROW("Can't have both \"text_tooltip\" and \"messagemanager\".");
        if (name == "predef-xml-file")
            LoadPredefinedStylesFile(child);
        else if (name == "predefined-style")
            AddPredefinedStyle(child);
        else if (name == "dialog_midi_assign")
            continue;
        else if (name == "messagemanager" && BuildMessageArea(child))
            continue;
        else if (name == "text_tooltip")
        {
            // A later bubble replaces an earlier one, and the message area's text manager.
            if (mTextTooltipManager != nullptr && mContext.mTextTooltipManager == mTextTooltipManager.get())
                mContext.mTextTooltipManager = nullptr;
            // The context has already let go of the old manager at this point, because the
            // assignment below destroys it. Without a hook both the member and the context end up
            // null.
            const auto create = BuilderHooks::Get().mCreateTextTooltips;
            mTextTooltipManager = create != nullptr ? create(nullptr) : nullptr;
            mContext.mTextTooltipManager = mTextTooltipManager.get();
        }
        else if (name == "color_selector")
            ColorSelector::Open(this);
        else if (name == "multi_sample_memory")
            BuildMultiSampleMemory(child);
        else if (name == "messagemanager")
            // The message area is not part of this library yet; the document still builds
            // without it.
            CLog::GetInstance()->Log("gui", CLog::kWarning, "[XML] Shared component ", name,
                                     " is not available in this build");
        else if (!BuildCustomSharedComponent(child))
            VELMORA_THROW("sharedcomponent - Node not existing " + name);
    }
    return true;
}

void UIBuilder::BuildMultiSampleMemory(Node* element)
{
    // Without a hook, or when the hook returns nothing, the element is passed over and no index is
    // recorded.
    const auto create = BuilderHooks::Get().mCreateSampleMemory;
    if (create == nullptr)
        return;
    // Filled in by the hook; it stays 0 when the hook does not set it.
    int memoryIndex = 0;
    std::shared_ptr<MultiSampleMemory> memory = create(*this, element, memoryIndex);
    if (memory == nullptr)
        return;
    // The two vectors run in parallel: entry i of one belongs to entry i of the other. They must
    // grow together, as FindMultiSampleMemory walks both with one counter.
    mSampleMemories.push_back(std::move(memory));
    mSampleMemoryIndices.push_back(memoryIndex);
}

MultiSampleMemory* UIBuilder::FindMultiSampleMemory(const Node* element) const
{
    // A missing memory-index throws, while an index that no memory carries gives null. INT_MAX as
    // the maximum sets no limit tighter than the type's own.
    const auto index = UIBuilderUtils::GetRequiredAttribute<int>("memory-index", element, nullptr,
                                                                 mContext.mNumericConstants, "", INT_MAX);
    // If two memories were given the same index, the one built first is returned.
    for (std::size_t i = 0; i < mSampleMemories.size(); ++i)
        if (mSampleMemoryIndices[i] == index)
            return mSampleMemories[i].get();
    return nullptr;
}

// Accepts every node, so with this implementation an unrecognised shared component does not reach
// the caller's throw.
bool UIBuilder::BuildCustomSharedComponent(Node*)
{
    return true;
}

// Null means that no message area can be made; BuildMessageArea then returns false and the caller
// logs a warning instead of failing.
std::unique_ptr<SmartComponent> UIBuilder::CreateMessageArea(Node* element)
{
    const auto create = BuilderHooks::Get().mCreateMessageArea;
    return create != nullptr ? create(*this, element, kMessageAreaName, mContext) : nullptr;
}

// Takes down what BuildMessageArea and the text_tooltip branch set up. Each context pointer is
// cleared before its object dies, so the context does not keep a dangling one. The tooltip
// managers go before the message area, because they may have been created from a pointer to it.
void UIBuilder::ReleaseSharedComponents()
{
    // The context may hold managers the builder was handed instead of its own.
    if (mParamTooltipManager != nullptr && mContext.mParamTooltipManager == mParamTooltipManager.get())
        mContext.mParamTooltipManager = nullptr;
    mParamTooltipManager.reset();
    if (mTextTooltipManager != nullptr && mContext.mTextTooltipManager == mTextTooltipManager.get())
        mContext.mTextTooltipManager = nullptr;
    mTextTooltipManager.reset();
    // The component map holds a plain pointer to the area, so its entry goes first. Removing it
    // also lets the next build register the name again without the duplicate error.
    if (mMessageArea != nullptr)
    {
        mContext.mComponents.erase(kMessageAreaName);
        mContext.mMessageArea = nullptr;
        mMessageArea.reset();
    }
    mMessageAreaParent.clear();
}

// Creates the area, registers it under its fixed name and gives it the tooltip managers. False
// means that nothing was created and nothing changed.
bool UIBuilder::BuildMessageArea(Node* element)
{
    std::unique_ptr<SmartComponent> area = CreateMessageArea(element);
    if (area == nullptr)
        return false;
    // The area is still held by the local pointer here, so a throw destroys it and leaves the
    // context untouched.
    if (mContext.mComponents.count(kMessageAreaName) != 0)
        VELMORA_THROW("Component " + std::string(kMessageAreaName) + " already found.");
    if (mRootComponent != nullptr)
        area->SetRenderContext(mRootComponent->GetRenderContext());
    // An area that names a parent is not attached here; only the name is kept. One without a
    // parent goes straight under the root component, if there is one.
    if (const auto* parent = element->first_attribute("parent"))
        mMessageAreaParent = xml_tools::AttributeValue(parent);
    else if (mRootComponent != nullptr)
        mRootComponent->addAndMakeVisible(area.get());
    // Ownership moves to the builder before the context receives plain pointers to the area.
    mMessageArea = std::move(area);
    mContext.mMessageArea = mMessageArea.get();
    mContext.mComponents[kMessageAreaName] = mMessageArea.get();
    const BuilderHooks& hooks = BuilderHooks::Get();
    if (hooks.mCreateParamTooltips != nullptr)
        mParamTooltipManager = hooks.mCreateParamTooltips(mMessageArea.get());
    if (hooks.mCreateTextTooltips != nullptr)
        mTextTooltipManager = hooks.mCreateTextTooltips(mMessageArea.get());
    // Set even when a hook was absent, so the context then holds null instead of a manager it had
    // before.
    mContext.mParamTooltipManager = mParamTooltipManager.get();
    mContext.mTextTooltipManager = mTextTooltipManager.get();
    return true;
}

// ---- Predefined styles ----

bool UIBuilder::BuildPredefinedStylesNode(Node* element)
{
    // The section is optional; callers pass the result of first_node without testing it.
    if (element == nullptr)
        return true;
    for (Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (name == "predefined-style")
            AddPredefinedStyle(child);
        else if (name == "predef-xml-file")
            LoadPredefinedStylesFile(child);
        else if (name == "array")
            BuildPredefinedStylesArray(child);
        else if (name == "for")
        {
            // The variables of one loop advance side by side, once per repetition, and the loop
            // ends as soon as one of them runs out. With one variable of three values and another
            // of two, the body is therefore repeated twice.
            std::vector<UIBuilderUtils::ForLoopVariable> variables =
                UIBuilderUtils::BuildForLoopVariables(child, mContext);
            for (;;)
            {
                bool ended = false;
                // Advancing comes before the copy, because it is what puts the values of this
                // repetition into the text constants.
                for (auto& variable : variables)
                    if (!UIBuilderUtils::AdvanceLoopVariable(variable, mContext.mTextConstants, nullptr))
                    {
                        ended = true;
                        break;
                    }
                if (ended)
                    break;
                // The repetitions count against the document's macro budget like any loop.
                if (++mContext.mMacroRepetitions > UIBuilderUtils::kMaxMacroRepetitions)
                    VELMORA_THROW("Macro expansion stopped: more than " +
                                  std::to_string(UIBuilderUtils::kMaxMacroRepetitions) +
                                  " repetitions of elements in one document");
                const XMLReadContext::TextConstants constants = mContext.mTextConstants;
                // The style map will point into the clone, so it lives in a document of the
                // builder and not in a local one.
                OwnedDocument& copy = NewDocument();
                Node* clone = xml_tools::CopyNodeWithSubstitution(copy.mDocument, "for", nullptr, child, constants);
                copy.mDocument.append_node(clone);
                // The clone is still a "for" node, but this call reads only its children, so it
                // serves as a plain container. Loops nested in it are expanded in the same way,
                // with the outer values already substituted.
                BuildPredefinedStylesNode(clone);
            }
        }
        else
            ThrowUnknownStyleNode(name);
    }
    return true;
}

// Enters a style under its title. A title such as "Big:Base" is split at the first colon: "Big"
// becomes the name and "Base" the parent, which must have been entered earlier. The map stores
// pointers and not copies, so the element must live as long as its entry.
void UIBuilder::AddPredefinedStyle(Node* element)
{
    const std::string title = UIBuilderUtils::SubstituteConstants(
        xml_tools::RequiredAttributeValue(element, "title"), mContext.mTextConstants);
    auto& styles = mContext.mPredefinedStyles;
    std::string name = title;
    const Node* style = element;
    if (const std::size_t colon = title.find(':'); colon != std::string::npos)
    {
        name = title.substr(0, colon);
        const std::string parentName = title.substr(colon + 1);
        const auto parent = styles.find(parentName);
        if (parent == styles.end())
            VELMORA_THROW("Style    " + parentName + " not found in predefined styles so " + name +
                          " can't inherits from");
        // Inheritance works on a copy of the parent's node, since adding attributes to the parent
        // itself would change it for its other users. The parent may itself be such a merged copy,
        // so chains of styles work.
        OwnedDocument& copy = NewDocument();
        Node* clone = xml_tools::CopyNodeWithSubstitution(copy.mDocument, xml_tools::NameOf(parent->second), nullptr,
                                                          parent->second, {});
        copy.mDocument.append_node(clone);
        // The child's attributes win over the parent's.
        for (const auto* attribute = element->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            // The name is built from its length because rapidxml names need not end in a zero
            // byte.
            const std::string attributeName(attribute->name(), attribute->name_size());
            if (auto* old = clone->first_attribute(attributeName.c_str()))
                clone->remove_attribute(old);
            // The old attribute was removed first, so a lookup by name finds the child's value.
            // With a parent of width 10 and height 20 and a child of width 30, the merged style
            // has width 30 and height 20.
            xml_tools::AppendAttribute(copy.mDocument, clone, attributeName, xml_tools::AttributeValue(attribute));
        }
        // The loop has copied the child's title, such as "Big:Base", into the clone. It is dropped
        // because the style is known by its map key.
        if (auto* own = clone->first_attribute("title"))
            clone->remove_attribute(own);
        style = clone;
    }
    // Redefinition is an error and not an override; an entry must be removed before its name can
    // be used again.
    if (styles.count(name) != 0)
        VELMORA_THROW("Style    " + name + " already found    in predefined styles");
    styles[name] = style;
}

void UIBuilder::BuildPredefinedStylesArray(Node* element)
{
    for (const AliasDuplicate& duplicate : ReplaceNodeGetListOfAliasMap(element, mContext.mNumericConstants))
    {
        // The aliases have to be in the text constants before the copy below, which substitutes
        // them into the styles.
        UIBuilderUtils::ApplyAliasesToConstants(duplicate.mAliases, mContext.mTextConstants);
        Node* styles = duplicate.mNode->first_node("predefined-styles");
        if (styles == nullptr)
            VELMORA_THROW("Node (" + std::string("predefined-styles") + ") required not defined ");
        OwnedDocument& copy = NewDocument();
        Node* clone = xml_tools::CopyNodeWithSubstitution(copy.mDocument, "predefined-styles", nullptr, styles,
                                                          mContext.mTextConstants);
        // Appending ties the clone to the builder's document, where the entries made from it stay
        // valid after this loop has moved on.
        copy.mDocument.append_node(clone);
        BuildPredefinedStylesNode(clone);
    }
}

void UIBuilder::LoadPredefinedStylesFile(Node* element)
{
    // The document and its text buffer belong to the builder, because the parsed nodes refer to
    // that text and the style map keeps pointers to the nodes after this function returns.
    OwnedDocument& document = NewDocument();
    const std::string path = FindResourceFile(xml_tools::RequiredAttributeValue(element, "filename"));
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Read xmlfilecomponent ", path);
    // A file that cannot be found is skipped and leaves only the log entry with its empty path,
    // unlike an xmlfile_component, where it is an error.
    if (path.empty())
        return;
    // Counts as a sub-document, so style files that load each other in a circle end at the depth
    // limit.
    const SubDocumentScope scope(*this, path);
    Node* root = xml_tools::GetRootNode(path, document.mDocument, document.mText);
    if (root == nullptr)
        VELMORA_THROW("Node (rootnode in file " + path + ") required not defined ");
    BuildPredefinedStylesNode(root->first_node("predefined-styles"));
}

// Walks the section once more through the macro expansion and takes out the names that
// BuildPredefinedStylesNode entered from it. Erasing a name that is not in the map does nothing.
void UIBuilder::RemovePredefinedStyle(Node* element)
{
    UIBuilderUtils::ExpandMacroNodes(
        element, mContext,
        [this](Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name == "predefined-style")
            {
                const std::string title = UIBuilderUtils::SubstituteConstants(
                    xml_tools::RequiredAttributeValue(child, "title"), mContext.mTextConstants);
                // An inheriting style ("Big:Base") was entered under its own name.
                mContext.mPredefinedStyles.erase(title.substr(0, title.find(':')));
            }
            else if (name != "predef-xml-file")
                ThrowUnknownStyleNode(name);
        },
        0);
}

// ---- XML-file components ----

void UIBuilder::BuildXMLFileComponentNode(SmartComponent* parent, int depth, Node* element)
{
    const std::string title = UIBuilderUtils::SubstituteConstants(
        xml_tools::RequiredAttributeValue(element, "title"), mContext.mTextConstants);
    // The content comes from the named file, so elements written inside the tag would have no
    // place in the result.
    if (HasChildElement(element))
        VELMORA_THROW("XML File component " + title + " Should not have children");
    CTiming timing("XML File component " + title, CLog::kInfo);
    const auto* fileAttribute = element->first_attribute("filename");
    const std::string fileName =
        fileAttribute != nullptr
            ? UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(fileAttribute), mContext.mTextConstants)
            : std::string();
    const bool slotView = mContext.mSlot == 1 || mContext.mSlot == 2;
    // This comes before the file search, so a slot view gets its placeholder even if the file does
    // not exist.
    if (slotView && Contains(kSlotSkippedDocuments, fileName))
    {
        parent->AddSmartChild(new SmartComponent(title));
        return;
    }

    std::string folder;
    const bool found = !fileName.empty() && Resources::GetInstance()->FindFile(fileName, folder);
    const std::string path = folder + fileName;
    VelmoraImageManager* images = VelmoraImageManager::GetInstance();
    // The case check runs only on a path that was found, since the path of a missing file has no
    // usable folder.
    if (found && images->IsPathCaseCheckOn())
        images->CheckPathCaseOnce(path);
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Read xmlfilecomponent ", path);
    if (!found)
        VELMORA_THROW("File \"" + fileName + "\" not found. Absolute path : " + path);

    const SubDocumentScope scope(*this, path);
    // Local, unlike the documents from NewDocument: the nodes vanish on return. Styles taken
    // directly from this file point into it, which is a second reason to remove them before the
    // function ends.
    xml_tools::Document document;
    std::string buffer;
    Node* root = xml_tools::GetRootNode(path, document, buffer);
    if (root == nullptr)
        VELMORA_THROW("Node (rootnode in file " + path + ") required not defined ");
    // Constants come first, as the styles and components that follow may use them in their
    // attributes.
    BuildConstantsAndMacrosNode(root->first_node("constants"), false);
    Node* styles = root->first_node("predefined-styles");
    BuildPredefinedStylesNode(styles);
    Node* components = root->first_node("components");
    if (components == nullptr)
        VELMORA_THROW("Node (" + std::string("components") + ") required not defined ");
    // Attributes on the components node need a component to carry them, so a holder with the
    // include's title is put in between. Without attributes the children hang directly under the
    // parent and no extra level appears.
    if (components->first_attribute() != nullptr)
    {
        SmartComponent* holder = AttachComponent(parent, std::make_unique<SmartComponent>(title), components);
        BuildChildNodes(components, holder, depth);
        // Has to follow the children, as the holder can only take account of them once they are
        // built.
        holder->UpdateAfterChildrenLoading();
    }
    else
        BuildChildNodes(components, parent, depth);
    // The styles serve this sub-document only, so the same file can be included again.
    if (styles != nullptr)
        RemovePredefinedStyle(styles);
    // Actions are built after the components, so those they refer to in this file already exist.
    if (Node* actions = root->first_node("actions"))
    {
        // The slot view gets the file's components but an empty component in place of its actions.
        if (slotView && Contains(kSlotSkippedActions, fileName))
            parent->AddSmartChild(new SmartComponent(title));
        else
            BuildActionsNode(actions);
    }
}
}
