/*
 * Keeps one process-wide hook table, built on first use; Install overwrites it whole, also for
 * references already handed out.
 */
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
BuilderHooks& InstalledBuilderHooks()
{
    static BuilderHooks hooks;
    return hooks;
}
}

const BuilderHooks& BuilderHooks::Get()
{
    return InstalledBuilderHooks();
}

void BuilderHooks::Install(const BuilderHooks& hooks)
{
    InstalledBuilderHooks() = hooks;
}
}
