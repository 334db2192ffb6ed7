#pragma once

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace Velmaren
{

/** Two channels' samples side by side in one register (SSE2 on x86-64): the arithmetic
    operators act on each lane alone, with exactly the operation and rounding a lone
    double would get, so a stereo pair costs what one channel does. */
using DoubleLanes = double __attribute__ ((vector_size (16)));

/** The single-precision register; the two-channel code uses its first two lanes and
    keeps the others at zero. */
using FloatLanes = float __attribute__ ((vector_size (16)));

template <typename Sample>
struct LanesOf;

template <>
struct LanesOf<double>
{
    using type = DoubleLanes;
};

template <>
struct LanesOf<float>
{
    using type = FloatLanes;
};

/** The register for two channels of a precision. */
template <typename Sample>
using Lanes = typename LanesOf<Sample>::type;

/** Both lanes set to one value; a float register's spare lanes stay zero. */
template <typename Sample>
inline Lanes<Sample> bothLanes (Sample value) noexcept
{
    return Lanes<Sample> { value, value };
}

/** Lane 0 and lane 1; a float register's spare lanes stay zero. */
template <typename Sample>
inline Lanes<Sample> makeLanes (Sample lane0, Sample lane1) noexcept
{
    return Lanes<Sample> { lane0, lane1 };
}

/** Each of the first two lanes rounded to single precision. */
inline FloatLanes toFloatLanes (DoubleLanes x) noexcept
{
#if defined(__SSE2__)
    return _mm_cvtpd_ps (x);
#else
    return FloatLanes { (float) x[0], (float) x[1] };
#endif
}

/** The first two lanes widened to double precision. */
inline DoubleLanes toDoubleLanes (FloatLanes x) noexcept
{
#if defined(__SSE2__)
    return _mm_cvtps_pd (x);
#else
    return DoubleLanes { (double) x[0], (double) x[1] };
#endif
}

/** Two consecutive floats into the first two lanes; the others zero. */
inline FloatLanes loadTwoFloats (const float* source) noexcept
{
#if defined(__SSE2__)
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (source)));
#else
    return FloatLanes { source[0], source[1] };
#endif
}

/** The first two lanes into two consecutive floats. */
inline void storeTwoFloats (float* destination, FloatLanes x) noexcept
{
#if defined(__SSE2__)
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (destination), _mm_castps_si128 (x));
#else
    destination[0] = x[0];
    destination[1] = x[1];
#endif
}

} // namespace Velmaren
