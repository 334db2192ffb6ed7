/*
 * Runs the chorus over mono or stereo blocks. process reads the parameters once into targets, then
 * handles each sample in turn: the upsampler writes 32 frames into the interleaved memory, the
 * voices advance and read it, and wet and dry are mixed back in place. Gains, detune and delay
 * glide towards the targets, and their state is kept in members between blocks. prepare must run
 * first; it sets the glide from the rate and resets the upsampler, voices, memory and counter.
 */
#include "Chorus.h"

#include <framework/parameters/AudioParameter.h>
#include <framework/processor/ControlGlide.h>

#include <cmath>

using Velmaren::controlGlide;

namespace
{
    const juce::String detuneID (Chorus::ParameterIDs::detune);
    const juce::String delayID (Chorus::ParameterIDs::delay);
    const juce::String mixID (Chorus::ParameterIDs::mix);

    // The memory's length in input samples. The position masks below rely on it being a power of
    // two.
    constexpr int inputSamplesInMemory = ChorusVoices::memoryFrames / ChorusUpsampler::factor;

} // namespace

Chorus::Chorus (juce::AudioProcessorValueTreeState& parameters)
    : detune (parameters.getRawParameterValue (detuneID)),
      delay (parameters.getRawParameterValue (delayID)),
      mix (parameters.getRawParameterValue (mixID))
{
}

void Chorus::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using Velmaren::AudioParameterFloat;
    using Velmaren::UnitTextConverter;
    using Range = juce::NormalisableRange<float>;

    layout.add (std::make_unique<AudioParameterFloat> (detuneID, "Chorus Detune", "cents", Range (0.1f, 50.0f, 0.001f, 0.3f), 2.0f,
                                                       std::make_unique<UnitTextConverter> ("cents", 1)),
                std::make_unique<AudioParameterFloat> (delayID, "Chorus Delay", "ms", Range (10.0f, 150.0f, 0.0f, 1.0f), 40.0f,
                                                       std::make_unique<UnitTextConverter> ("ms", 1)),
                std::make_unique<AudioParameterFloat> (mixID, "Chorus Mix", "%", Range (0.0f, 100.0f, 0.1f, 0.3f), 0.0f,
                                                       std::make_unique<UnitTextConverter> ("%", 1)));
}

void Chorus::prepare (double sampleRate, int)
{
    sampleRateInt = (int) sampleRate;
    upsampler.prepare (sampleRateInt);
    voices.reset();

    // A restart must not replay what was played before it.
    memory.clear();

    sampleCounter = 0;
    // A one-pole step with a 0.25 s time constant: at 48 kHz, a = exp(−1 / 12000) ≈ 0.99992.
    const float a = std::exp (-1.0f / (0.25f * (float) sampleRateInt));
    glideOld = a;
    glideNew = 1.0f - a;
    delayGlide = 0.1f;
    detuneGlide = 0.0f;
    wetGain = dryGain = 0.0f; // fade in from silence
}

void Chorus::process (juce::AudioBuffer<float>& buffer)
{
    const int numChannels = buffer.getNumChannels();

    // Any other channel count leaves the buffer untouched.
    if (numChannels != 1 && numChannels != 2)
        return;

    // Mix 0 to 100 % maps to 0 to π/2. Taking wet = sin and dry = cos keeps wet² + dry² = 1, so 50
    // % gives both about 0.707. Bypass targets dry alone and still glides there.
    const float theta = mix->load (std::memory_order_relaxed) * 0.01f * 1.5707964f; // equal power
    // For example, 40 ms at 48 kHz is 1920 samples, a delay share of 1920 / 16384 ≈ 0.117.
    const Targets targets { bypassed ? 0.0f : std::sin (theta),
                            bypassed ? 1.0f : std::cos (theta),
                            std::pow (1.0005778f, detune->load (std::memory_order_relaxed)) - 1.0f, // 1.0005778 is one cent
                            (float) sampleRateInt * 0.001f * delay->load (std::memory_order_relaxed) * (1.0f / (float) inputSamplesInMemory) };

    if (numChannels == 1)
        run<1> (buffer.getArrayOfWritePointers(), buffer.getNumSamples(), targets);
    else
        run<2> (buffer.getArrayOfWritePointers(), buffer.getNumSamples(), targets);

    // Counts floats: each sample adds 32 frames of two lanes, and the memory caps the count at its
    // size.
    memory.noteWritten ((std::size_t) buffer.getNumSamples() * ChorusUpsampler::factor * numLanes);
}

template <int numChannels>
void Chorus::run (float* const* channels, int numSamples, Targets targets) noexcept
{
    constexpr int positionMask = inputSamplesInMemory - 1;
    constexpr float memoryFramesAsFloat = (float) ChorusVoices::memoryFrames;

    float* const frames = memory.data();
    ChorusUpsampler::Writer writer (upsampler);
    auto localVoices = voices;
    int counter = sampleCounter;
    float wet = wetGain, dry = dryGain, delayShare = delayGlide, detuneAmount = detuneGlide;
    const float keep = glideOld, take = glideNew;

    for (int i = 0; i < numSamples; ++i)
    {
        if ((counter & 3) == 0)
        {
            wet = controlGlide (wet, targets.wet);
            dry = controlGlide (dry, targets.dry);
        }

        const int position = (counter & positionMask) * ChorusUpsampler::factor;
        // In mono the one channel feeds both lanes; only lane 0 is heard.
        const auto inputs = Velmaren::makeLanes (channels[0][i], channels[numChannels - 1][i]);

        // The previous sample's last three frames are frames position − 3 to position − 1. They
        // wrap to the memory's end when position is 0.
        const int previousTail = (position - 3) & (ChorusVoices::memoryFrames - 1);
        writer.write (Velmaren::toDoubleLanes (inputs), frames + numLanes * position, frames + numLanes * previousTail);

        detuneAmount = detuneAmount * keep + targets.detune * take + 1e-20f;
        delayShare = keep * delayShare + take * targets.delay + 1e-20f;

        // The share is rounded to whole frames: 0.117 of the 524288 frames is about 61440, which
        // is 1920 input samples.
        localVoices.advance (detuneAmount, (int) (delayShare * memoryFramesAsFloat + 0.5f));

        const auto outputs = localVoices.read (frames, position) * Velmaren::bothLanes (wet) + inputs * Velmaren::bothLanes (dry);

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = outputs[c];

        // 65536 is a multiple of both 16384 and 4, so the wrap keeps the memory position and the
        // once-every-four-samples gain step in line.
        counter = (counter + 1) & 65535;
    }

    voices = localVoices;
    sampleCounter = counter;
    wetGain = wet;
    dryGain = dry;
    delayGlide = delayShare;
    detuneGlide = detuneAmount;
}
