#pragma once

#include "MasteringEqParameters.h"

/** The response KRO-ME offers its host, in dB at a frequency, from the current
    parameter values: each band's shelves with their exact digital response at the
    sample rate, and the analogue responses of the two filters. The trim and the
    smoothing do not enter it. It is worked out apart from the audio path and places
    each band's shelves at the band's nominal centre, not at its upper edge as the
    audio does, so band steps show half a band lower than they sound. Any thread. */
float masteringEqResponse (const MasteringEqParameters::Values& values, double sampleRate, float frequency);
