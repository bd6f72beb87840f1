#include "support/ui/UiFixture.h"

#include <atomic>
#include <dlfcn.h>

namespace vesktest::ui
{
void prepareDisplay()
{
    // libX11 is loaded by name, as the framework itself does, so the tests
    // need no X11 link. The connection stays open: an X server that loses its
    // last client resets and forgets its atoms.
    static void* display = [] () -> void* {
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return nullptr;
        using Open = void* (*) (const char*);
        using Intern = unsigned long (*) (void*, const char*, int);
        using Sync = int (*) (void*);
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        // A plug-in's framework leaves X error handling to its host; the
        // default handler ends the process on the first error. Here the tests
        // are the host: with many test processes on one server, a window of
        // another process can vanish between a lookup and a request, so an
        // error is ignored as a host would.
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
        auto open = reinterpret_cast<Open> (dlsym (x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<Intern> (dlsym (x11, "XInternAtom"));
        auto sync = reinterpret_cast<Sync> (dlsym (x11, "XFlush"));
        void* d = open != nullptr ? open (nullptr) : nullptr;
        if (d == nullptr || intern == nullptr || sync == nullptr)
            return d;
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
            intern (d, name, 0);
        sync (d);
        return d;
    }();
    juce::ignoreUnused (display);
}

// Before the framework connects to the display and reads its atoms.
[[maybe_unused]] const bool displayPreparedAtStart = (prepareDisplay(), true);

DesktopWindow::DesktopWindow (juce::Component& c, juce::Point<int> topLeft) : component (c)
{
    component.setTopLeftPosition (topLeft);
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
}

DesktopWindow::~DesktopWindow()
{
    component.setVisible (false);
    component.removeFromDesktop();
}

juce::ComponentPeer& DesktopWindow::peer() const
{
    auto* p = component.getPeer();
    jassert (p != nullptr);
    return *p;
}

EditorFixture::EditorFixture()
{
    testHost.prepare (48000.0, 256);
    testHost.render (4);
}

EditorFixture::~EditorFixture()
{
    window.reset();
    editorWindow.reset();
}

juce::AudioProcessorEditor& EditorFixture::editor()
{
    if (editorWindow == nullptr)
        editorWindow.reset (testHost.processor().createEditorIfNeeded());
    return *editorWindow;
}

void EditorFixture::showOnDesktop (juce::Point<int> topLeft)
{
    if (window == nullptr)
        window = std::make_unique<DesktopWindow> (editor(), topLeft);
}

bool drainMessages (int maxRounds)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { done->store (true); });
    for (int round = 0; round < maxRounds && ! done->load(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done->load();
}

bool settleFocusOn (juce::Component& component, int maxRounds)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;
    peer->grabFocus();
    // The display answers the focus query only after every earlier focus
    // request, so once it names this window the events still to come are
    // already queued and the drain runs them.
    int round = 0;
    for (; round < maxRounds && ! peer->isFocused(); ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return peer->isFocused() && drainMessages (maxRounds);
}
} // namespace vesktest::ui
