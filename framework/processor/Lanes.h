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

/** Lanes 0 and 1 of low, then lanes 0 and 1 of high: two pairs in one register. */
inline FloatLanes joinPairs (FloatLanes low, FloatLanes high) noexcept
{
#if defined(__SSE2__)
    return _mm_movelh_ps (low, high);
#else
    return FloatLanes { low[0], low[1], high[0], high[1] };
#endif
}

/** Lanes 2 and 3 moved down to lanes 0 and 1; the others zero. */
inline FloatLanes upperPair (FloatLanes x) noexcept
{
#if defined(__SSE2__)
    return _mm_movehl_ps (_mm_setzero_ps(), x);
#else
    return FloatLanes { x[2], x[3] };
#endif
}

/** Lanes 0 and 1 of lower, lanes 2 and 3 of upper. */
inline FloatLanes mergePairs (FloatLanes lower, FloatLanes upper) noexcept
{
#if defined(__SSE2__)
    return _mm_shuffle_ps (lower, upper, _MM_SHUFFLE (3, 2, 1, 0));
#else
    return FloatLanes { lower[0], lower[1], upper[2], upper[3] };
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
