// sd-tool validate [--pack NAME] [--resources DIR] [--no-spell] FILE...
// Validates preset files against the preset guideline and the rules of their instrument as the
// sound design manager does and prints every finding: its list (error or warning), kind,
// description and message, then the values the rules corrected (in memory only; files are not
// written). Exit code 0 when no file has a finding, 1 when one has, 2 for a usage error.
#include "basictools/Resources.h"
#include "vezivarozedora/src/PresetBrowser/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"

#include <bit>
#include <cstdint>
#include <cstdio>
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
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) != "validate")
        return Usage();
    std::optional<std::string> pack;
    std::string resources = SOLVANE_SD_RESOURCES_DIR;
    bool spell = true;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if ((arg == "--pack" || arg == "--resources") && i + 1 < argc)
            (arg == "--pack" ? pack : resources) = argv[++i];
        else if (arg == "--no-spell")
            spell = false;
        else if (arg.starts_with("--"))
            return Usage();
        else
            files.push_back(arg);
    }
    if (files.empty())
        return Usage();

    if (!resources.empty())
        CSingleton<Velmora::Resources>::GetInstance()->AddNewResourcesPath(resources);
    std::unique_ptr<SpellChecker> checker = spell ? SpellChecker::CreateFromResources() : nullptr;
    if (spell && !checker)
        std::cerr << "sd-tool: no spell-check dictionary below " << resources << ": comments not spell-checked\n";
    if (AcceptedNames::Instance().CountSoundDesigners() == 0)
        std::cerr << "sd-tool: no accepted names list below " << resources << "\n";

    PresetFileValidator validator(PresetBrowser::PresetTypes::InstrumentTypes(),
                                  PresetBrowser::PresetTypes::InstrumentCharacteristicTypes(), checker.get());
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
