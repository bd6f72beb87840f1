#pragma once

/** The program's version as the top bar shows it (after a "v"). */
inline constexpr const char* veskProgramVersion = "2026.11.263";
