// How the light effects' strength moves with their running time T: a slow pulse, a blink that
// follows the pulse, and a flicker of value noise.
#pragma once

// (sin (0.2 T) + 1) x 0.5: between 0 and 1, one cycle every 10 pi of running time.
float LightPulse(float t);
// 1 while the pulse is above one half, else 0.
float LightBlink(float t);
// (ValueNoise1D (2 octaves, 10 T, wavelength 75, persistence 0.5) + 1) x 0.5. The two octaves
// add up to at most 1.5 either way, so the flicker is not held within 0 to 1: it lies between
// -0.25 and 1.25.
float LightFlicker(float t);
