#pragma once

namespace Velmora::VeziVarozedOra
{
// The simulation settings one cable manager shares with all its cables. The manager fills it
// from its element and keeps the finger at the pointer.
struct CablePhysics
{
    double gravity = 500.0;
    double springDamping = 2.0;
    double airDamping = 0.04;
    double springStrength = 15.0;
    double deltaTime = 0.01;
    double mass = 0.01;
    bool fingerActive = true;
    double fingerX = -40.0;
    double fingerY = -40.0;
    double fingerStrength = 50.0;
    double fingerSize = 20.0;
    double cableTension = 1.3;
    double reserved[3] = {0.0, 0.0, 0.0};
};
}
