/*
 * Writes the editor's icons as SVG text files. Each drawing is a string of shapes that svg wraps
 * in the header and root element; the closed padlock is then also padded to a set length.
 * drawIcons builds the whole table of names and texts first, then writes the entries in order and
 * stops at the first failure.
 */
#include "Icons.h"

#include <cstdio>
#include <string>

namespace artgen
{
namespace
{
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The body must consist of complete lines ending in a line break, as the closing tag follows it
// directly.
std::string svg (const char* viewBox, const std::string& body)
{
    return std::string (header) + "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox + "\">\n" + body + "</svg>\n";
}

/** Pads an icon with a trailing comment to an exact byte size, so the
    padlock keeps the size its loader was written against. */
std::string padTo (std::string text, size_t size)
{
    const std::string open = "<!--", close = "-->\n";
    // The comment marks alone take 8 bytes, so a text with less room than that is returned
    // unchanged, whatever its size.
    if (text.size() + open.size() + close.size() > size)
        return text;
    // A text of 900 bytes padded to 935 gets 27 spaces: 900 + 4 + 27 + 4. The right side is worked
    // out before the append, so text.size() is still the old length. XML allows a comment after
    // the root element.
    text += open + std::string (size - text.size() - open.size() - close.size(), ' ') + close;
    return text;
}

bool write (const std::string& path, const std::string& text)
{
    // Binary mode stops line breaks from being translated, which would change the padded size.
    FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite (text.data(), 1, text.size(), f) == text.size();
    // The close comes first in the condition so that it runs even after a short write; it also
    // flushes, so its failure means the data may not have reached the file.
    return std::fclose (f) == 0 && ok;
}

const std::string lockBody =
    "  <rect x=\"5\" y=\"11\" width=\"14\" height=\"10\" rx=\"2\" fill=\"#F7F7F7\"/>\n";

// Both shackles rise from the body's top edge at y = 11 and arc over to x = 16. The closed one
// comes back down to 11, while the open one stops at y = 7.
std::string lock (bool open)
{
    const std::string shackle = open ? "  <path d=\"M8 11 V7 a4 4 0 0 1 8 0\" fill=\"none\" stroke=\"#F7F7F7\" stroke-width=\"2\"/>\n"
                                     : "  <path d=\"M8 11 V7 a4 4 0 0 1 8 0 V11\" fill=\"none\" stroke=\"#F7F7F7\" stroke-width=\"2\"/>\n";
    // SVG paints in document order, so the dark circle must follow the body or it would be hidden
    // beneath it.
    return svg ("0 0 24 24", lockBody + shackle + "  <circle cx=\"12\" cy=\"16\" r=\"1.6\" fill=\"#080808\"/>\n");
}
} // namespace

// The folder must exist, since opening a file does not create it. Existing files of the same names
// are overwritten.
bool drawIcons (const std::string& folder)
{
    // An entry's file name is the name on disk, so renaming one also changes what later steps must
    // ask for.
    const struct { const char* file; std::string text; } icons[] = {
        { "tarvol_logo.svg", svg ("0 0 120 24", "  <path d=\"M2 4 H22 M12 4 V20\" stroke=\"#F7F7F7\" stroke-width=\"3\" fill=\"none\"/>\n"
                                                 "  <circle cx=\"38\" cy=\"12\" r=\"8\" fill=\"none\" stroke=\"#B4FF61\" stroke-width=\"3\"/>\n"
                                                 "  <path d=\"M54 4 L62 20 L70 4\" stroke=\"#F7F7F7\" stroke-width=\"3\" fill=\"none\"/>\n") },
        { "Undo.svg", svg ("0 0 24 24", "  <path d=\"M9 5 L4 10 L9 15\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2\"/>\n"
                                         "  <path d=\"M4 10 H14 a6 6 0 0 1 0 12 H10\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2\"/>\n") },
        { "SettingsGear.svg", svg ("0 0 24 24", "  <circle cx=\"12\" cy=\"12\" r=\"7\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"3\" stroke-dasharray=\"3 2.5\"/>\n"
                                                 "  <circle cx=\"12\" cy=\"12\" r=\"3\" fill=\"#FFFFFF\"/>\n") },
        { "Lock.svg", padTo (lock (false), 935) },
        { "Lock-Open.svg", lock (true) },
        { "PopOut.svg", svg ("0 0 24 24", "  <rect x=\"3\" y=\"7\" width=\"14\" height=\"14\" fill=\"none\" stroke=\"#231F20\" stroke-width=\"2\"/>\n"
                                           "  <path d=\"M12 12 L21 3 M14 3 H21 V10\" fill=\"none\" stroke=\"#231F20\" stroke-width=\"2\"/>\n") },
        { "VeskTitle.svg", svg ("0 0 96 24", "  <path d=\"M2 3 L10 21 L18 3\" fill=\"none\" stroke=\"#F7F7F7\" stroke-width=\"3\"/>\n"
                                              "  <path d=\"M38 3 H24 V21 H38 M24 12 H34\" fill=\"none\" stroke=\"#F7F7F7\" stroke-width=\"3\"/>\n"
                                              "  <path d=\"M58 4 H46 V12 H58 V20 H44\" fill=\"none\" stroke=\"#F7F7F7\" stroke-width=\"3\"/>\n"
                                              "  <path d=\"M66 3 V21 M80 3 L67 12 L80 21\" fill=\"none\" stroke=\"#B4FF61\" stroke-width=\"3\"/>\n") },
    };

    // Icons written before a failure stay in the folder; the false result makes main return 1 and
    // skip the skin.
    for (const auto& icon : icons)
        if (! write (folder + "/" + icon.file, icon.text))
        {
            std::fprintf (stderr, "vesk_artgen: could not write %s\n", icon.file);
            return false;
        }
    return true;
}
} // namespace artgen
