/*
 * Builds a widget tree and its actions from an XML document. BuildUI checks its input and turns
 * exceptions into a false result with an error text; BuildDocument reads the sections in order,
 * and BuildChildNodes and BuildComponentNode call each other down the component tree. They share
 * the read context, which holds the constants, the styles and the name tables of widgets and
 * actions that later lookups use. FinishBuild runs the closing hooks once the whole tree stands.
 * Helpers below that answer null or false leave the decision to their caller, which usually
 * throws.
 */
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"
#include "vezivarozedora/src/DeclarativeUI/ColorSelector.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Services/IMidiAssignmentManager.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
constexpr const char* kBuildUIFunction = "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::BuildUI";

// Elements read by their parent's own factory.
constexpr std::array<std::string_view, 7> kParentDescriptionNames = {
    "graphics", "multiple_params", "input-submenu", "output-submenu", "submenu", "signals", "point"};

// Ticks count 100 ns each, so 25000 ticks give 2500 microseconds.
int64_t ElapsedMicroseconds(int64_t startTicks)
{
    return (CTiming::NowTicks() - startTicks) / 10;
}
}

// The base state of the read context is set here, before any document is read. The lookup callback
// captures this, so the builder must stay at its address for as long as the context is used.
UIBuilder::UIBuilder(Preset::IPresetManager* presetManager, IMidiAssignmentManager* midiAssignmentManager,
                     SmartComponent* root, int slotIndex)
    : mPresetManager(presetManager), mMidiAssignmentManager(midiAssignmentManager)
{
    // Layout expressions may name these variables before any widget has given them a value; they
    // then read as 0.
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        mContext.mNumericConstants[name] = 0.0;
    mContext.mSlot = slotIndex;
    mContext.mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
    mContext.mBuilder = this;
    mContext.mParamLookup = [this](const std::string& component, const std::string& param, bool& internal) {
        return ParseIntAttribute(component, param, internal);
    };
    mContext.mStrict = false;
    // Checked only when there is a manager. A throw here leaves no builder behind, and its
    // destructor does not run.
    if (mMidiAssignmentManager != nullptr && !mMidiAssignmentManager->MatchesAssignmentDimensions(16, 130))
        VELMORA_THROW("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side");
    mContext.mComponents.clear();
    SetRootComponent(root);
    VelmoraImageManager::GetInstance()->UpdateSharedFolder();
}

UIBuilder::UIBuilder() : UIBuilder(nullptr, nullptr, nullptr, 0)
{
}

// Tears down in order of dependency: first the name tables with their plain pointers, then the
// actions from the last one made to the first, then the objects the builder holds besides them.
UIBuilder::~UIBuilder()
{
    ColorSelector::CloseFor(this);
    // Later actions may watch earlier ones; they go first.
    mContext.mActions.clear();
    mLayoutActions.clear();
    while (!mOwnedActions.empty())
        mOwnedActions.pop_back();
    mResolutionController.reset();
    mSampleMemories.clear();
    ReleaseSharedComponents();
}

// Keeps three places in step: the member, the context's root and the entry in the name table. A
// null root removes the entry, so a lookup by the root name finds nothing instead of a dead
// pointer.
void UIBuilder::SetRootComponent(SmartComponent* root)
{
    mRootComponent = root;
    mContext.mRootComponent = root;
    if (root != nullptr)
        mContext.mComponents[kRootComponentName] = root;
    else
        mContext.mComponents.erase(kRootComponentName);
}

// The same number serves twice: some bits set switches of the read context, and the whole value
// goes to the widgets as debug flags. It reaches the widgets registered at the time of the call.
void UIBuilder::SetOptions(int options)
{
    mOptions = options;
    mContext.mStrict = (options & kOptionStrict) != 0;
    mContext.mRecordUsedComponents = (options & kOptionRecordUsedComponents) != 0;
    if (mRootComponent != nullptr)
        mRootComponent->SetDebugFlags(static_cast<uint32_t>(options));
    for (const auto& [name, component] : mContext.mComponents)
        if (component != nullptr)
            component->SetDebugFlags(static_cast<uint32_t>(options));
}

// ---- The build ----

bool UIBuilder::BuildUI(const std::string& path, const std::string& slotName, bool registerResources)
{
    // Returns false on every failure and lets no exception out. A section that fails by its return
    // value alone gives false with an empty error text. Widgets attached before a failure stay in
    // the tree and in the name table.
    CTiming timing(kBuildUIFunction);
    mGuiXmlPath = path;
    mSlotName = slotName;
    mErrorText.clear();
    mSubDocumentCount = 0;
    CLog* log = CLog::GetInstance();

    // The slot name becomes part of folder names.
    if (slotName.find('/') != std::string::npos || slotName.find('\\') != std::string::npos ||
        slotName.find("..") != std::string::npos)
    {
        // Rejected before any path is made from it: "a/b" or "..", for example, would lead out of
        // the folder level that RegisterResourceFolders expects.
        mErrorText = "[XML] Invalid slot name " + slotName;
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kBuildUIFunction, mErrorText);
        return false;
    }
    // Opening the file only tests that it can be read; the temporary stream closes at once and the
    // parser reads the file on its own.
    if (!std::ifstream(path).is_open())
    {
        mErrorText = "[XML] File not existing " + path;
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kBuildUIFunction, mErrorText);
        return false;
    }
    log->Log("gui", CLog::kNotice, "[XML] Parse file ", path);
    // Must come before the parse, since pictures and other resources named in the document are
    // looked up while it is built.
    if (registerResources)
        RegisterResourceFolders(path);

    bool result = false;
    try
    {
        result = BuildDocument(path);
    }
    catch (const std::exception& error)
    {
        const std::string text = error.what();
        // The parser's text arrives inside a longer message and in quotes, hence the search with
        // the quotes and the call without them.
        if (text.find("\"expected element name\"") != std::string::npos)
            ReportParseError("expected element name");
        mErrorText = "[XML] Error on parse file " + path + " : " + text;
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kBuildUIFunction, mErrorText);
        result = false;
    }
    catch (...)
    {
        mErrorText = "[XML] Error on parse file " + path;
        log->LogWithSource("gui", CLog::kError, __FILE__, __LINE__, kBuildUIFunction, mErrorText);
        result = false;
    }
    // A message area that never reached its parent is no component of the failed tree.
    if (!result && mMessageArea != nullptr && mMessageArea->getParentComponent() == nullptr)
    {
        // The entry goes only when it points at this very area; another widget registered under
        // that name keeps its place.
        const auto found = mContext.mComponents.find(kMessageAreaName);
        if (found != mContext.mComponents.end() && found->second == mMessageArea.get())
            mContext.mComponents.erase(found);
    }
    // The styles point into documents that end with the build, also one that failed.
    mContext.mPredefinedStyles.clear();
    mDocuments.clear();
    // Runs after a failed build too, and then lists the element names met up to the error.
    RecordUsedComponents();
    return result;
}

// Without a slot name the document's own folder is added. With one, two folders are worked out
// from the levels above the document. For "/p/q/x/a/b/ui.xml" and slot "S", top is "/p/q/x", first
// is "/p/q/x/S/resources" and second is "/p/S/resources".
void UIBuilder::RegisterResourceFolders(const std::string& path)
{
    namespace fs = std::filesystem;
    Resources* resources = Resources::GetInstance();
    const fs::path folder = fs::path(path).parent_path();
    if (mSlotName.empty())
    {
        resources->AddNewResourcesPath(folder.string());
        return;
    }
    const fs::path top = folder.parent_path().parent_path();
    const fs::path first = top / mSlotName / "resources";
    // When the folder above top is called "data", both paths are the same: "/p/data/x/a/b/ui.xml"
    // gives "/p/data/x/S/resources" twice.
    const fs::path second =
        top.parent_path().filename() == "data" ? first : top.parent_path().parent_path() / mSlotName / "resources";
    CLog::GetInstance()->Log("init", CLog::kNotice, "[BuildUI Slot] Tonarium : instrument_resources_path : ",
                             second.string());
    resources->AddNewResourcesPath(second.string());
    resources->AddNewResourcesPath(first.string());
}

// Reads the sections in a fixed order, because later ones use what earlier ones define: constants
// and styles must stand before the components that refer to them. Only the root node and
// "components" are required; the other section builders are handed null when their element is
// absent, and "actions" is skipped.
bool UIBuilder::BuildDocument(const std::string& path)
{
    // The document and its text buffer must outlive every Node pointer used below, as rapidxml
    // nodes point into both.
    xml_tools::Document document;
    std::string buffer;
    Node* root = xml_tools::GetRootNode(path, document, buffer);
    if (root == nullptr)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, " Error on opening XML document ", path);
        VELMORA_THROW(std::string("Node (") + xml_tools::kRootNodeName + ") required not defined ");
    }
    const auto section = [root](const char* name) { return root->first_node(name); };

    bool result = true;
    // GetInstance gives one look and feel for all slots, so only the build of slot 0 sets it up.
    if (mContext.mSlot == 0)
        result = VLookAndFeel::GetInstance()->InitFromXML(section("lookandfeel"), mContext) && result;
    // The call stands left of &&, so a section is still read after an earlier one returned false;
    // turning the operands round would skip it.
    result = BuildConstantsAndMacrosNode(section("constants"), true) && result;
    result = BuildResolutionsNode(section("resolutions")) && result;
    result = BuildPredefinedStylesNode(section("predefined-styles")) && result;
    result = BuildSharedComponentsNode(section("sharedcomponents")) && result;
    {
        CTiming componentsTiming("BuildComponentsNode");
        Node* components = section("components");
        if (components == nullptr)
            VELMORA_THROW("Node (" + std::string("components") + ") required not defined ");
        if (mRootComponent == nullptr)
            VELMORA_THROW("No root component to build " + path + " into");
        // A root that has no parent has nothing to take "PW" and "PH" from, so its own size stands
        // in: a root of 800 by 600 gives 800 and 600. A side of 0 leaves the constant as it was.
        if (mRootComponent->getParentComponent() == nullptr)
        {
            if (mRootComponent->getWidth() != 0)
                mContext.mNumericConstants["PW"] = mRootComponent->getWidth();
            if (mRootComponent->getHeight() != 0)
                mContext.mNumericConstants["PH"] = mRootComponent->getHeight();
        }
        // The root takes its attributes from the "components" element itself, and before its
        // children, whose geometry may depend on its size.
        SmartComponent::GetSmartComponentAttribute(components, *mRootComponent, mContext);
        result = BuildChildNodes(components, mRootComponent, 0) && result;
    }
    // Read after the components, so the widgets are already in the name table when actions are
    // built.
    if (Node* actions = section("actions"))
        result = BuildActionsNode(actions) && result;
    FinishBuild();
    return result;
}

// Closing steps that need the full tree: the message area gets its parent, widgets hear that all
// is loaded before the actions do, sample memories load, and the last widget hook runs. The loops
// walk the name tables directly, so a hook must not erase entries from them.
void UIBuilder::FinishBuild()
{
    if (mMessageArea != nullptr)
    {
        // With no parent named, the area stays where it is. Otherwise it joins the component tree
        // only, not the parent's smart children, so the parent does not own it.
        if (!mMessageAreaParent.empty())
        {
            const auto found = mContext.mComponents.find(mMessageAreaParent);
            // The area cannot hold itself.
            if (found == mContext.mComponents.end() || found->second == nullptr || found->second == mMessageArea.get())
                VELMORA_THROW("Couldn't find component " + mMessageAreaParent + " (parent of messagemanager)");
            found->second->addAndMakeVisible(mMessageArea.get());
        }
        mMessageArea->UpdateAfterChildrenLoading();
    }
    {
        CTiming timing("InitAfterAllGUILoaded");
        for (const auto& [name, component] : mContext.mComponents)
            if (component != nullptr)
                component->InitAfterAllGUILoaded();
        for (const auto& [name, action] : mContext.mActions)
            if (action != nullptr)
                action->onAllGUILoaded();
    }
    if (const auto load = BuilderHooks::Get().mLoadSampleMemory)
    {
        // The paths the parameters hold already: the viewers and their connections exist now.
        CTiming timing("LoadSampleMemories");
        for (const auto& memory : mSampleMemories)
            load(*memory);
    }
    {
        CTiming timing("InitAsynchronouslyAtTheEnd (not asynchronous for now)");
        for (const auto& [name, component] : mContext.mComponents)
            if (component != nullptr)
                component->InitAsynchronouslyAtTheEnd();
    }
    ReportBuildTimes();
}

// The holder keeps a plain juce component, so the cast brings the widget type back; it gives null
// when nothing is held or the component is of another type.
SmartComponent* UIBuilder::GetZoneSelection() const
{
    return dynamic_cast<SmartComponent*>(mZoneSelection.getComponent());
}

void UIBuilder::SetZoneSelection(SmartComponent* selection)
{
    mZoneSelection = selection;
}

// The popup is kept as two pointers, its component and its typed view. The component decides: once
// it reads as null, the view pointer is not handed out.
SampleMissingPopup* UIBuilder::GetSampleMissingPopup() const
{
    return mSampleMissingPopup != nullptr ? mSampleMissingPopupView : nullptr;
}

void UIBuilder::SetSampleMissingPopup(SampleMissingPopup* popup, juce::Component* component)
{
    mSampleMissingPopup = component;
    // A popup given without its component is not kept, so both pointers are set or both are null.
    mSampleMissingPopupView = component != nullptr ? popup : nullptr;
}

// The total is added up in microseconds and divided once at the end. Three elements of 600
// microseconds each log 0 ms on their own lines, yet the sum shows 1 ms.
void UIBuilder::ReportBuildTimes() const
{
    CLog* log = CLog::GetInstance();
    int64_t sum = 0;
    for (const auto* table : {&mComponentBuildTimes, &mActionBuildTimes})
        for (const auto& [name, microseconds] : *table)
            sum += microseconds;
    LogBuildTimes();
    log->Log("timing", CLog::kInfo, "[CONSTANTS] BuildUI Loading time : ", mConstantsLoadingTime / 1000, " ms.");
    log->Log("timing", CLog::kInfo, "[COMPONENTS+ACTIONS] BuildUI Loading time : ", sum / 1000, " ms.");
    log->Log("timing", CLog::kNotice, "[IMAGES] BuildUI Loading time : ",
             VelmoraImageManager::GetInstance()->GetTotalLoadTime() / 1000, " ms.");
    log->Log("timing", CLog::kNotice, "[XML] Parse file OK. (", mContext.mComponents.size(), " Components)");
}

// Writes the element names, each followed by a comma, next to the document: "/ui/main.xml" gives
// "/ui/usedcomponents_main.csv". It does nothing unless the option is set, and a failed write is
// only logged, so it does not change the result of the build.
void UIBuilder::RecordUsedComponents()
{
    if (!mContext.mRecordUsedComponents)
        return;
    namespace fs = std::filesystem;
    const fs::path document(mGuiXmlPath);
    const fs::path file = document.parent_path() / ("usedcomponents_" + document.stem().string() + ".csv");
    CLog::GetInstance()->Log("description", CLog::kNotice, "Record all used components on file ", file.string());
    // Written under a temporary name and then renamed, so that an error halfway leaves an earlier
    // list intact.
    const fs::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& name : mContext.mUsedElementNames)
            out << name << ",";
        // Flushed before the test, because a write error may show only when the buffered text goes
        // out. The block's end closes the stream before the rename.
        out.flush();
        if (!out)
        {
            CLog::GetInstance()->Log("description", CLog::kError, "Can't write ", temporary.string());
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    if (error)
        CLog::GetInstance()->Log("description", CLog::kError, "Can't write ", file.string(), ": ", error.message());
}

// ---- The component tree ----

bool UIBuilder::BuildChildNodes(Node* element, SmartComponent* parent, int depth)
{
    UIBuilderUtils::ExpandMacroNodes(
        element, mContext,
        [&](Node* child) {
            const std::string name = xml_tools::NameOf(child);
            // A nested "components" element is only a wrapper: its children get the same parent
            // and depth, as if it were not there.
            if (name == "components")
                BuildChildNodes(child, parent, depth);
            else if (name != "params")
                BuildComponentNode(child, parent, depth);
        },
        UIBuilderUtils::kNumericLoopVariables | UIBuilderUtils::kTiming);
    return true;
}

// Makes one widget in four steps: create, attach with its attributes, build the children, then let
// the widget finish. The children come after the attach because their layout reads the parent's
// geometry, and UpdateAfterChildrenLoading comes last because it may count on them.
void UIBuilder::BuildComponentNode(Node* element, SmartComponent* parent, int depth)
{
    const std::string elementName = xml_tools::NameOf(element);
    // Noted before the skip below, so elements that a parent's factory reads are in the list as
    // well.
    if (mContext.mRecordUsedComponents)
        mContext.mUsedElementNames.insert(elementName);
    for (const std::string_view skipped : kParentDescriptionNames)
        if (elementName == skipped)
            return;
    // Handled ahead of the title check: an included document needs no title here.
    if (elementName == "xmlfile_component")
    {
        BuildXMLFileComponentNode(parent, depth, element);
        return;
    }

    int64_t start = CTiming::NowTicks();
    const auto* title = element->first_attribute("title");
    if (title == nullptr)
        VELMORA_THROW(elementName + ": Attribute (" + "title" + ") required not defined." + " Parent: " +
                      parent->getName().toStdString());
    const std::string componentName =
        UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(title), mContext.mTextConstants);

    // Cleared when the widget reads its child elements itself; they are then not built as widgets.
    bool children = true;
    std::unique_ptr<SmartComponent> created = CreateComponent(element, elementName, componentName, children);
    if (created == nullptr)
        VELMORA_THROW("[XML] " + std::string(static_cast<std::size_t>(4 * depth), ' ') + "(" + std::to_string(depth) +
                      ") Node not existing " + elementName + " title = " + componentName);
    // From here on the parent owns the widget, and the plain pointer is used only while the parent
    // keeps it.
    SmartComponent* component = AttachComponent(parent, std::move(created), element);
    mComponentBuildTimes[elementName] += ElapsedMicroseconds(start);

    if (children && !BuildChildNodes(element, component, depth + 1))
        VELMORA_THROW("[XML] Error to build children of node " + elementName + " title = " + componentName);

    // The clock starts again so that the children's time is left out. With 2 ms to create and
    // attach, 50 ms for the children and 1 ms to finish, the element is charged 3 ms. Elements of
    // the same name add up in one entry.
    start = CTiming::NowTicks();
    component->UpdateAfterChildrenLoading();
    mComponentBuildTimes[elementName] += ElapsedMicroseconds(start);
}

// Tries three sources in turn: the factory registered under the hashed element name, the slider
// hook, then CreateCustomComponent. A registered creator has the last word: if it returns null,
// the other two are not asked and the caller reports an unknown node.
std::unique_ptr<SmartComponent> UIBuilder::CreateComponent(Node* element, const std::string& elementName,
                                                           const std::string& componentName, bool& children)
{
    if (!elementName.empty())
        if (const WidgetFactory::Creator creator = WidgetFactory::Get().Find(WidgetFactory::HashName(elementName)))
            return creator(WidgetRequest{element, elementName, componentName, mContext, *this, children});
    std::unique_ptr<SmartComponent> slider;
    if (CreateSlider(slider, element, elementName, componentName))
    {
        children = false;
        return slider;
    }
    return CreateCustomComponent(element, componentName);
}

// Puts the widget into the component tree, reads its attributes there, then passes ownership to
// the parent and registers the name. On an error at any point the widget is taken out again, so no
// half-built widget stays behind.
SmartComponent* UIBuilder::AttachComponent(SmartComponent* parent, std::unique_ptr<SmartComponent> component,
                                           Node* element)
{
    SmartComponent* widget = component.get();
    // Copied now, since the error message below still needs the name after the widget has been
    // removed.
    const std::string name = widget->getName().toStdString();
    parent->addAndMakeVisible(widget);
    try
    {
        widget->InheritOpenGLRenderer();
        // Clears the layout variables left by the widget built before, so that its sizes cannot
        // leak into this one's expressions.
        ResetParentConstants();
        SmartComponent::GetSmartComponentAttribute(element, *widget, mContext);
        if (mContext.mTextTooltipManager != nullptr && !widget->GetTooltip().empty())
            if (const auto registerTooltip = BuilderHooks::Get().mRegisterTextTooltip)
                registerTooltip(*mContext.mTextTooltipManager, widget);
    }
    catch (...)
    {
        // Not the parent's yet: it goes with the error, and out of the MIDI-learn table.
        parent->removeChildComponent(widget);
        mMidiAssignables.Remove(widget);
        throw;
    }
    // Ownership changes hands in this call; after it a widget may be removed only through the
    // parent.
    parent->AddSmartChild(component.release());
    // Names are unique over the whole context, not only among siblings, and the root's own name
    // counts as taken.
    if (mContext.mComponents.count(name) != 0)
    {
        // Left attached, it would be a second widget of that name that no lookup reaches.
        mMidiAssignables.Remove(widget);
        parent->RemoveSmartChild(widget);
        VELMORA_THROW("Component " + name + " already found.");
    }
    mContext.mComponents[name] = parent->FindChild(name, false);
    return widget;
}

void UIBuilder::ResetParentConstants()
{
    for (const char* name : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
        mContext.mNumericConstants[name] = 0.0;
}

// False means that this is no slider or that a hook is not installed, and the search goes on. True
// means that the hook was asked, even if it made nothing; the null widget then ends in the
// caller's error.
bool UIBuilder::CreateSlider(std::unique_ptr<SmartComponent>& component, Node* element, const std::string& elementName,
                             const std::string& componentName)
{
    const BuilderHooks& hooks = BuilderHooks::Get();
    if (hooks.mIsSliderName == nullptr || hooks.mMakeSlider == nullptr || !hooks.mIsSliderName(elementName))
        return false;
    component = hooks.mMakeSlider(element, componentName, mMidiAssignmentManager, mContext);
    return true;
}

// The two registrations are independent: without a table the widget takes no part in MIDI learn
// but still gets its parameter tooltip.
void UIBuilder::RegisterMidiAssignable(SmartComponent* component, IViewControlled* view, MidiAssignableTable* table,
                                       const ParametersAttributes& record, ParamTooltipManager* tooltips)
{
    // No element attribute turns MIDI learn off for a widget yet: every bound one takes part.
    if (table != nullptr)
        table->Add(component, view);
    UIBuilderUtils::RegisterParamTooltip(component, view, tooltips, record);
}

// Knows no elements of its own; the null makes BuildComponentNode throw for an unknown element
// name.
std::unique_ptr<SmartComponent> UIBuilder::CreateCustomComponent(Node*, const std::string&)
{
    return nullptr;
}

// ---- Lookups ----

SmartComponent* UIBuilder::GetComponent(const std::string& name) const
{
    const auto found = mContext.mComponents.find(name);
    return found != mContext.mComponents.end() ? found->second : nullptr;
}

ISmartComponentListener* UIBuilder::GetAction(const std::string& name) const
{
    const auto found = mContext.mActions.find(name);
    return found != mContext.mActions.end() ? found->second : nullptr;
}

// Finds the receiver of a connection by name. Components are searched first, so a widget hides an
// action of the same name.
Slots* UIBuilder::GetSlotsOf(const std::string& name) const
{
    if (const auto found = mContext.mComponents.find(name); found != mContext.mComponents.end())
        return found->second;
    if (const auto found = mContext.mActions.find(name); found != mContext.mActions.end())
    {
        // An action receives signals only if its class also derives from Slots; the cast finds
        // that out at run time.
        if (auto* slots = dynamic_cast<Slots*>(found->second))
            return slots;
        VELMORA_THROW("Action '" + name + "' can't receive signals.");
    }
    VELMORA_THROW("'" + name + "' not found in components and actions.");
}

// The required flag covers only an absent attribute. One that is present must name a registered
// widget after the text constants are filled in, or the call throws even when the attribute is
// optional.
SmartComponent* UIBuilder::GetComponentFromAttribute(const rapidxml::xml_attribute<char>* attribute,
                                                     const std::string& attributeName, const std::string& elementName,
                                                     bool required) const
{
    if (attribute == nullptr)
    {
        if (required)
            VELMORA_THROW(elementName + ": " + xml_tools::MissingAttributeMessage(attributeName));
        return nullptr;
    }
    const std::string text =
        UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), mContext.mTextConstants);
    const auto found = mContext.mComponents.find(text);
    if (found == mContext.mComponents.end())
        VELMORA_THROW("Widget (" + text + ") not found on node " + elementName);
    return found->second;
}

// Takes the scale of the display that holds the root's top left corner. When no display contains
// that point the old scale stays, and if displays overlap the last match wins.
void UIBuilder::UpdateResolution()
{
    if (mRootComponent == nullptr)
        return;
    const juce::Point<int> at = mRootComponent->getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(at))
            mDisplayScale = static_cast<float>(display.scale);
}

void UIBuilder::OpenDebugWindow()
{
    // An open window stays as the developer left it: place, visibility and listener.
    const auto open = BuilderHooks::Get().mOpenDebugWindow;
    if (mDebugWindow != nullptr || open == nullptr)
        return;
    ISmartComponentListener* controller = nullptr;
    // The hook fills in the controller through its reference parameter; it is then attached as the
    // listener. The callback lets the window ask the builder to close it.
    mDebugWindow = open([this] { CloseDebugWindow(); }, mBaseView, controller);
    SetDebugListener(controller);
}

void UIBuilder::CloseDebugWindow()
{
    // The listener came with the window, so it is detached before the window is destroyed; the
    // other way round, widgets could call a listener that is gone.
    SetDebugListener(nullptr);
    mDebugWindow.reset();
}

// Makes no controller; SelectParamConstantNode answers this null with an exception.
IParameterController* UIBuilder::CreateParameterController(int32_t, SmartComponent*, IViewControlled*)
{
    return nullptr;
}

bool UIBuilder::RebindParameterController(IParameterController*, int32_t)
{
    return false;
}

// Picks the child element that belongs to the parameter's current discrete value. With three
// values and index 1, the second child element is returned. Null comes back only when the index
// lies outside the children although their number is right.
const UIBuilder::Node* UIBuilder::SelectParamConstantNode(const std::string& name, Node* constantNode)
{
    const ParametersAttributes attributes = ParametersAttributes::ReadParameterAttributes(constantNode, name, mContext);
    // Needed only to read the count, index and name, which are copied so that it can go before the
    // children are walked.
    std::unique_ptr<IParameterController> controller(CreateParameterController(attributes.mId, nullptr, nullptr));
    if (controller == nullptr)
        VELMORA_THROW("No parameter controller for constant " + name);
    const int count = controller->GetNbDiscreteValues();
    const int index = controller->GetDiscreteIndex();
    const std::string paramName = controller->GetName();
    controller.reset();

    const Node* selected = nullptr;
    int children = 0;
    for (const Node* child = constantNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are not counted, as they would shift the index.
        if (child->type() != rapidxml::node_element)
            continue;
        // Each child is checked, not just the chosen one, so a faulty entry shows up whatever the
        // parameter's value is.
        if (child->first_attribute("val") == nullptr)
            VELMORA_THROW(xml_tools::MissingAttributeMessage("val"));
        if (children == index)
            selected = child;
        ++children;
    }
    if (children != count)
        VELMORA_THROW("Number of values node of constant " + name +
                      " doesn't match with nb of discrete values of param " + paramName + " : " +
                      std::to_string(children) + " vs " + std::to_string(count) + " ");
    return selected;
}

// The chosen "val" is an expression over the given variables, such as "PW/2". No matching child
// gives 0.
double UIBuilder::EvaluateParamConstant(const std::string& name, Node* constantNode,
                                        const XMLReadContext::NumericConstants& variables)
{
    const Node* selected = SelectParamConstantNode(name, constantNode);
    if (selected == nullptr)
        return 0.0;
    return ArithmeticExpression::evaluate(xml_tools::AttributeValue(selected->first_attribute("val")), variables);
}

// Here "val" is taken as it is written, without evaluation; no matching child gives an empty text.
std::string UIBuilder::SelectParamConstantText(const std::string& name, Node* constantNode,
                                               const XMLReadContext::NumericConstants&)
{
    const Node* selected = SelectParamConstantNode(name, constantNode);
    return selected != nullptr ? xml_tools::AttributeValue(selected->first_attribute("val")) : std::string();
}

void UIBuilder::LogBuildTimes() const
{
    // Whole milliseconds, rounded down: an element that took 900 microseconds shows 0.
    for (const auto* table : {&mComponentBuildTimes, &mActionBuildTimes})
        for (const auto& [name, microseconds] : *table)
            CLog::GetInstance()->Log("timing", CLog::kInfo, "[", name, "] BuildUI Loading time : ",
                                     microseconds / 1000, " ms.");
}

// Adds a hint for this one parser message and ignores any other text. BuildUI logs the error
// itself as well.
void UIBuilder::ReportParseError(const std::string& parserError) const
{
    if (parserError != "expected element name")
        return;
    CLog::GetInstance()->LogWithSource(
        "gui", CLog::kError, __FILE__, __LINE__, "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::BuildUI",
        " Error parsing the XML document, you might have too many closing brackets ", mGuiXmlPath);
}

// Accepts a number from 1 to 100000 followed by exactly "%". "90%" gives 90, while "90", "90 %",
// "0%" and "90%x" are logged and refused, and percent then keeps its old value.
bool UIBuilder::ReadResolutionPercent(const std::string& name, int& percent) const
{
    char* end = nullptr;
    const long value = std::strtol(name.c_str(), &end, 10);
    // The first test catches a name without digits, where strtol stops at the start. A number too
    // large for long comes back as the largest long and fails the upper limit.
    if (end != name.c_str() && value > 0 && value <= 100000 && std::string(end) == "%")
    {
        percent = static_cast<int>(value);
        return true;
    }
    CLog::GetInstance()->LogWithSource("gui", CLog::kError, __FILE__, __LINE__,
                                       "Velmora::VeziVarozedOra::DeclarativeUI::UIBuilder::UpdateRootCompSize",
                                       "Resolution ", name, " Invalid name, should be of type 90% ");
    return false;
}

// Reads the parameter as a decimal number and leaves the flag untouched. std::stoi throws when the
// text does not start with a number or the value does not fit an int, and it ignores what follows
// the digits: "12ab" gives 12.
int32_t UIBuilder::ParseIntAttribute(const std::string&, const std::string& paramName, bool&)
{
    return std::stoi(paramName, nullptr, 10);
}
}
