// Reads a MIDI controller definitions file the way the plug-in does and prints what it built:
// every definition with its devices, options, flags and output actions. A refused file prints
// the reader's message and exits with 1. Each --send NAME=VALUE prints the messages the
// current definition's action for parameter NAME sends for VALUE (a number, or the text of an
// "lcd" action, "\n" for a line feed), as hex bytes; NAME "init" sends the init actions as the
// device opening does.
//
// Parameter names resolve against an instrument description (--description FILE); without
// one, every name is taken as a parameter of its own and item lists are not checked.

#include "wrapperlib/src/Midi/HardwareMessages.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include "basictools/xml_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Velmora::WrapperLib;

namespace
{
void Usage()
{
    std::cerr << "usage: midi-defs FILE [--description INSTRUMENT.xml] [--controller NAME] [--send NAME=VALUE]...\n"
                 "Reads a MIDI controller definitions file as the plug-in does and prints the definitions,\n"
                 "or the error that refuses the file; --send prints the bytes an action sends for a value\n"
                 "(NAME \"init\": the init actions). --controller picks the definition (default: the file's).\n";
}

// The message of an exception without the "(file:line)" of the throw.
std::string MessageOf(const std::exception& error)
{
    std::string text = error.what();
    const std::size_t open = text.rfind('(');
    // The text must end in ')' and have a ':' after its last '(' to be cut. "bad item
    // (reader.cpp:42)" loses the parenthesis, while "bad item (none)" stays whole.
    if (!text.empty() && text.back() == ')' && open != std::string::npos && text.find(':', open) != std::string::npos)
        text.erase(open);
    return text;
}

// A parameter as the reader needs it: its named values, if any.
class ListInfo : public ParamInterface
{
public:
    // An item count of 0 means a plain parameter, for which IsList is false.
    ListInfo(uint32_t id, std::string name, std::size_t items) : mId(id), mName(std::move(name)), mItems(items) {}
    // Nothing here changes a value, so listeners are not stored and there is never one to remove.
    void AddListener(IParamListener*) override {}
    bool RemoveListener(IParamListener*) override { return false; }
    const ParamValue* GetValue() const override { return &mValue; }
    const std::string& GetName() const override { return mName; }
    uint32_t GetId() const override { return mId; }
    float GetDefaultValue() const override { return 0.0f; }
    bool IsList() const override { return mItems > 0; }
    std::size_t GetItemCount() const override { return mItems; }

private:
    uint32_t mId;
    std::string mName;
    std::size_t mItems;
    ParamValue mValue;
};

// Parameter names and ids: from a description when one is given, else one new id per name.
class Parameters : public IMidiOutputController
{
public:
    // The description may be null, which selects the mode where names get ids of their own. It is
    // not owned and must outlive this object.
    explicit Parameters(const InstrumentParamDesc* description) : mDescription(description) {}

    // Gives the id for a name, or -1 when a description is present and lacks it. The reader and
    // the --send requests both go through here, so a name means the same id in both.
    int32_t Resolve(const std::string& name)
    {
        int32_t id = -1;
        if (mDescription)
        {
            uint32_t localId = 0;
            if (mDescription->FindParamIdByName(name, localId))
                id = static_cast<int32_t>(localId);
        }
        else
        {
            // The map is keyed by id, so a name is found by a linear search. Without a description
            // entries are never removed and ids run from 0, which makes the size the next free id:
            // "A" gets 0, "B" gets 1, and "A" again gets 0.
            const auto found = std::find_if(mNames.begin(), mNames.end(), [&](const auto& entry) { return entry.second == name; });
            id = found != mNames.end() ? found->first : static_cast<int32_t>(mNames.size());
        }
        // Remembered so that NameOf can turn the id back into text. The -1 of a failed lookup is
        // kept out, or unknown names would share an entry.
        if (id != -1)
            mNames[id] = name;
        return id;
    }

    std::string NameOf(int32_t id) const
    {
        const auto it = mNames.find(id);
        // An id that was never resolved prints as its number, for example "#7".
        return it == mNames.end() ? "#" + std::to_string(id) : it->second;
    }

    ParamInterface* GetParamInterface(uint32_t paramId) override
    {
        // Without a description there are no named values to offer, so the caller gets null.
        if (!mDescription)
            return nullptr;
        const ParameterDescriptor& descriptor = mDescription->GetDescriptor(paramId);
        // Made on the first request and then reused. The map holds owning pointers, so the address
        // returned stays valid for the life of this object.
        auto& info = mInfos[paramId];
        if (!info)
            info = std::make_unique<ListInfo>(paramId, descriptor.mName, descriptor.mHasItems ? descriptor.GetItemCount() : 0);
        return info.get();
    }
    bool GetTextValue(const std::string&, std::string&) override { return false; }
    void SetTextValue(const std::string&, const std::string&) override {}

private:
    const InstrumentParamDesc* mDescription;
    std::map<int32_t, std::string> mNames;
    std::map<uint32_t, std::unique_ptr<ListInfo>> mInfos;
};

// Stands in for a MIDI device: each message is printed as it is sent, and the count lets SendOne
// tell silence from output.
class PrintingPort : public IMidiOutputPort
{
public:
    void SendMessageNow(std::span<const uint8_t> message) override
    {
        std::string hex = HardwareMessages::HexBytes(message);
        // Drops the separator after the last byte. The check matters because pop_back on an empty
        // string is undefined.
        if (!hex.empty())
            hex.pop_back();
        std::cout << "    " << hex << "\n";
        ++mCount;
    }
    int mCount = 0;
};

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    // The opening quote carries the comma from the second name on, so A and B give "A", "B" with
    // no comma at the end.
    for (const std::string& name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text.empty() ? "(none)" : text;
}

std::string Describe(const MidiOutputAction& action)
{
    std::string text(MidiOutputAction::KeywordOf(action.type));
    text += " v" + std::to_string(action.version);
    // An item id of 0 is normally left out as unset. For RPN and NRPN actions without an item list
    // it is shown, since 0 is a real parameter number there; RPN 0 is pitch bend range.
    if (action.itemId != 0 || (action.items.empty() && (action.type == MidiOutputActionType::Rpn ||
                                                        action.type == MidiOutputActionType::Nrpn)))
        text += " itemid " + std::to_string(action.itemId);
    if (!action.items.empty())
    {
        text += " items [";
        // A 0 in the list is printed as "all off", so 0, 5, 6 gives "items [all off, 5, 6]".
        for (std::size_t i = 0; i < action.items.size(); ++i)
            text += (i > 0 ? ", " : "") + (action.items[i] == 0 ? std::string("all off") : std::to_string(action.items[i]));
        text += "]";
    }
    // A negative value means none was given; 0 is a valid one and is printed.
    if (action.onValue >= 0)
        text += " onvalue " + std::to_string(action.onValue);
    // Any other mode adds nothing to the line.
    if (action.ccMode == CcMode::TransmitFromCc)
        text += " transmitfromcc";
    else if (action.ccMode == CcMode::OnlyFromCc)
        text += " onlyfromcc";
    return text;
}

std::string Flags(uint32_t flags)
{
    std::string text;
    const std::pair<uint32_t, const char*> names[] = {{ControllerFlags::kDisplayValues, "display_values"},
                                                      {ControllerFlags::kCanSelectFilteringMode, "can_select_filtering_mode"},
                                                      {ControllerFlags::kFixBrowsingParams, "fix_browsing_params"}};
    // Names come out in table order, whatever the order in the definition. Bits without an entry
    // in the table do not show.
    for (const auto& [bit, name] : names)
    {
        if (flags & bit)
            text += (text.empty() ? "" : " ") + std::string(name);
    }
    return text.empty() ? "(none)" : text;
}

void Print(const MidiControllerDefinition& definition, const Parameters& parameters)
{
    std::cout << "controller \"" << definition.name << "\"\n"
              << "  output devices: " << Join(definition.outputNames) << "\n"
              << "  input devices: " << Join(definition.inputNames) << "\n"
              << "  openoutput " << definition.openOutput << " synth " << definition.synth << " midiforward "
              << definition.midiForward << " substr " << definition.substringMatch << "\n"
              << "  flags: " << Flags(definition.flags) << "\n";
    // Pointers are sorted instead of copies; they refer into the definition, which outlives this
    // call.
    std::vector<const MidiOutputAction*> actions;
    for (const auto& [id, action] : definition.actions)
        actions.push_back(&action);
    // The map is ordered by id, and without a description ids follow the order in which names were
    // first met. Sorting by name makes the listing independent of that.
    std::sort(actions.begin(), actions.end(), [&](const auto* a, const auto* b) {
        return parameters.NameOf(a->paramId) < parameters.NameOf(b->paramId);
    });
    for (const MidiOutputAction* action : actions)
        std::cout << "  param " << parameters.NameOf(action->paramId) << ": " << Describe(*action) << "\n";
    // Left in stored order, because Send goes through them in the same order.
    for (const MidiOutputAction& action : definition.initActions)
        std::cout << "  init: " << Describe(action) << "\n";
}

// A text value with "\n" standing for a line feed.
ParamValue TextValue(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Only a backslash followed by n is replaced; any other backslash, including one at the
        // very end, is kept. Typing A\nB gives three bytes: A, a line feed and B.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            bytes += '\n';
            // Steps over the n, which belongs to the pair just handled.
            ++i;
        }
        else
        {
            bytes += text[i];
        }
    }
    ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    return value;
}

// Prints the action and then the messages its sender produces for the value, through a port of its
// own so that the count starts at 0 for each action.
void SendOne(const MidiOutputAction& action, const ParamValue& value)
{
    std::cout << "  " << Describe(action) << "\n";
    // Handled before the sender lookup: this action depends on the current values of other
    // parameters, which this tool does not hold, so a description is printed instead.
    if (action.type == MidiOutputActionType::SendCurrentValues)
    {
        std::cout << "    (the current value of every set_value and set_led action)\n";
        return;
    }
    const HardwareMessages::Sender sender = HardwareMessages::FindSender(action.type, action.version);
    PrintingPort port;
    // There may be no sender for a type and version. That case and a sender that chooses to send
    // nothing both end in the "nothing sent" line.
    if (sender)
        sender(port, action, value);
    if (port.mCount == 0)
        std::cout << "    (nothing sent)\n";
}

// False when the request cannot be understood.
bool Send(const MidiControllerDefinition& definition, const std::string& request, Parameters& parameters)
{
    // Splits at the first '=', so a text value may contain more of them: "Title=a=b" is the name
    // Title and the value a=b. Without one, the whole request is the name and the value is empty,
    // which is enough for init.
    const std::size_t equals = request.find('=');
    const std::string name = request.substr(0, equals);
    const std::string valueText = equals == std::string::npos ? std::string() : request.substr(equals + 1);
    // Tested before the parameter lookup, so a parameter called init cannot be reached this way.
    // Any value given is ignored and each action receives 1.
    if (name == "init")
    {
        std::cout << "send init to \"" << definition.name << "\":\n";
        for (const MidiOutputAction& action : definition.initActions)
            SendOne(action, ParamValue::FromFloat(1.0f));
        return true;
    }
    const int32_t id = parameters.Resolve(name);
    // Without a description an unknown name simply gets a new id, which no action uses, so both
    // modes end in the same error below.
    const MidiOutputAction* action = id == -1 ? nullptr : definition.FindAction(id);
    if (!action)
    {
        std::cerr << "midi-defs: \"" << definition.name << "\" has no action for parameter " << name << "\n";
        return false;
    }
    ParamValue value;
    if (action->type == MidiOutputActionType::Lcd)
    {
        value = TextValue(valueText);
    }
    else
    {
        char* end = nullptr;
        const float number = std::strtof(valueText.c_str(), &end);
        // For an empty text strtof returns 0 with end on the terminator, which would pass as a
        // number, hence the separate check. For "0.5x" it stops at the x and the request is
        // refused.
        if (valueText.empty() || *end != '\0')
        {
            std::cerr << "midi-defs: not a number: " << valueText << "\n";
            return false;
        }
        value = ParamValue::FromFloat(number);
    }
    std::cout << "send " << request << ":\n";
    SendOne(*action, value);
    return true;
}
}

int main(int argc, char** argv)
{
    std::string path;
    std::string descriptionPath;
    std::string controller;
    std::vector<std::string> sends;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option given last, with no value after it, fails the bounds check and falls through
        // to the usage message. The value is taken as it stands, even if it starts with two
        // dashes.
        if ((arg == "--description" || arg == "--controller" || arg == "--send") && i + 1 < argc)
        {
            const std::string value = argv[++i];
            if (arg == "--description")
                descriptionPath = value;
            else if (arg == "--controller")
                controller = value;
            else
                sends.push_back(value);
        }
        else if (arg.rfind("--", 0) == 0 || !path.empty())
        {
            // Reached by an unknown option or by a second file name.
            Usage();
            return 2;
        }
        else
        {
            path = arg;
        }
    }
    if (path.empty())
    {
        Usage();
        return 2;
    }

    try
    {
        const InstrumentParamDesc* description = nullptr;
        // Declared outside the if so that the loader lives until the end of the try block, as long
        // as the description is in use.
        std::unique_ptr<ContentLoader> loader;
        if (!descriptionPath.empty())
        {
            loader = std::make_unique<ContentLoader>(0, std::vector<std::string>{});
            if (loader->Load(descriptionPath, "") != ContentLoader::kLoaded)
            {
                std::cerr << "midi-defs: the description " << descriptionPath << " was not read\n";
                return 1;
            }
            // The loader was made with index 0, and its description is fetched from the shared
            // array under the same index.
            description = InstrumentParamDescArray::GetInstance()->GetEntry(0);
        }

        // The reader takes an unreadable file for one without definitions; say why here.
        {
            // Parsed only for this check and dropped at the end of the block; the manager is given
            // the path and reads the file itself.
            xml_tools::Document doc;
            std::string buffer;
            if (!xml_tools::LoadFile(path, doc, buffer))
            {
                std::cerr << "midi-defs: cannot read " << path << "\n";
                return 1;
            }
            if (!doc.first_node(xml_tools::kRootNodeName))
            {
                std::cerr << "midi-defs: " << path << " has no \"rootnode\" element\n";
                return 1;
            }
        }

        // Declared before the manager, which keeps a pointer to it, so it is destroyed after the
        // manager.
        Parameters parameters(description);
        const std::vector<std::string> names = OutputMidiManager::ParseControllerNames(path);
        OutputMidiManager manager(&parameters);
        // The callback gives the reader its parameter ids and fills the name table that Print
        // relies on.
        if (!manager.ParseControllerXmlFile(path, [&](const std::string& name) { return parameters.Resolve(name); }))
        {
            std::cout << "no controller definitions\n";
            // A file without definitions is a normal result when only a listing was wanted, but a
            // failure when there was something to send. Returning here also keeps names.front()
            // below from being called on an empty list.
            return sends.empty() ? 0 : 1;
        }
        std::cout << "default: \"" << names.front() << "\"\n";
        for (const MidiControllerDefinition& definition : manager.GetDefinitions())
            Print(definition, parameters);

        const std::string current = controller.empty() ? names.front() : controller;
        const MidiControllerDefinition* definition = manager.FindDefinition(current);
        // An unknown controller name is an error only if there are requests. The check also
        // guarantees that the loop below never dereferences null.
        if (!sends.empty() && !definition)
        {
            std::cerr << "midi-defs: no definition named \"" << current << "\"\n";
            return 1;
        }
        for (const std::string& request : sends)
        {
            // The first request that fails ends the run; the output of earlier ones has already
            // been printed.
            if (!Send(*definition, request, parameters))
                return 1;
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << MessageOf(error) << "\n";
        return 1;
    }
    return 0;
}
