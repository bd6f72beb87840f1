/*
 * Registers the host parameters of the output stages: compressor, EQ output, image, limiter and
 * gain position. They are split over three functions because the list builder places each run at a
 * different point. Knobs with wide ranges get a skew worked out from the value wanted at mid
 * travel, which need not be the default.
 */
#include "processor/params/ParameterSections.h"

namespace veskparams
{
void addPostCompParams (LayoutBuilder& b)
{
    b.addUnitKnob ("postComp_depth", "POST COMP DEPTH", 0.5f);
    // A step of 0 leaves the value unsnapped. The skew puts 1.0 at mid travel, so a tenth and ten
    // times lie at opposite ends.
    b.addFloat ("postComp_time", "POST COMP TIME", 0.1f, 10.0f, 0.0f, skewForCentre (0.1, 10.0, 1.0), 1.0f, text::ratio);
    b.addTrimDb ("postComp_in", "POST COMP IN");
    b.addTrimDb ("postComp_out", "POST COMP OUT");
    b.addFloat ("postComp_low", "POST COMP LOW", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, text::signedDb);
    b.addFloat ("postComp_mid", "POST COMP MID", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, text::signedDb);
    b.addFloat ("postComp_high", "POST COMP HIGH", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f, text::signedDb);
    b.addUnitKnob ("postComp_mix", "POST COMP MIX", 1.0f);
    b.addFloat ("postComp_xlo", "POST COMP X-LO", 40.0f, 400.0f, 0.0f, skewForCentre (40.0, 400.0, 90.0), 90.0f, text::hz);
    // This range starts at 1000 Hz while the low crossover ends at 400 Hz, so the two can't cross.
    b.addFloat ("postComp_xhi", "POST COMP X-HI", 1000.0f, 8000.0f, 0.0f, skewForCentre (1000.0, 8000.0, 2500.0), 2500.0f,
                text::hz);
    b.addTrimDb ("postEq_out", "POST EQ OUT");
}

void addPostImageLimitParams (LayoutBuilder& b)
{
    b.addFloat ("postImg_width", "POST IMAGE WIDTH", 0.0f, 2.0f, 0.001f, 1.0f, 1.0f, text::percent);
    // The default 0 lies in the knob's off zone, the first 5% of its travel.
    b.addFloat ("postImg_bassmono", "POST IMAGE BASS MONO", bassMonoRange(), 0.0f, floatAttributes (text::bassMono));
    b.addFloat ("postImg_space", "POST IMAGE SPACE", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, text::percent);
    b.addFloat ("postLim_drive", "POST LIMIT DRIVE", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f, text::signedDb);
    b.addFloat ("postLim_ceiling", "POST LIMIT CEILING", -12.0f, 0.0f, 0.01f, 1.0f, -0.3f, text::signedDb);
    // Mid travel is 100, so the default 80 sits slightly below the middle.
    b.addFloat ("postLim_release", "POST LIMIT RELEASE", 1.0f, 1000.0f, 0.1f, skewForCentre (1.0, 1000.0, 100.0), 80.0f,
                text::limitRelease);
    b.addFloat ("postLim_link", "POST LIMIT LINK", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, text::percent);
    b.addChoice ("postLim_style", "POST LIMIT STYLE", { "CLEAN", "PUNCH", "CLIP" }, 0);
    b.addBool ("postLim_auto", "POST LIMIT AUTO", true);
    b.addBool ("postLim_tp", "POST LIMIT TRUE PEAK", true);
}

void addGainPosition (LayoutBuilder& b)
{
    b.addChoice ("gainpos", "GAIN POSITION", { "BEFORE LIMIT", "AFTER LIMIT" }, 0, false);
}
} // namespace veskparams
