#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "surface/raster_surface.h"

// The clipboard as every Windows program shares it; false where another program holds it.
bool CopyText(HWND owner, const std::wstring& text);
std::optional<std::wstring> PastedText(HWND owner);
// The surface's pixels as a device-independent bitmap, and as a PNG carrying `code`.
bool CopyFigure(HWND owner, const tavelune::RasterSurface& surface, const std::string& code);
