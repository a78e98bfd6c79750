// sd-tool validate [--pack NAME] [--resources DIR] [--no-spell] FILE...
// Validates preset files against the preset guideline and the rules of their instrument as the
// sound design manager does (the sample files of instruments that play samples looked up in the
// samples folder, as the plug-in finds it) and prints every finding: its list (error or warning),
// kind, description and message, then the values the rules corrected (in memory only; files are
// not written). Exit code 0 when no file has a finding, 1 when one has, 2 for a usage error.
//
// sd-tool validate --pack NAME --presets DIR [--resources DIR]
// Runs the sound design window's validation of a pack headless: a browser controller over the
// presets folder's database (brought up to date first), the core's task thread, a message loop
// on this thread and the bottom bar's reset of a finished task; prints the status line and
// every finding. Same exit codes.
//
// sd-tool export yaml|csv|comments|spell|inapp --pack NAME --presets DIR --out DIR
// sd-tool edit affix --text T [--suffix] [--remove] | case | instrument --name NAME |
//              setparam --param P --value V [--new] | filter --param P --mode 0-5 --value X [--out DIR]
//              --pack NAME --presets DIR
// Runs one of the sound design window's bank exports or bulk edits headless, the same way, and
// prints the status line. Exit code 0 when the status is a success, 1 otherwise, 2 for a usage
// error.
#include "basictools/Resources.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetDatabaseSchema.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "wrapperlib/src/Preset/PresetSampleChecker.h"

#include <juce_events/juce_events.h>

#include <filesystem>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

int Usage()
{
    std::cerr << "usage: sd-tool validate [--pack NAME] [--resources DIR] [--no-spell] FILE...\n"
                 "       sd-tool validate --pack NAME --presets DIR [--resources DIR]\n"
                 "       sd-tool export yaml|csv|comments|spell|inapp --pack NAME --presets DIR --out DIR\n"
                 "       sd-tool edit affix --text T [--suffix] [--remove] --pack NAME --presets DIR\n"
                 "       sd-tool edit case|instrument --name NAME|setparam --param P --value V [--new]\n"
                 "                    |filter --param P --mode 0-5 --value X [--out DIR] --pack NAME --presets DIR\n"
                 "  --presets DIR    validate the pack as the sound design window does, over DIR's database\n"
                 "  --pack NAME      the pack being validated (default: each preset's own pack)\n"
                 "  --resources DIR  where dictionary/ and sounddesign/ are (default: the build's resources)\n"
                 "  --no-spell       skip the spell check of comments\n";
    return 2;
}

// Messages quote file contents: bytes outside printable ASCII as \xNN.
std::string Printable(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7F && c != '\\') || byte >= 0x80)
            out += c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// The values the instrument rules corrected: what the file holds against the checked record.
// A parameter the file lacks shows only when set to something else than 0: the checks add
// every missing parameter they read with 0.
void PrintCorrections(const std::string& path, const PresetData& validated)
{
    PresetData asRead;
    if (!PresetData::ReadPresetFile(path, asRead, PresetData::kNormalize))
        return;
    for (const auto& [name, value] : validated.mValues)
    {
        const std::optional<float> before = asRead.FindValue(name);
        const float old = before.value_or(0.0f);
        if (std::bit_cast<uint32_t>(old) != std::bit_cast<uint32_t>(value))
            std::cout << "  corrected " << Printable(name) << ": " << (before ? std::to_string(old) : "(none)")
                      << " -> " << std::to_string(value) << "\n";
    }
}

std::size_t Print(const char* list, const PresetValidator& validator)
{
    for (const auto& [kind, results] : validator.GetResults())
    {
        for (const ValidationResult& result : results)
            std::cout << "  " << list << " " << kind << " [" << ResultKinds::GetDisplayText(kind)
                      << "] " << Printable(result.message) << "\n";
    }
    return validator.Count();
}

// The preset manager of a tool: no plug-in, the presets folder given; the sample check needs
// none.
class ToolPresetManager : public Preset::IPresetManager
{
public:
    void CheckPresetSamples(PresetValidator& errors, const PresetData& record, int32_t index) override
    {
        mSamples.Check(errors, record, index);
    }
    bool GetStoredText(const std::string& key, std::string& value) override
    {
        const auto found = mTexts.find(key);
        if (found == mTexts.end())
            return false;
        value = found->second;
        return true;
    }
    void SetStoredText(const std::string& key, const std::string& value, bool) override { mTexts[key] = value; }

private:
    Velmora::WrapperLib::PresetSampleChecker mSamples;
    std::map<std::string, std::string> mTexts;
};

// A browser controller over the presets folder's database (brought up to date first), the core
// with the pack loaded, the task run on the core's task thread while this thread runs the
// message loop, and the bottom bar's reset of a finished task. after runs on the core before it
// goes. 2 when the folder is not one.
int RunHeadless(const std::string& pack, const std::string& presets, const std::string& exportFolder,
                const std::function<void(SoundDesigner&)>& task, const std::function<void(SoundDesigner&)>& after,
                const std::function<void(SoundDesigner&)>& before = {})
{
    namespace fs = std::filesystem;
    if (!fs::is_directory(presets))
    {
        std::cerr << "sd-tool: " << presets << " is not a folder\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    ToolPresetManager manager;
    manager.SetRelativeFolder(presets);
    if (!exportFolder.empty())
        manager.SetTextValue("SoundDesign_export_folder_path", exportFolder, false);
    const std::string database = (fs::path(presets) / std::string(PresetBrowser::PresetDatabaseSchema::kFileName)).string();
    const bool existed = fs::exists(database);
    auto browser = std::make_unique<PresetBrowser::PresetBrowserController>(database, std::vector<std::string>{"Solvane"},
                                                                            &manager);
    browser->SetDatabaseExistedBefore(existed);
    PresetBrowser::PresetBrowserController& controller = *browser;
    manager.SetBrowserController(std::move(browser));
    controller.InitFilterControllers(false);
    {
        SoundDesigner core(&manager, 6);
        core.LoadPack(pack);
        if (before)
            before(core);
        core.RunTask([&core, &task] { task(core); });
        // The bottom bar's timer: a finished task is seen on the message thread and reset.
        while (core.taskState.load() != Finished)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        core.NotifyStateChanged();
        core.taskState.store(Idle);
        after(core);
    }
    manager.SetBrowserController(nullptr);
    return 0;
}

int ValidatePackHeadless(const std::string& pack, const std::string& presets)
{
    std::size_t total = 0;
    const int code = RunHeadless(
        pack, presets, {}, [](SoundDesigner& core) { core.ValidatePack(); },
        [&](SoundDesigner& core) {
            const auto [status, kind] = core.GetStatus();
            std::cout << pack << ": " << status << "\n";
            std::lock_guard<std::mutex> lock(core.GetValidationLock());
            std::cout << core.GetErrors().Count() << " errors, " << core.GetWarnings().Count() << " warnings\n";
            total += Print("error", core.GetErrors());
            total += Print("warning", core.GetWarnings());
        });
    if (code != 0)
        return code;
    return total == 0 ? 0 : 1;
}

// export and edit: the arguments after the verb and its operation.
int ExportOrEdit(const std::string& verb, const std::string& operation, const std::vector<std::string>& args)
{
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg == "--suffix" || arg == "--remove" || arg == "--new")
            flags.insert(arg);
        else if (arg.starts_with("--") && i + 1 < args.size())
            values[arg] = args[++i];
        else
            return Usage();
    }
    const auto has = [&](const char* key) { return values.count(key) != 0; };
    if (!has("--pack") || !has("--presets"))
        return Usage();
    std::function<void(SoundDesigner&)> task;
    std::function<void(SoundDesigner&)> before;
    if (verb == "export")
    {
        if (!has("--out"))
            return Usage();
        const std::map<std::string, void (SoundDesigner::*)()> exports = {
            {"yaml", &SoundDesigner::ExportYaml},       {"csv", &SoundDesigner::ExportCsv},
            {"comments", &SoundDesigner::ExportComments}, {"spell", &SoundDesigner::ExportSpellIssues},
            {"inapp", &SoundDesigner::ExportInApp}};
        const auto found = exports.find(operation);
        if (found == exports.end())
            return Usage();
        task = [method = found->second](SoundDesigner& core) { (core.*method)(); };
    }
    else if (operation == "affix" && has("--text"))
    {
        const bool prefix = flags.count("--suffix") == 0;
        const bool add = flags.count("--remove") == 0;
        task = [prefix, add, text = values["--text"]](SoundDesigner& core) { core.SetAffix(prefix, add, text); };
    }
    else if (operation == "case")
        task = [](SoundDesigner& core) { core.FormatNameCase(); };
    else if (operation == "instrument" && has("--name"))
    {
        const std::string name = values["--name"];
        const auto id = static_cast<int>(Preset::InstrumentTable::GetInstrumentIdByName(name));
        task = [id, name](SoundDesigner& core) { core.SetInstrumentId(id, name); };
    }
    else if (operation == "setparam" && has("--param") && has("--value"))
    {
        const bool create = flags.count("--new") != 0;
        task = [param = values["--param"], value = values["--value"], create](SoundDesigner& core) {
            core.SetParameterOnAllPresets(param, value, create);
        };
    }
    else if (operation == "filter" && has("--param") && has("--mode") && has("--value"))
    {
        char* end = nullptr;
        const long mode = std::strtol(values["--mode"].c_str(), &end, 10);
        char* valueEnd = nullptr;
        const float value = std::strtof(values["--value"].c_str(), &valueEnd);
        if (*end != '\0' || *valueEnd != '\0' || values["--mode"].empty() || values["--value"].empty())
            return Usage();
        task = [param = values["--param"], mode = static_cast<int>(mode), value](SoundDesigner& core) {
            core.FilterPresetsByParameter(param, mode, value);
        };
        // As the Utilities tab does: the pack's instrument is checked first, on this thread.
        before = [](SoundDesigner& core) { core.CheckPackInstrument(); };
    }
    else
        return Usage();

    int32_t kind = Failure;
    const int code = RunHeadless(values["--pack"], values["--presets"], values.count("--out") ? values["--out"] : "",
                                 task, [&](SoundDesigner& core) {
                                     const auto [status, statusKind] = core.GetStatus();
                                     kind = statusKind;
                                     std::cout << values["--pack"] << ": " << status << "\n";
                                 },
                                 before);
    if (code != 0)
        return code;
    return kind == Success ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    if (argc >= 3 && (std::string(argv[1]) == "export" || std::string(argv[1]) == "edit"))
        return ExportOrEdit(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc < 2 || std::string(argv[1]) != "validate")
        return Usage();
    std::optional<std::string> pack;
    std::string resources = SOLVANE_SD_RESOURCES_DIR;
    bool spell = true;
    std::vector<std::string> files;
    std::optional<std::string> presets;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--presets" && i + 1 < argc)
            presets = argv[++i];
        else if (arg == "--pack" && i + 1 < argc)
            pack = argv[++i];
        else if (arg == "--resources" && i + 1 < argc)
            resources = argv[++i];
        else if (arg == "--no-spell")
            spell = false;
        else if (arg.starts_with("--"))
            return Usage();
        else
            files.push_back(arg);
    }
    if (presets && (!pack || !files.empty() || !spell))
        return Usage();
    if (!presets && files.empty())
        return Usage();

    if (!resources.empty())
        CSingleton<Velmora::Resources>::GetInstance()->AddNewResourcesPath(resources);
    if (presets)
        return ValidatePackHeadless(*pack, *presets);
    std::unique_ptr<SpellChecker> checker = spell ? SpellChecker::CreateFromResources() : nullptr;
    if (spell && !checker)
        std::cerr << "sd-tool: no spell-check dictionary below " << resources << ": comments not spell-checked\n";
    if (AcceptedNames::Instance().CountSoundDesigners() == 0)
        std::cerr << "sd-tool: no accepted names list below " << resources << "\n";

    Velmora::WrapperLib::PresetSampleChecker samples;
    PresetFileValidator validator(
        PresetBrowser::PresetTypes::InstrumentTypes(), PresetBrowser::PresetTypes::InstrumentCharacteristicTypes(),
        checker.get(), [&samples](PresetValidator& errors, const PresetData& record, int32_t index) {
            samples.Check(errors, record, index);
        });
    std::size_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        // Paths of findings are not printed: no presets folder is needed.
        PresetValidator errors("");
        PresetValidator warnings("");
        PresetData validated;
        const bool read = validator.Validate(files[i], pack, static_cast<int32_t>(i), errors, warnings, &validated);
        std::cout << files[i] << ": " << errors.Count() << " errors, " << warnings.Count() << " warnings\n";
        total += Print("error", errors);
        total += Print("warning", warnings);
        if (read)
            PrintCorrections(files[i], validated);
    }
    return total == 0 ? 0 : 1;
}
