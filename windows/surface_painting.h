#pragma once

#include <windows.h>

#include "surface/raster_surface.h"

// The damaged part of a box of `width` × `height` device pixels: `surface` centred in it, one
// device pixel for each of its own, black around it; in a box too small for it, the whole
// surface drawn smaller to fit.
void PaintCentred(HDC dc, const RECT& damaged, int width, int height, const tavelune::RasterSurface& surface);
