#include "vezivarozedora/src/sounddesign/TabLeveling.h"

#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
TabLeveling::TabLeveling(SoundDesigner* core) : mCore(core)
{
    mCore->AddObserver(this);
}

void TabLeveling::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}
}
