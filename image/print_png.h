#pragma once

#include <functional>
#include <string>

#include "figure/figure_code.h"
#include "image/print_size.h"
#include "runtime/worker_pool.h"
#include "surface/raster_surface.h"

namespace tavelune {

// A resolution in dots per inch as a PNG keeps it, in dots per metre.
int DotsPerMetre(double dots_per_inch);
// A figure's on a surface of `scale`: RasterSurface::kDotsPerInch times the scale, so that
// every scale prints at one size.
int SurfaceDotsPerMetre(double scale);

// Told the rows written so far and in all after each band; false stops the print, and nothing
// is left of it.
using PrintProgress = std::function<bool(int rows_done, int rows)>;
// What WritePrintPng answers where its progress stopped it.
inline constexpr char kPrintStopped[] = "stopped";

// A figure as a print: the whole `figure` at `scale` (up to RasterSurface::kMaxPrintScale),
// painted and written a band of rows at a time, so that its memory stays flat whatever its
// size; its code in a text chunk and `dots_per_metre` as its resolution. Written the one safe
// way to `path` ("-" for standard output). Empty, or why it could not be, in the system's words.
std::string WritePrintPng(const CodedFigure& figure, double scale, int dots_per_metre, const std::string& path,
                          const PrintProgress& progress = {}, WorkerPool& workers = ProcessWorkers(),
                          long band_pixels = kPrintBandPixels);

// A surface already painted, `code` in its text chunk where there is one, written the same
// safe way; empty, or why not.
std::string WriteSurfacePng(const RasterSurface& surface, const std::string& code, int dots_per_metre,
                            const std::string& path);

// The same PNG in memory: empty where it could not be made.
std::string SurfacePngBytes(const RasterSurface& surface, const std::string& code);

}  // namespace tavelune
