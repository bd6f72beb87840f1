#include "ui/modulation/RemapClipboard.h"

namespace veskremaptime
{
Clip& clipboard()
{
    static Clip clip;
    return clip;
}
} // namespace veskremaptime
