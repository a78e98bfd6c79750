#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/Params/ParamInterface.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/MessageThread.h"

#include <juce_events/juce_events.h>

#include <exception>
#include <memory>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "midi";
constexpr uint32_t kRpnKeyChannelStride = 16384;
constexpr uint32_t kMidiChannels = 16;

// The file's "rootnode"; null when the file cannot be read, does not parse or has none.
const xml_tools::Node* OpenDefinitionsFile(const std::string& path, xml_tools::Document& doc, std::string& buffer)
{
    if (path.empty())
        return nullptr;
    try
    {
        if (xml_tools::LoadFile(path, doc, buffer))
            return doc.first_node(xml_tools::kRootNodeName);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, error.what());
    }
    return nullptr;
}
}

OutputMidiManager::OutputMidiManager(IMidiOutputController* controller) : mController(controller)
{
}

OutputMidiManager::~OutputMidiManager() = default;

std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenDefinitionsFile(path, *doc, buffer);
    if (!root)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, " Error on opening XML file : ", path);
        return {};
    }
    if (!root->first_node("controller"))
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kInfo, path, ": no MIDI controller.");
        return {};
    }
    std::vector<std::string> names{MidiControllerDefinitionReader::ReadDefaultName(root)};
    for (const xml_tools::Node* node = root->first_node("controller"); node != nullptr;
         node = node->next_sibling("controller"))
        names.push_back(xml_tools::RequiredAttributeValue(node, "name"));
    return names;
}

bool OutputMidiManager::ParseControllerXmlFile(const std::string& path, ParamNameResolver resolver)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenDefinitionsFile(path, *doc, buffer);
    try
    {
        return LoadMIDIControllers(root, path, std::move(resolver));
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, "Error when parsing xml file: ", error.what());
        // Nothing read before the error survives.
        LoadMIDIControllers(nullptr, path, nullptr);
        throw;
    }
}

bool OutputMidiManager::LoadMIDIControllers(const xml_tools::Node* root, const std::string& path,
                                            ParamNameResolver resolver)
{
    mDefinitions.clear();
    mCurrentName.clear();
    mCurrentMidiForward.store(false, std::memory_order_release);
    if (!root)
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, " Error on opening XML file : ", path);
        return false;
    }
    if (!root->first_node("controller"))
    {
        CLog::GetInstance()->Log(kLogChannel, CLog::kInfo, path, ": no output midi config.");
        return false;
    }

    const std::string defaultName = MidiControllerDefinitionReader::ReadDefaultName(root);
    const MidiControllerDefinitionReader reader(path, std::move(resolver),
                                                [this](int32_t paramId) { return CountParamItems(paramId); });
    reader.ReadControllers(root, mDefinitions);

    if (FindDefinition(defaultName) == nullptr)
    {
        // Known by name only: it never opens a device.
        MidiControllerDefinition fallback;
        fallback.name = defaultName;
        fallback.openOutput = false;
        mDefinitions.push_back(std::move(fallback));
    }

    std::string selected = defaultName;
    std::string remembered;
    if (mController && mController->GetTextValue(kControllerKey, remembered) && !remembered.empty())
        selected = remembered;
    SelectControllerByName(selected);
    return true;
}

void OutputMidiManager::AddParamActions(MidiControllerDefinition& definition,
                                        const VeziVarozedOra::MidiConfig::RpnMap& map, bool isNrpn)
{
    for (const auto& [key, assignment] : map)
    {
        if (!assignment.sendRpnByAction || assignment.paramId == MidiOutputAction::kNoParam ||
            definition.actions.count(assignment.paramId) != 0)
            continue;
        if (key / kRpnKeyChannelStride >= kMidiChannels)
        {
            CLog::GetInstance()->Log(kLogChannel, CLog::kError, isNrpn ? "NRPN" : "RPN", " key ", key,
                                     " lies beyond MIDI channel 16: no output action for parameter ",
                                     assignment.paramId);
            continue;
        }
        MidiOutputAction action;
        action.type = isNrpn ? MidiOutputActionType::Nrpn : MidiOutputActionType::Rpn;
        action.version = 1;
        action.paramId = assignment.paramId;
        action.itemId = key;
        definition.actions.emplace(assignment.paramId, std::move(action));
    }
}

const MidiControllerDefinition& OutputMidiManager::FindController(const std::string& name) const
{
    for (const MidiControllerDefinition& definition : mDefinitions)
    {
        if (definition.name == name)
            return definition;
    }
    return mDefaultDefinition;
}

MidiControllerDefinition* OutputMidiManager::FindDefinition(const std::string& name)
{
    for (MidiControllerDefinition& definition : mDefinitions)
    {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

void OutputMidiManager::SelectControllerByName(const std::string& name)
{
    // The message thread, or a thread holding its lock; without a message manager the caller's
    // thread is the one.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && !VeziVarozedOra::MessageThread::HasAccess())
        return;
    SetCurrentController(FindController(name));
}

void OutputMidiManager::SetCurrentController(const MidiControllerDefinition& definition)
{
    CLog::GetInstance()->Log(kLogChannel, CLog::kNotice, "OutputMidiManager::SetCurrentController ", definition.name);
    if (mController)
        mController->SetTextValue(kControllerKey, definition.name);
    mCurrentName = definition.name;
    mCurrentMidiForward.store(definition.midiForward, std::memory_order_release);
}

int32_t OutputMidiManager::CountParamItems(int32_t paramId) const
{
    if (!mController)
        return -1;
    const ParamInterface* param = mController->GetParamInterface(static_cast<uint32_t>(paramId));
    if (!param || !param->IsList())
        return -1;
    return static_cast<int32_t>(param->GetItemCount());
}
}
