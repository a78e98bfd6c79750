/*
 * Simulates a cable as a chain of masses and springs and decides when its picture has to follow.
 * Simulate turns elapsed time into fixed steps, in which Integrate changes velocities and the
 * positions follow; RepaintIfMoved then hands the points to the style. The physics values are read
 * through a shared pointer on each call, so a change by their owner acts on the next step, and
 * they must outlive the cable.
 */
#include "vezivarozedora/src/widgets/Cable.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
// Adding and removing a tiny amount flushes values far below it to zero, so a cable at rest
// never crawls through denormals.
double Flush(double value)
{
    return (value + 1e-50) - 1e-50;
}
}

Cable::Cable(const std::string& name, double x1, double y1, double x2, double y2, const CablePhysics* physics)
    : mStyle(name), mPhysics(physics)
{
    Reset(x1, y1, x2, y2);
}

void Cable::Reset(double x1, double y1, double x2, double y2)
{
    mPoints.clear();
    mPoints.resize(mPointCount);
    const double mass = mPhysics->mass;
    const double last = static_cast<double>(mPointCount - 1);
    for (std::size_t i = 0; i < mPointCount; ++i)
    {
        CablePoint& p = mPoints[i];
        const double f = static_cast<double>(i) / last;
        p.mX = x1 + (x2 - x1) * f;
        p.mY = y1 + (y2 - y1) * f;
        p.mMass = mass;
        p.mInverseMass = mass <= 1e-25 ? 0.0 : 1.0 / mass;
        // The links point into mPoints, so the vector must not be resized or replaced without
        // linking again.
        p.mPrevious = i > 0 ? &mPoints[i - 1] : nullptr;
        p.mNext = i + 1 < mPointCount ? &mPoints[i + 1] : nullptr;
    }
    // Integrate skips the two ends, so their velocity stays zero and they move only when set from
    // outside.
    mPoints.front().mMovable = false;
    mPoints.back().mMovable = false;
    mLength = std::hypot(x2 - x1, y2 - y1);
}

int Cable::Simulate(int64_t nowMs)
{
    const int64_t elapsed = nowMs - mLastStepTime;
    // 25 ms give 2 steps and the remaining 5 ms are dropped; 3 ms still give 1 step. After a long
    // pause the cap of 100 bounds the work of one call.
    const int64_t steps = std::max<int64_t>(1, std::min<int64_t>(100, static_cast<int64_t>(static_cast<double>(elapsed) * 0.1)));
    mLastStepTime = nowMs;
    if (!mPhysics->fingerActive && !mPointerDown)
        UpdateFade(nowMs);
    const double dt = mPhysics->deltaTime;
    for (int64_t s = 0; s < steps; ++s)
    {
        // Velocities advance twice for each move of the positions; the second pass sees the same
        // positions but the new velocities, so the air drag differs.
        Integrate();
        Integrate();
        for (CablePoint& p : mPoints)
        {
            p.mX = Flush(p.mX + dt * p.mVelocityX);
            p.mY = Flush(p.mY + dt * p.mVelocityY);
        }
    }
    return static_cast<int>(steps);
}

// Adds up the forces on each movable point and updates its velocity. The springs have no rest
// length: on an evenly spaced straight line the pulls of both neighbours cancel, and gravity makes
// the cable sag.
void Cable::Integrate()
{
    const CablePhysics& physics = *mPhysics;
    const double k = physics.springStrength;
    const double air = physics.airDamping;
    const double dt = physics.deltaTime;
    for (CablePoint& p : mPoints)
    {
        if (!p.mMovable)
            continue;
        double fx = 0.0;
        double fy = 0.0;
        for (const CablePoint* n : {p.mPrevious, p.mNext})
            if (n != nullptr)
            {
                fx += (n->mX - p.mX) * k;
                fy += (n->mY - p.mY) * k;
            }
        fx -= air * p.mVelocityX;
        fy = physics.gravity * p.mMass + fy - air * p.mVelocityY;
        if (physics.fingerActive && p.mPrevious != nullptr && p.mNext != nullptr)
        {
            const double dx = p.mX - physics.fingerX;
            const double dy = p.mY - physics.fingerY;
            const double r2 = dx * dx + dy * dy;
            const double radius = std::sqrt(std::abs(p.mPrevious->mY - p.mNext->mY) + std::abs(p.mPrevious->mX - p.mNext->mX)) *
                                  physics.fingerSize;
            // The push falls linearly from fingerStrength at the pointer to zero at the radius: at
            // half the radius it is half as strong. The lower bound avoids dividing by a zero
            // distance.
            if (r2 < radius * radius && r2 > 1e-25)
            {
                const double r = std::sqrt(r2);
                const double push = physics.fingerStrength * (1.0 - r / radius) / r;
                fx += dx * push;
                fy += dy * push;
            }
        }
        p.mVelocityX = Flush(p.mVelocityX + p.mInverseMass * fx * dt);
        p.mVelocityY = Flush(p.mVelocityY + p.mInverseMass * fy * dt);
    }
}

void Cable::UpdateFade(int64_t nowMs)
{
    const double fx = mPhysics->fingerX;
    const double fy = mPhysics->fingerY;
    double nearest = 2147483648.0;
    for (const CablePoint& p : mPoints)
        nearest = std::min(nearest, std::hypot(p.mX - fx, p.mY - fy));
    const auto squared = [&](const CablePoint& p) { return (p.mX - fx) * (p.mX - fx) + (p.mY - fy) * (p.mY - fy); };
    // Near an end the pointer is on a jack, not on the cable.
    const bool near = nearest < mPhysics->fingerStrength && !mPoints.empty() && squared(mPoints.front()) > 400.0 &&
                      squared(mPoints.back()) > 400.0;
    const float alpha = mStyle.getAlpha();
    if (near)
    {
        // The pointer has to stay near for over 300 ms before the cable dims, by 0.1 per call down
        // to 0.2, so merely crossing it changes nothing.
        if (nowMs - mLastFarTime > 300)
            mStyle.setAlpha(std::max(alpha - 0.1f, 0.2f));
    }
    else
    {
        mLastFarTime = nowMs;
        mStyle.setAlpha(std::min(alpha + 0.1f, 0.8f));
    }
}

bool Cable::RepaintIfMoved()
{
    const auto& drawn = mStyle.GetDrawnPositions();
    int sum = 0;
    for (std::size_t i = 0; i < mPoints.size() && i < drawn.size(); ++i)
    {
        const int a = static_cast<int>(mPoints[i].mY + 0.5) - drawn[i].y;
        const int b = static_cast<int>(mPoints[i].mX + 0.5) - drawn[i].x;
        // The root is truncated, so an offset of 1 to 3 pixels counts 1 and 4 pixels count 2.
        // Eleven points that are one pixel off reach 11 and trigger the redraw.
        sum += static_cast<int>(std::sqrt(static_cast<double>(std::abs(a) + std::abs(b))));
        if (sum > 10)
        {
            mStyle.UpdatePath(mPoints);
            return true;
        }
    }
    return false;
}
}
