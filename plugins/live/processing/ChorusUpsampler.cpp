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
    // Working copies: the frames written below could alias the members, which would keep
    // the filter memories out of registers.
    auto s1 = first, s2 = second, s3 = third, s4 = fourth;

    // Each section hands a single-precision sample to the next.
    const auto lastThree = [&s2, &s3, &s4] (FloatLanes x) {
        x = Velmaren::toFloatLanes (s2.processSample (Velmaren::toDoubleLanes (x)));
        x = Velmaren::toFloatLanes (s3.processSample (Velmaren::toDoubleLanes (x)));
        return Velmaren::toFloatLanes (s4.processSample (Velmaren::toDoubleLanes (x)));
    };

    auto frame = lastThree (Velmaren::toFloatLanes (s1.processSample (input)));
    Velmaren::storeTwoFloats (frames, frame);

    for (int k = 1; k < factor; ++k)
    {
        // The zeros between the samples spare the first section its input terms.
        const auto y = s1.state1;
        s1.state1 = s1.c1 * y + s1.state2;
        s1.state2 = s1.c2 * y;

        frame = lastThree (Velmaren::toFloatLanes (y));
        Velmaren::storeTwoFloats (frames + 2 * k, frame);
    }

    first = s1;
    second = s2;
    third = s3;
    fourth = s4;
}
