#pragma once

#include <framework/processor/ControlGlide.h>

// The channel strip's blocks call the glide unqualified.
using Velmaren::controlGlide;
