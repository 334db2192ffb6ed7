#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

namespace kro::vsthost
{

// A playing 4/4 transport at a fixed tempo that moves on as audio is processed.
// Only the thread driving the plug-in changes it; plug-ins read it through audioMasterGetTime.
class Transport
{
public:
    static constexpr double tempo = 120.0;

    explicit Transport (double sampleRate);

    void setSampleRate (double sampleRate);
    void advance (int numFrames);

    const VstTimeInfo& timeInfo() const noexcept { return info; }

private:
    void updateMusicalPosition();

    VstTimeInfo info {};
};

} // namespace kro::vsthost
