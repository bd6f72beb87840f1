#pragma once

#include <string>

namespace artgen
{
/** Writes the SVG icons into `folder`. Returns false when one could not be written. */
bool drawIcons (const std::string& folder);
} // namespace artgen
