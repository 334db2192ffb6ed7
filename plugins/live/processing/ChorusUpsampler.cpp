#include "ChorusUpsampler.h"

using Velmaren::DoubleLanes;
using Velmaren::FloatLanes;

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

ChorusUpsampler::Writer::Writer (ChorusUpsampler& upsamplerToWrite) noexcept
    : upsampler (upsamplerToWrite),
      first (upsampler.sections[0]),
      second (upsampler.sections[1]),
      third (upsampler.sections[2]),
      fourth (upsampler.sections[3])
{
}

ChorusUpsampler::Writer::~Writer()
{
    first.saveState (upsampler.sections[0]);
    second.saveState (upsampler.sections[1]);
    third.saveState (upsampler.sections[2]);
    fourth.saveState (upsampler.sections[3]);
}

void ChorusUpsampler::Writer::write (DoubleLanes input, float* frames) noexcept
{
    using Velmaren::storeTwoFloats;

    // Working copies: the frames written below could alias the members, which would keep
    // the filter memories out of registers.
    auto s1 = first, s2 = second, s3 = third, s4 = fourth;

    // Each section hands a single-precision sample to the next.
    const auto step = [] (Velmaren::SmoothedFilterLanes<double>& section, FloatLanes x) {
        return Velmaren::toFloatLanes (section.processSample (Velmaren::toDoubleLanes (x)));
    };

    // Between the samples the first section rings on zeros, which spare it its input terms.
    const auto ring = [&s1] {
        const auto y = s1.state1;
        s1.state1 = s1.c1 * y + s1.state2;
        s1.state2 = s1.c2 * y;
        return Velmaren::toFloatLanes (y);
    };

    // Frame k leaves the first section in step k and the last in step k + 3, so each step
    // runs the four sections on four frames that need not wait for one another. Every
    // section still takes its frames in order.
    auto into2 = Velmaren::toFloatLanes (s1.processSample (input));
    auto into3 = step (s2, into2);
    into2 = ring();
    auto into4 = step (s3, into3);
    into3 = step (s2, into2);
    into2 = ring();

    for (int k = 3; k < factor; ++k)
    {
        storeTwoFloats (frames + 2 * (k - 3), step (s4, into4));
        into4 = step (s3, into3);
        into3 = step (s2, into2);
        into2 = ring();
    }

    storeTwoFloats (frames + 2 * (factor - 3), step (s4, into4));
    into4 = step (s3, into3);
    into3 = step (s2, into2);
    storeTwoFloats (frames + 2 * (factor - 2), step (s4, into4));
    into4 = step (s3, into3);
    storeTwoFloats (frames + 2 * (factor - 1), step (s4, into4));

    first = s1;
    second = s2;
    third = s3;
    fourth = s4;
}
