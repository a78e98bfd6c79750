#include "common/TempDir.h"

#include <cstdlib>

// Every suite, and every tool its tests run, keeps what the instrument writes in a data folder of
// the test process's own: never the real home's, and never another test's.
namespace
{
struct SuiteDataHome
{
    SuiteDataHome() { ::setenv("XDG_DATA_HOME", mDir.Path().c_str(), 1); }
    SolvaneTest::TempDir mDir;
};

const SuiteDataHome gSuiteDataHome;
}
