#pragma once

class VeskEditorContent;

namespace veskpostbar
{
/** Lays the POST bar out again when the chain no longer matches what it shows
    (an undo, a load or the host moved a module before the rack or reordered
    the chain): the PRE toggles, the dots' order and their help follow. The
    panel's poll calls it. Message thread. */
void followChain (VeskEditorContent& panel);
} // namespace veskpostbar
