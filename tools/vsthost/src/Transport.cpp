/*
 * Keeps a VstTimeInfo marked as playing in 4/4 at a fixed tempo, and recomputes the quarter-note
 * position and bar start whenever the sample rate changes or frames are processed.
 */
#include "kro/vsthost/Transport.h"

#include <cmath>

namespace kro::vsthost
{

Transport::Transport (double sampleRate)
{
    info.tempo = tempo;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    // setSampleRate also computes the starting musical position.
    setSampleRate (sampleRate);
}

void Transport::setSampleRate (double sampleRate)
{
    info.sampleRate = sampleRate;
    updateMusicalPosition();
}

void Transport::advance (int numFrames)
{
    info.samplePos += numFrames;
    updateMusicalPosition();
}

void Transport::updateMusicalPosition()
{
    constexpr double quartersPerBar = 4.0;

    // Example: at 48000 Hz and a tempo of 120, samplePos 96000 gives 96000 / 48000 * 120 / 60 = 4
    // quarters; a zero sample rate makes the result non-finite.
    info.ppqPos = info.samplePos / info.sampleRate * tempo / 60.0;
    // This rounds down to a multiple of four quarters, so a ppqPos of 5.5 gives a barStartPos of
    // 4.
    info.barStartPos = std::floor (info.ppqPos / quartersPerBar) * quartersPerBar;
}

} // namespace kro::vsthost
