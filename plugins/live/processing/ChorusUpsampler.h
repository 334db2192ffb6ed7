#pragma once

#include <framework/processor/SmoothedFilter.h>

#include <array>
#include <cstddef>

/** Writes each input sample as 32 frames (the sample followed by 31 zeros) through an
    eighth-order Butterworth low-pass, so the chorus memory holds the signal at 32 times
    the sample rate and its voices can read it at fine positions without interpolating.
    The two lanes (channels) share the coefficients and keep their own filter memories;
    the memory holds the lanes' frames interleaved.

    The four sections work on four consecutive frames at once, so that none waits for
    the one before: a frame leaves the last section three frames after it entered the
    first, and the last three frames of a sample land while the next sample is written.
    The voices never read the newest sample's frames. */
class ChorusUpsampler
{
public:
    static constexpr int factor = 32;

    /** Designs the sections for the base rate: run at 32 times that rate, their corner
        of 562.5 Hz lands at 18 kHz. Clears both lanes' filter memories and the frames on
        their way through. */
    void prepare (int sampleRate);

    /** Writes a run of samples with the coefficients, the filter memories and the frames
        on their way in locals, and hands them back when it goes. */
    class Writer
    {
    public:
        explicit Writer (ChorusUpsampler& upsamplerToWrite) noexcept;
        ~Writer();

        Writer (const Writer&) = delete;
        Writer& operator= (const Writer&) = delete;

        /** Writes the last three frames of the sample before at previousFrames, then the
            first 29 frames of this one from frames on; both lanes interleaved. */
        void write (Velmaren::DoubleLanes input, float* frames, float* previousFrames) noexcept;

    private:
        using Section = Velmaren::SmoothedFilterLanes<double>;

        static Velmaren::FloatLanes step (Section& section, Velmaren::FloatLanes x) noexcept;
        Velmaren::FloatLanes ring() noexcept;

        ChorusUpsampler& upsampler;
        Section s1, s2, s3, s4;
        Velmaren::FloatLanes into2, into3, into4; // frames waiting for the second to the fourth section
    };

private:
    static constexpr int numSections = 4;

    std::array<Velmaren::SmoothedFilterDouble, numSections> sections;
    Velmaren::FloatLanes waiting[3] {};
};

//==============================================================================
inline ChorusUpsampler::Writer::Writer (ChorusUpsampler& upsamplerToWrite) noexcept
    : upsampler (upsamplerToWrite),
      s1 (upsampler.sections[0]),
      s2 (upsampler.sections[1]),
      s3 (upsampler.sections[2]),
      s4 (upsampler.sections[3]),
      into2 (upsampler.waiting[0]),
      into3 (upsampler.waiting[1]),
      into4 (upsampler.waiting[2])
{
}

inline ChorusUpsampler::Writer::~Writer()
{
    s1.saveState (upsampler.sections[0]);
    s2.saveState (upsampler.sections[1]);
    s3.saveState (upsampler.sections[2]);
    s4.saveState (upsampler.sections[3]);
    upsampler.waiting[0] = into2;
    upsampler.waiting[1] = into3;
    upsampler.waiting[2] = into4;
}

/** Each section hands a single-precision sample to the next. */
inline Velmaren::FloatLanes ChorusUpsampler::Writer::step (Section& section, Velmaren::FloatLanes x) noexcept
{
    return Velmaren::toFloatLanes (section.processSample (Velmaren::toDoubleLanes (x)));
}

/** Between the samples the first section rings on zeros, which spare it its input terms. */
inline Velmaren::FloatLanes ChorusUpsampler::Writer::ring() noexcept
{
    const auto y = s1.state1;
    s1.state1 = s1.c1 * y + s1.state2;
    s1.state2 = s1.c2 * y;
    return Velmaren::toFloatLanes (y);
}

inline void ChorusUpsampler::Writer::write (Velmaren::DoubleLanes input, float* frames, float* previousFrames) noexcept
{
    // Every statement reads a frame that the statement before has not yet replaced, and
    // every section still takes its frames in order.
    const auto advance = [this] (float* destination, Velmaren::FloatLanes entering) {
        Velmaren::storeTwoFloats (destination, step (s4, into4));
        into4 = step (s3, into3);
        into3 = step (s2, into2);
        into2 = entering;
    };

    advance (previousFrames, Velmaren::toFloatLanes (s1.processSample (input)));
    advance (previousFrames + 2, ring());
    advance (previousFrames + 4, ring());

    for (int k = 3; k < factor; ++k)
        advance (frames + 2 * (k - 3), ring());
}
