// Draws the editor's skin images and icons at build time, so the program
// carries only art made here.
#include "Icons.h"
#include "Skin.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vesk_artgen OUTPUT_FOLDER\n");
        return 2;
    }
    return artgen::drawIcons (argv[1]) && artgen::drawSkin (argv[1]) ? 0 : 1;
}
