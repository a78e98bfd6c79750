#pragma once

// What the store's tests share: text files, the rows Debian's sqlite3 shell reads back, and a
// store controller on a fresh database.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/SoundStore/IPackInfoView.h"
#include "vezivarozedora/src/SoundStore/ISoundStoreView.h"
#include "vezivarozedora/src/SoundStore/SoundStoreController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
inline void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// What Debian's sqlite3 shell prints for the statement on the file, one line per row. The
// statement reaches the shell through the scratch file, never through the command line.
inline std::vector<std::string> ShellRows(const std::string& db, const std::string& sql,
                                          const std::filesystem::path& scratch)
{
#ifdef SOLVANE_SQLITE3_SHELL
    WriteText(scratch, sql + ";\n");
    const std::string command = std::string("'") + SOLVANE_SQLITE3_SHELL + "' -batch -separator '|' '" + db + "' < '" +
                                scratch.string() + "'";
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::string line;
        for (int c = fgetc(pipe); c != EOF; c = fgetc(pipe))
        {
            if (c == '\n')
                lines.push_back(std::exchange(line, {}));
            else
                line += static_cast<char>(c);
        }
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return lines;
#else
    (void)db;
    (void)sql;
    (void)scratch;
    return {"no sqlite3 shell"};
#endif
}

// A store of that kind for the "Solvane" instrument on <root>/Presets/db.db3, with its data
// folder <root>/data and resources <root>/resources, the filter lists made and the views set.
template <typename Store>
std::unique_ptr<Store> OpenStore(const std::filesystem::path& root,
                                 Velmora::VeziVarozedOra::Preset::IPresetManager& manager,
                                 Velmora::VeziVarozedOra::SoundStore::ISoundStoreView& view,
                                 Velmora::VeziVarozedOra::SoundStore::IPackInfoView& packView)
{
    std::filesystem::create_directories(root / "Presets" / "Solvane V3");
    auto store = std::make_unique<Store>((root / "Presets" / "db.db3").string(), std::vector<std::string>{"Solvane"},
                                         &manager, (root / "data").string());
    store->SetResourcesFolder((root / "resources").string());
    store->InitFilterControllers(false);
    store->SetStoreComponent(&view);
    store->SetPackView(&packView);
    return store;
}
}
