#pragma once

#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace SolvaneTest
{
// The process's numbers read with a decimal comma for the scope, where such a locale can be
// had (made from the system's locale sources when none is installed).
class CommaLocale
{
public:
    CommaLocale()
    {
        mOld = std::setlocale(LC_NUMERIC, nullptr);
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        {
            const std::string command = "localedef -i de_DE -f UTF-8 '" + (mFolder / "de_DE.UTF-8").string() +
                                        "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return;
            mPath.emplace("LOCPATH", mFolder.Path().string());
            if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
                return;
        }
        mActive = *std::localeconv()->decimal_point == ',';
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, mOld.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return mActive; }

private:
    std::string mOld;
    TempDir mFolder;
    std::optional<ScopedEnv> mPath;
    bool mActive = false;
};
}
