/*
 * Turns preset numbers into ready-made models and preset names into file names. Node curves come
 * from ShapeBuilder or from curve text, EQ bands from a fixed table. Each call returns its own
 * model, and an unknown id gives a default curve model or an EQ without bands.
 */
#include "ui/curves/CurvePresetShapes.h"

#include "platform/ContainedPaths.h"

namespace veskcurvepresets
{
namespace
{
constexpr int curve = veskcurvetext::curve, line = veskcurvetext::line, hold = veskcurvetext::hold,
              expo = veskcurvetext::exponential, sCurve = veskcurvetext::sCurve;

/** Builds a shape one segment at a time: each call adds a node and the segment that starts there. */
struct ShapeBuilder
{
    VeskMsegModel model;
    ShapeBuilder& segment (float x, float y, int type, float bend = 0.0f)
    {
        model.nodes.push_back ({ x, y });
        model.types.push_back (type);
        model.bends.push_back (bend);
        return *this;
    }
    // Adds the end node without a segment, which leaves one type and one bend fewer than nodes. A
    // chain of segment calls must end here to be a complete shape.
    VeskMsegModel close (float x, float y)
    {
        model.nodes.push_back ({ x, y });
        return model;
    }
};
} // namespace

VeskMsegModel veskShapeModel (int id)
{
    ShapeBuilder b;
    switch (id)
    {
        case 5000: return b.segment (0.0f, 0.0f, expo, 0.5f).close (1.0f, 1.0f);
        case 5001: return b.segment (0.0f, 0.0f, sCurve).close (1.0f, 1.0f);
        case 5002: return b.segment (0.0f, 0.0f, curve, 0.414f).segment (0.5f, 1.0f, curve, 0.414f).close (1.0f, 0.0f);
        case 5003:
        case 5004:
        {
            // Equal steps that reach from 0 to 1: for n = 3 the holds start at 0, 1/3 and 2/3 with
            // values 0, 0.5 and 1. The divisor n - 1 is what puts the last step at the top.
            const int n = id == 5003 ? 3 : 4;
            for (int i = 0; i < n; ++i)
                b.segment ((float) i / (float) n, (float) i / (float) (n - 1), hold);
            return b.close (1.0f, 1.0f);
        }
        case 5005:
        case 5006:
        case 5007:
        {
            // The id gives 2, 3 or 4 ramps. For 5005 the nodes are (0, 0), (0.498, 1), (0.5, 0)
            // and (1, 1): the fall takes 0.002 of the width, and the closing node is the last
            // ramp's peak, so the loop adds none for it.
            const int n = id - 5003;
            for (int i = 0; i < n; ++i)
            {
                b.segment ((float) i / (float) n, 0.0f, line);
                if (i < n - 1)
                    b.segment ((float) (i + 1) / (float) n - 0.002f, 1.0f, line);
            }
            return b.close (1.0f, 1.0f);
        }
        default: return {};
    }
}

VeskMsegModel fixedShape (int id)
{
    ShapeBuilder b;
    switch (id)
    {
        case 1:
        {
            VeskMsegModel adsr;
            // The text also carries an L part with 0.1 and 0.5, the x of the second and third
            // nodes; ShapeBuilder fills only nodes, types and bends.
            veskParseMsegModel ("N 0.0000,0.0000 0.1000,1.0000 0.5000,0.6000 1.0000,0.0000 | 0.0000 0.0000 0.0000 | 0 0 0 | L 0.1000 0.5000",
                                adsr);
            return adsr;
        }
        case 2: return b.segment (0.0f, 0.0f, line).close (1.0f, 1.0f);
        case 3:
            return b.segment (0.0f, 0.5f, sCurve).segment (0.25f, 1.0f, sCurve).segment (0.5f, 0.5f, sCurve)
                .segment (0.75f, 0.0f, sCurve).close (1.0f, 0.5f);
        case 4: return b.segment (0.0f, 0.0f, line).segment (0.5f, 1.0f, line).close (1.0f, 0.0f);
        default: return {};
    }
}

veskpost::VeskEqModel builtInEq (int id)
{
    using Bands = std::vector<veskpost::VeskEqNode>;
    constexpr int peak = 0, lowShelf = 1, highShelf = 2, lowPass = 3, highPass = 4;
    static const Bands presets[] = {
        { { peak, 1000.0f, 0.0f, 1.0f } },
        { { highPass, 80.0f, 0.0f, 0.7f } },
        { { lowPass, 8000.0f, 0.0f, 0.7f } },
        { { peak, 3000.0f, 4.0f, 1.0f } },
        { { lowShelf, 150.0f, 3.0f, 0.7f }, { peak, 800.0f, -2.0f, 1.0f }, { highShelf, 6000.0f, 3.0f, 0.7f } },
        { { lowShelf, 300.0f, -3.0f, 0.7f }, { highShelf, 3000.0f, 3.0f, 0.7f } },
        { { lowShelf, 300.0f, 3.0f, 0.7f }, { highShelf, 3000.0f, -3.0f, 0.7f } },
        { { highPass, 300.0f, 0.0f, 0.9f }, { peak, 1500.0f, 3.0f, 1.2f }, { lowPass, 3400.0f, 0.0f, 0.9f } },
    };
    veskpost::VeskEqModel model;
    model.mode = 0;
    model.pen.fill (0.0f);
    // Ids count from 1, so 8 reads the last of the eight entries. The check keeps other ids from
    // reading outside the table.
    if (id >= 1 && id <= 8)
        model.nodes = presets[id - 1];
    return model;
}

juce::String fileNameFor (const juce::String& presetName)
{
    juce::String name (presetName);
    // Swaps one character for one, so "A/B: 1" becomes "A_B_ 1". Different names can meet in one
    // file name: "A/B" and "A:B" both give "A_B". The byte limit passed on below is reduced by
    // replaceTemporaryBytes and 16 more, so a name at the limit can still be lengthened by that
    // much.
    for (const char* c = "\\/:*?\"<>|"; *c != 0; ++c)
        name = name.replaceCharacter ((juce::juce_wchar) *c, '_');
    // A typed "~" at the start would name a home folder to the file layer.
    return veskplatform::paths::plainFileNameFrom (name, "Curve", veskplatform::paths::maxFileNameBytes
                                                                      - veskplatform::paths::replaceTemporaryBytes - 16);
}
} // namespace veskcurvepresets
