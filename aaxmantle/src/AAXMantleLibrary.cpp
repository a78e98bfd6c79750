// The shared library the AAX host loads. Its registration entry points join the core's classes
// here; the classes themselves live in the core so that the tests link them directly.
#include "aaxmantle/src/vst3/CFakeHostVST3.h"

#include <typeinfo>

namespace
{
[[maybe_unused]] const auto* const kKeepFakeHost = &typeid(CFakeHostVST3);
}
