/*
 * Walks up the parents and answers false at the first hidden one or without a window, querying the
 * minimised state last.
 */
#include "ui/editor/ShowingWatch.h"

bool ShowingWatch::showing (double nowMs)
{
    const auto* top = &component;
    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
        {
            // Clearing this forces a fresh minimised query on return.
            shownLastTime = false;
            return false;
        }
        top = c;
    }
    auto* peer = top->getPeer();
    if (peer == nullptr)
    {
        shownLastTime = false;
        return false;
    }
    if (! shownLastTime || nowMs - askedMs >= askMs)
    {
        minimised = peer->isMinimised();
        askedMs = nowMs;
    }
    shownLastTime = true;
    return ! minimised;
}
