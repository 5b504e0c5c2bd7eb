#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "surface/raster_surface.h"

// A figure kept, as PNG at the surface's device pixels with its code in a text chunk.

// Writes the file; returns what went wrong, or nothing.
QString SaveFigure(const tavelune::RasterSurface& surface, const std::optional<std::string>& code, const QString& path);
// Asks for a file name, then saves; what went wrong, or nothing (also when the user cancels).
QString SaveFigureAs(QWidget* parent, const tavelune::RasterSurface& surface, const std::optional<std::string>& code);
// The figure to the clipboard as an image, or its code as text.
void CopyFigure(const tavelune::RasterSurface& surface, const std::optional<std::string>& code);
void CopyCode(const std::optional<std::string>& code);
