#include "ChorusUpsampler.h"

void ChorusUpsampler::prepare (int sampleRate)
{
    // -1/Q of the four pole pairs of an eighth-order Butterworth low-pass.
    constexpr double dampings[numSections] = { -0.39018065f, -1.1111405f, -1.6629392f, -1.9615705f };

    for (int s = 0; s < numSections; ++s)
    {
        auto& section = sections[(std::size_t) s];
        section = {};
        section.type = Velmaren::SmoothedFilterType::lowPass2;
        section.frequency = section.frequencyTarget = 562.5;
        section.damping = dampings[s];
        section.samplePeriod = 1.0f / (float) sampleRate;
        section.updateCoefficients();
    }

    // Silence through silent sections stays silence, so the frames waiting before the
    // first sample write zeros where the memory holds zeros already.
    for (auto& frame : waiting)
        frame = Velmaren::FloatLanes {};
}
