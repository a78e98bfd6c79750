// The console's parameter and preset commands: set, get and load with their part variants, and
// the completion of their arguments.
#include "wrapperlib/src/console/RemoteConsole.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Params/stlutils.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <cstdlib>
#include <system_error>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
// The key of the preset-library host's own presets: they hold no part.
constexpr int kLibraryHostInstrumentKey = static_cast<int>(VeziVarozedOra::Preset::InstrumentTable::kLibraryInstrumentId);
constexpr int kLoadFlags = 3;

// "%f" with a point whatever locale the host has set.
std::string FormatFloat(double value)
{
    // Wide enough for the largest double: a sign, 309 digits, the point and 6 decimals make 317
    // characters.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

// SetParam, GetParam and DescribeParamRange all ask this, so that a list parameter is written,
// read and described by index in the same way.
bool IsConsoleDiscrete(const ParameterDescriptor& descriptor)
{
    return descriptor.mHasItems;
}

// The index a normalized value shows, held inside the value list.
int64_t ShownIndex(float normalized, std::size_t count)
{
    // Written as a negation so that NaN lands here too, along with 0 and the -1 that
    // ReadNormalized gives when there is no value.
    if (count == 0 || !(normalized > 0.0f))
        return 0;
    const auto n = static_cast<int64_t>(count);
    // Splits 0..1 into n equal steps. With 4 values 0.5 gives index 2, and 1.0 gives 4, which the
    // clamp brings back to 3.
    return std::clamp<int64_t>(static_cast<int64_t>(static_cast<double>(n) * normalized), 0, n - 1);
}

// The plain values at both ends: some laws carry their own range instead of the descriptor's.
std::pair<float, float> PlainRange(const ParameterDescriptor& descriptor)
{
    // A falling law has its larger value at 0, so the two ends are sorted before anyone compares
    // against them.
    const float first = descriptor.mMapping.ToPlain(0.0f);
    const float last = descriptor.mMapping.ToPlain(1.0f);
    return {std::min(first, last), std::max(first, last)};
}

// Gives a usable browser or throws, so loading and the three preset completions need no null
// checks. Execute turns the exception into an error text.
VeziVarozedOra::PresetBrowser::PresetBrowserController& RequireConsoleBrowser(BaseController& controller)
{
    VeziVarozedOra::Preset::IPresetManager* presets = controller.GetPresetManager();
    auto* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}
}

// Only the start of the text has to be a number, which lets "0.5n" read as 0.5. The number is
// written even when the result is false, so callers must test the result first.
bool RemoteConsole::ReadSetNumber(const std::string& text, double& number)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    number = StrToDoubleC(begin, &end);
    return end != begin && std::isfinite(number);
}

// For slot 0 the name lookup gives the full id directly. A part's lookup gives an id local to its
// instrument, which has to be combined with the slot before the controller can use it.
std::optional<uint32_t> RemoteConsole::FindParam(uint32_t slot, const std::string& name) const
{
    const InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    if (slot == 0)
    {
        uint32_t id = 0;
        return descriptions.GetParamIdFromName(name, id) ? std::optional<uint32_t>(id) : std::nullopt;
    }
    uint32_t localId = 0;
    // The slot is checked first, so a number past the last slot never reaches the lookup.
    if (slot >= ParamIds::kSlotCount || !descriptions.FindParamIdByName(slot, name, localId))
        return std::nullopt;
    return ParamIds::LocalIdToParamId(slot, localId);
}

// The -1 lies outside the normalized range, so it cannot be confused with a real value.
float RemoteConsole::ReadNormalized(uint32_t id)
{
    const ParamInterface* param = mController->GetParamInterface(id);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr && value->IsFloat() ? value->GetFloat() : -1.0f;
}

// Checks run from the text to the parameter and its range, and each failure returns before
// performEdit, so an error leaves the parameter as it was.
std::string RemoteConsole::SetParam(uint32_t slot, const std::string& name, const std::string& valueText)
{
    if (name.empty() || valueText.empty())
        return "Error: empty argument.\n";
    double number = 0.0;
    if (!ReadSetNumber(valueText, number))
        return "Error: incorrect value for param " + name + ": " + valueText + "\n";
    // The text is known not to be empty here, as back() requires. "nan" also ends in n, but
    // ReadSetNumber has already refused it.
    const bool normalizedForm = valueText.back() == 'n';
    if (normalizedForm && !(number >= 0.0 && number <= 1.0))
        return "Error: bad normalized value for param " + name + ": " + valueText + "\n";
    const std::optional<uint32_t> id = FindParam(slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParameterDescriptor& descriptor = mController->GetParamDescriptors().GetDescriptor(*id);
    // The type of the default value tells what the parameter holds. One that holds data has no
    // number to set.
    if (!descriptor.mDefaultValue.IsFloat())
        return "Error: " + name + " is a data parameter.\n";

    float normalized = 0.0f;
    if (normalizedForm)
    {
        normalized = static_cast<float>(number);
    }
    else if (IsConsoleDiscrete(descriptor))
    {
        // The value typed for a list parameter is an index, counted from 0.
        const std::size_t count = descriptor.GetItemCount();
        // Checked before truncating: a number beyond any int must not reach the conversion.
        if (!(number > -1.0 && number < static_cast<double>(count)))
            return "Error: bad discrete value for param " + name + ": " + valueText + ".\nParam has " +
                   std::to_string(count) + " values.\n";
        // Drops the fraction towards zero: 2.9 selects 2, and -0.5, which the check lets through,
        // selects 0.
        const auto index = static_cast<int64_t>(number);
        // Indexes are spread so that the last one is exactly 1. With 5 values, index 3 gives 3 / 4
        // = 0.75, and ShownIndex reads it back as 5 * 0.75 = 3.75, so 3. A single value would
        // divide by zero and is set to 0.
        normalized = count == 1 ? 0.0f : static_cast<float>(static_cast<double>(index) / static_cast<double>(count - 1));
    }
    else
    {
        // The limits come from the mapping itself, so they are the same ones DescribeParamRange
        // shows, and a value outside them is refused instead of clamped.
        const auto [low, high] = PlainRange(descriptor);
        if (!(number >= low && number <= high))
            return "Error: bad mapped value for param " + name + ": " + valueText + ".\nShould be between " +
                   FormatFloat(low) + " and " + FormatFloat(high) + ".\n";
        normalized = descriptor.mMapping.ToNormalized(static_cast<float>(number));
    }
    // The system's own edit: the host records it as the plug-in's, the engine hears it through
    // the host (or, for parts and internal values, through the exchange queues).
    mController->performEdit(ChangeSource::kSystem, *id, ParamValue::FromFloat(normalized));
    // The normalized form answers with one number, "0.500000n" for 0.5n. The mapped form below
    // repeats the number as typed and adds the normalized value it led to.
    if (normalizedForm)
        return "\"" + name + "\" -> " + FormatFloat(normalized) + "n\n";
    return "\"" + name + "\" -> " + FormatFloat(number) + " (" + FormatFloat(normalized) + "n)\n";
}

// Refuses the same names as SetParam does, with the same texts, but changes nothing.
std::string RemoteConsole::GetParam(uint32_t slot, const std::string& name)
{
    if (name.empty())
        return "Error: empty argument.\n";
    const std::optional<uint32_t> id = FindParam(slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParameterDescriptor& descriptor = mController->GetParamDescriptors().GetDescriptor(*id);
    if (!descriptor.mDefaultValue.IsFloat())
        return "Error: " + name + " is a data parameter.\n";
    const float normalized = ReadNormalized(*id);
    // A list parameter shows its index and any other its plain value, the same units that SetParam
    // accepts without the n.
    const double shown = IsConsoleDiscrete(descriptor)
                             ? static_cast<double>(ShownIndex(normalized, descriptor.GetItemCount()))
                             : static_cast<double>(descriptor.mMapping.ToPlain(normalized));
    return name + ": " + FormatFloat(shown) + "(" + FormatFloat(normalized) + ")\n";
}

// Keeps one sorted name set per slot, filled at the first completion and reused until the slot's
// description changes.
std::string RemoteConsole::CompleteParamNames(uint32_t slot, const std::string& typed)
{
    if (slot >= mParamNames.size())
        return {};
    std::set<std::string>& names = mParamNames[slot];
    const InstrumentParamDescProxy& descriptions = mController->GetParamDescriptors();
    // A negative index means that the part has no instrument, so it has no names to offer. The
    // main slot goes on regardless.
    if (descriptions.GetInstrumentIndexForSlot(slot) < 0 && slot != 0)
        return {};
    const InstrumentParamDesc* description = nullptr;
    try
    {
        description = &descriptions.GetInstrumentParamDesc(slot);
    }
    catch (const std::out_of_range&)
    {
        return {};
    }
    // Only the address is compared, and the stored pointer is never read through. Clearing the set
    // here is what makes the block below fill it again; without it, a part would go on offering
    // the names of its previous instrument.
    if (mParamNamesSource[slot] != description)
    {
        names.clear();
        mParamNamesSource[slot] = description;
    }
    if (names.empty())
    {
        std::cout << "Creating param names set." << std::endl;
        CLog::GetInstance()->Log("external", CLog::kDebug, "Remote console: parameter names of slot ", slot);
        // Both lists go into one set, so a name found in each is offered once. Unnamed parameters
        // are left out, as they cannot be typed.
        for (const auto& descriptor : description->GetVstDescriptors())
            if (!descriptor.mName.empty())
                names.insert(descriptor.mName);
        for (const auto& descriptor : description->GetInternalDescriptors())
            if (!descriptor.mName.empty())
                names.insert(descriptor.mName);
    }
    return NamesBeginningWith(names, typed);
}

std::string RemoteConsole::NamesBeginningWith(const std::set<std::string>& names, const std::string& typed)
{
    // They follow each other in byte order. No upper bound is made from the typed text: raising
    // its last byte wraps for 0xFF.
    std::vector<std::string> found;
    // Starts at the first name not below the typed text and stops at the first that does not begin
    // with it: "Cut" finds "Cutoff" and ends at "Delay". An empty text matches every name.
    for (auto it = names.lower_bound(typed); it != names.end() && it->compare(0, typed.size(), typed) == 0; ++it)
        found.push_back(*it);
    return stlutils::join("\n", found);
}

// Where SetParam would report an error, this gives an empty text, because a half-typed name is
// normal during completion.
std::string RemoteConsole::DescribeParamRange(uint32_t slot, const std::string& name)
{
    if (name.empty())
        return {};
    const std::optional<uint32_t> id = FindParam(slot, name);
    if (!id)
        return {};
    const ParameterDescriptor& descriptor = mController->GetParamDescriptors().GetDescriptor(*id);
    if (!descriptor.mDefaultValue.IsFloat())
        return {};
    const float normalized = ReadNormalized(*id);
    if (IsConsoleDiscrete(descriptor))
    {
        const std::size_t count = descriptor.GetItemCount();
        // The count is made signed before 1 is taken off, so an empty list gives -1 and not a huge
        // number. Five values show as "Range:0...4".
        return "Range:0..." + std::to_string(static_cast<int64_t>(count) - 1) +
               "\nCurrent:" + std::to_string(ShownIndex(normalized, count));
    }
    const auto [low, high] = PlainRange(descriptor);
    return "Range:" + FormatFloat(low) + "..." + FormatFloat(high) +
           "\nCurrent:" + FormatFloat(descriptor.mMapping.ToPlain(normalized));
}

// Loads only when the search leaves exactly one file. An empty reply means success.
std::string RemoteConsole::LoadPreset(uint32_t slot, const std::string& preset, const std::string& bank,
                                      const std::string& instrument)
{
    auto& browser = RequireConsoleBrowser(*mController);
    uint32_t instrumentId = 0;
    if (!instrument.empty())
    {
        // Id 0 stands for an unknown name, but the search below also gets 0 when no instrument was
        // named. Without this check a misspelled instrument would be treated as if none had been
        // given.
        instrumentId = VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByAnyName(instrument);
        if (instrumentId == 0)
            return "Error: unknown instrument " + instrument;
    }
    if (!bank.empty() && !browser.PackExists(bank))
        return "Error: unknown bank " + bank;
    // Must come before the search, where naming nothing would not clear the part. The main slot
    // has no such form and goes on to the search.
    if (slot != 0 && preset.empty() && bank.empty() && instrument.empty())
    {
        // An empty part load takes the part out of the current multi-part preset.
        browser.LoadPresetFromPath(slot, std::string(), kLoadFlags);
        return {};
    }
    std::vector<std::pair<std::string, int>> files;
    browser.FindPresetFiles(files, preset, bank, static_cast<int>(instrumentId));
    if (files.empty())
        return "Error: preset not found.";
    // Nothing is loaded on a guess. The listed paths show the user which bank or instrument to
    // add.
    if (files.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& [path, key] : files)
            paths.push_back(path);
        return "Error: ambiguous preset. Could be:\n" + stlutils::join("\n", paths);
    }
    // The second member is the instrument key of the one file found. The main slot may load such a
    // preset; a part may not.
    if (slot != 0 && files.front().second == kLibraryHostInstrumentKey)
        return "Error: can't load an Tonarium preset in a part.";
    return browser.LoadPresetFromPath(slot, files.front().first, kLoadFlags) ? std::string()
                                                                             : "Error: failed to load preset";
}

// Bank and instrument only narrow the list. A bank that does not exist is replaced by an empty
// one, and an unknown instrument becomes 0, so a half-typed argument is passed on as if it had not
// been given. The slot plays no part.
std::string RemoteConsole::CompletePresetNames(uint32_t, const std::string& preset, const std::string& bank,
                                               const std::string& instrument)
{
    auto& browser = RequireConsoleBrowser(*mController);
    const auto id = static_cast<int>(instrument.empty() ? 0 : VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByAnyName(instrument));
    std::vector<std::string> names;
    browser.CompletePresetNames(names, preset, !bank.empty() && browser.PackExists(bank) ? bank : std::string(), id);
    return stlutils::join("\n", names);
}

// Here the bank is the text being completed and the preset is the filter, which counts only if a
// preset of exactly that name exists.
std::string RemoteConsole::CompleteBankNames(uint32_t, const std::string& preset, const std::string& bank,
                                             const std::string& instrument)
{
    auto& browser = RequireConsoleBrowser(*mController);
    const auto id = static_cast<int>(instrument.empty() ? 0 : VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByAnyName(instrument));
    std::vector<std::string> names;
    browser.CompletePackNames(names, bank, !preset.empty() && browser.PresetNameExists(preset) ? preset : std::string(),
                              id);
    return stlutils::join("\n", names);
}

// The instrument is the unfinished text here, so it is passed on as typed and not looked up as an
// id. Preset and bank filter only when they exist.
std::string RemoteConsole::CompleteInstrumentNames(uint32_t, const std::string& preset, const std::string& bank,
                                                   const std::string& instrument)
{
    auto& browser = RequireConsoleBrowser(*mController);
    std::vector<std::string> names;
    browser.CompleteInstrumentNames(names, instrument,
                                    !preset.empty() && browser.PresetNameExists(preset) ? preset : std::string(),
                                    !bank.empty() && browser.PackExists(bank) ? bank : std::string());
    return stlutils::join("\n", names);
}
}
