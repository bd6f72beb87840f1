#pragma once

#include "Canvas.h"

#include <string>

namespace artgen
{
/** Writes the canvas as an 8-bit RGBA PNG. Returns false on any write error. */
bool writePng (const Canvas& canvas, const std::string& path);
} // namespace artgen
