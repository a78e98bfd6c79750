#pragma once

namespace Velmora::VeziVarozedOra
{
// The level at x of a curved segment from (x1, y1) to (x2, y2). curve 0 is the straight line;
// negative curves bend towards y1's side, positive ones towards y2's; at +-1000 and beyond the
// segment is a step. Equal x ends give the mean.
float InterpolateBetweenPoints(float x1, float y1, float x2, float y2, float x, float curve);
}
