#pragma once

#include <string>

namespace artgen
{
/** Draws every skin image and button picture into `folder`. Returns false when one could not be written. */
bool drawSkin (const std::string& folder);
} // namespace artgen
