#pragma once

namespace Velmaren
{

/** Whether the current GLX context's driver tells the age of its drawable's back buffer. */
bool driverTellsBackBufferAge();

/** The age of the current drawable's back buffer: 1 when it holds the frame presented
    last, 2 the one before, 0 when its content is unknown. */
int backBufferAge();

} // namespace Velmaren
