#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "figure/figure_code.h"
#include "surface/raster_surface.h"

using tavelune::kFigureCodeKey;

// The surface's device pixels as an image, shared, not copied: valid while the surface is.
QImage ImageOf(const tavelune::RasterSurface& surface);

// A copy of the surface's device pixels, carrying the figure's code where it has one, and a
// resolution of 96 dpi times the surface's scale, so that every scale prints at one size.
QImage FigureImage(const tavelune::RasterSurface& surface, const std::optional<std::string>& code);

// The figure whose code a PNG that tavelune wrote carries; nothing, and why in a sentence,
// for a file that cannot be read or that carries no code.
std::optional<tavelune::CodedFigure> FigureOfPng(const QString& path, QString* why);
