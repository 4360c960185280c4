// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaysize.h"

#include <QByteArray>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <functional>
#include <memory>

namespace saboq::test {

namespace {

// Set by noteRefusal when the server answers a request with an error. changeOutput clears it
// before its requests and reads it after the final XSync, so its value speaks for one call at a
// time.
bool g_refused = false;

// Xlib's default handler prints the error and ends the process. This one records the refusal and
// returns, so that changeOutput can answer false instead.
int noteRefusal(Display*, XErrorEvent*)
{
    g_refused = true;
    return 0;
}

// Matches on width and height alone, so the first listed mode of that size is taken whatever its
// refresh rate. Without a match it creates a mode and gives it to the first output.
RRMode modeOfSize(Display* display, Window root, XRRScreenResources* resources, QSize size)
{
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& mode = resources->modes[i];
        if (int(mode.width) == size.width() && int(mode.height) == size.height())
            return mode.id;
    }
    // 1024 by 768 gives the name "1024x768". Only name and size are filled in; the timing fields
    // stay zero as XRRAllocModeInfo leaves them.
    QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
    XRRModeInfo* info = XRRAllocModeInfo(name.data(), int(name.size()));
    info->width = unsigned(size.width());
    info->height = unsigned(size.height());
    const RRMode mode = XRRCreateMode(display, root, info);
    XRRFreeModeInfo(info);
    // The server accepts a mode for a CRTC only if the outputs it drives have that mode, so a new
    // one must be added before XRRSetCrtcConfig names it.
    XRRAddOutputMode(display, resources->outputs[0], mode);
    return mode;
}

// Runs change on the display's first output and its CRT controller, under a server grab, and
// tells whether the server took every request.
bool changeOutput(
    const std::function<void(Display*, Window, XRRScreenResources*, RRCrtc, const XRRCrtcInfo&)>& change)
{
    // A connection of its own to the display, closed on each way out by the deleter.
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return false;
    Display* d = display.get();
    const Window root = DefaultRootWindow(d);
    g_refused = false;
    // The handler belongs to the whole process, not to this connection, so the previous one is put
    // back at the end.
    const auto previousHandler = XSetErrorHandler(noteRefusal);
    XRRScreenResources* resources = XRRGetScreenResources(d, root);
    bool done = false;
    if (resources->noutput > 0 && resources->ncrtc > 0) {
        XRROutputInfo* output = XRRGetOutputInfo(d, resources, resources->outputs[0]);
        // An output that is switched off has no CRTC (0); the display's first one then drives it.
        const RRCrtc crtc = output->crtc ? output->crtc : resources->crtcs[0];
        XRRCrtcInfo* info = XRRGetCrtcInfo(d, resources, crtc);
        // While the server is grabbed it serves no other client, so none sees a state between the
        // steps of change.
        XGrabServer(d);
        change(d, root, resources, crtc, *info);
        XUngrabServer(d);
        // Requests are buffered and errors arrive later. XSync waits until the server has handled
        // them all, so it must come before the handler is restored and g_refused is read.
        XSync(d, False);
        XRRFreeCrtcInfo(info);
        XRRFreeOutputInfo(output);
        done = true;
    }
    XRRFreeScreenResources(resources);
    XSetErrorHandler(previousHandler);
    return done && !g_refused;
}

} // namespace

bool setDisplaySize(QSize size)
{
    return changeOutput([size](Display* d, Window root, XRRScreenResources* resources, RRCrtc crtc,
                               const XRRCrtcInfo& current) {
        const RRMode mode = modeOfSize(d, root, resources, size);
        // Keeps the pixel density: 260 mm for 1024 pixels become 260 * 1920 / 1024 = 487 mm for
        // 1920. Where the old size is unknown it assumes 4 pixels to the millimetre, about 100
        // dpi.
        const auto millimetres = [](int pixels, int oldPixels, int oldMm) {
            return oldPixels > 0 && oldMm > 0 ? oldMm * pixels / oldPixels : pixels / 4;
        };
        const int mmWidth = millimetres(size.width(), DisplayWidth(d, 0), DisplayWidthMM(d, 0));
        const int mmHeight = millimetres(size.height(), DisplayHeight(d, 0), DisplayHeightMM(d, 0));
        // The screen holds the output's mode at every step: first large enough for both.
        XRRSetScreenSize(d, root, std::max(size.width(), int(current.width)),
                         std::max(size.height(), int(current.height)), mmWidth, mmHeight);
        RROutput outputs[] = {resources->outputs[0]};
        XRRSetCrtcConfig(d, resources, crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, outputs, 1);
        // Cuts the screen down to the new mode. From 1920x1080 to 1024x768 the screen stays at
        // 1920x1080 until the CRTC has the smaller mode; when both sides grow, it already has this
        // size.
        XRRSetScreenSize(d, root, size.width(), size.height(), mmWidth, mmHeight);
    });
}

bool switchDisplayOff()
{
    return changeOutput(
        [](Display* d, Window, XRRScreenResources* resources, RRCrtc crtc, const XRRCrtcInfo&) {
            // No mode and no outputs disable the CRTC. The size of the screen is left as it was.
            XRRSetCrtcConfig(d, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
        });
}

} // namespace saboq::test
