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
}

template <int numLanes>
void ChorusUpsampler::write (const float* inputs, float* const* frames) noexcept
{
    double b0[numSections], b1[numSections], b2[numSections], c1[numSections], c2[numSections];
    double state1[numSections][numLanes], state2[numSections][numLanes];

    for (int s = 0; s < numSections; ++s)
    {
        const auto& section = sections[(std::size_t) s];
        b0[s] = section.b0, b1[s] = section.b1, b2[s] = section.b2, c1[s] = section.c1, c2[s] = section.c2;

        for (int lane = 0; lane < numLanes; ++lane)
            state1[s][lane] = section.state1[lane], state2[s][lane] = section.state2[lane];
    }

    // Sections from first on, transposed direct form II; each hands a single-precision
    // sample to the next. The lanes run side by side so that their chains overlap.
    const auto filter = [&] (int first, double (&in)[numLanes]) {
        for (int s = first; s < numSections; ++s)
        {
            for (int lane = 0; lane < numLanes; ++lane)
            {
                const double y = b0[s] * in[lane] + state1[s][lane];
                state1[s][lane] = b1[s] * in[lane] + c1[s] * y + state2[s][lane];
                state2[s][lane] = b2[s] * in[lane] + c2[s] * y;
                in[lane] = (double) (float) y;
            }
        }
    };

    double in[numLanes];

    for (int lane = 0; lane < numLanes; ++lane)
        in[lane] = inputs[lane];

    filter (0, in);

    for (int lane = 0; lane < numLanes; ++lane)
        frames[lane][0] = (float) in[lane];

    for (int k = 1; k < factor; ++k)
    {
        // The zeros between the samples spare the first section its input terms.
        for (int lane = 0; lane < numLanes; ++lane)
        {
            const double y = state1[0][lane];
            state1[0][lane] = c1[0] * y + state2[0][lane];
            state2[0][lane] = c2[0] * y;
            in[lane] = (double) (float) y;
        }

        filter (1, in);

        for (int lane = 0; lane < numLanes; ++lane)
            frames[lane][k] = (float) in[lane];
    }

    for (int s = 0; s < numSections; ++s)
    {
        auto& section = sections[(std::size_t) s];

        for (int lane = 0; lane < numLanes; ++lane)
            section.state1[lane] = state1[s][lane], section.state2[lane] = state2[s][lane];
    }
}

template void ChorusUpsampler::write<1> (const float*, float* const*) noexcept;
template void ChorusUpsampler::write<2> (const float*, float* const*) noexcept;
