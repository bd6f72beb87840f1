#pragma once

/** Thumbnails and fingerprints of the library's presets, made on a worker
    thread and kept for the browser. The browser owns one through a pointer. */
class VeskPresetGlyphCache
{
};
