/*
 * Plays the source side of one XDND drag on a display connection of its own. DropFilesByXdnd turns
 * the paths into a URI list and hands it to XdndDrag::Run, which takes the selection, announces
 * the drag, and then loops over events until the target finishes, refuses or the time runs out.
 * The target fetches the names through selection requests answered inside that same loop, so
 * nothing is delivered unless the loop keeps running. An empty string means success throughout,
 * any other text is the reason of the failure.
 */
#include "xdnd_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace qiv_road {

namespace {

constexpr long kXdndVersion = 5;

// "file://" URIs, one a line, with every byte but the unreserved ones and
// the slash percent-encoded.
std::string UriList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    list += "file://";
    // The bytes are taken unsigned: a negative char would be widened by %02X to eight digits and
    // not fit the four bytes of `escaped`.
    for (unsigned char c : path) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                         c == '-' || c == '_' || c == '.' || c == '~';
      if (plain) {
        list += static_cast<char>(c);
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        list += escaped;
      }
    }
    list += "\r\n";
  }
  return list;
}

// One drag from a 1x1 window that is never mapped. The display is borrowed and must outlive the
// object, whose destructor still uses it.
class XdndDrag {
 public:
  XdndDrag(Display* display, Window target) : d_(display), target_(target) {
    source_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    // Without this mask ServerTime would wait forever for its property event.
    XSelectInput(d_, source_, PropertyChangeMask);
    aware_ = Intern("XdndAware");
    selection_ = Intern("XdndSelection");
    enter_ = Intern("XdndEnter");
    position_ = Intern("XdndPosition");
    status_ = Intern("XdndStatus");
    leave_ = Intern("XdndLeave");
    drop_ = Intern("XdndDrop");
    finished_ = Intern("XdndFinished");
    copy_ = Intern("XdndActionCopy");
    uriList_ = Intern("text/uri-list");
    targets_ = Intern("TARGETS");
  }
  ~XdndDrag() { XDestroyWindow(d_, source_); }
  XdndDrag(const XdndDrag&) = delete;
  XdndDrag& operator=(const XdndDrag&) = delete;

  std::string Run(int x, int y, const std::string& data, int limitMs) {
    const long version = TargetVersion();
    if (version < 3) return "the target window is not XDND aware";
    const Time time = ServerTime();
    XSetSelectionOwner(d_, selection_, source_, time);
    // XSetSelectionOwner reports no failure itself, so the owner is asked for.
    if (XGetSelectionOwner(d_, selection_) != source_) return "the XdndSelection could not be taken";
    // The version goes into the top byte (5 gives 0x05000000). Bit 0 stays clear, which says that
    // the types are all in this message, here just one.
    Send(enter_, static_cast<long>(source_), std::min(version, kXdndVersion) << 24, static_cast<long>(uriList_), 0, 0);
    // The point is packed as x in the high and y in the low 16 bits: (300, 200) gives 0x012C00C8.
    Send(position_, static_cast<long>(source_), 0, (static_cast<long>(x) << 16) | (y & 0xFFFF),
         static_cast<long>(time), static_cast<long>(copy_));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool dropped = false;
    while (std::chrono::steady_clock::now() < deadline) {
      // XPending also flushes and reads what has arrived, so polling the socket only when it gives
      // 0 misses no queued event. The 20 ms bound lets the deadline be checked again.
      if (!XPending(d_)) {
        pollfd fd{ConnectionNumber(d_), POLLIN, 0};
        poll(&fd, 1, 20);
        continue;
      }
      XEvent e;
      XNextEvent(d_, &e);
      // Requests are answered before and after the drop, as a target may look at the data at
      // either time.
      if (e.type == SelectionRequest) {
        Answer(e.xselectionrequest, data);
      } else if (e.type == ClientMessage && e.xclient.message_type == status_ && !dropped) {
        // Bit 0 of the status says whether the target accepts a drop here.
        if (!(e.xclient.data.l[1] & 1)) {
          Send(leave_, static_cast<long>(source_), 0, 0, 0, 0);
          return "the target refused the drop at that point";
        }
        Send(drop_, static_cast<long>(source_), 0, static_cast<long>(time), 0, 0);
        // Later status messages are ignored from here on, so the drop is sent once.
        dropped = true;
      } else if (e.type == ClientMessage && e.xclient.message_type == finished_) {
        return "";
      }
    }
    return dropped ? "the target did not finish the drop in time" : "the target did not answer the position in time";
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(d_, name, False); }

  // Gives 0 when the property is missing or has another form, which Run rejects as below 3.
  long TargetVersion() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    long version = 0;
    if (XGetWindowProperty(d_, target_, aware_, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &value) ==
            Success &&
        value && count == 1 && format == 32)
      version = static_cast<long>(*reinterpret_cast<Atom*>(value));
    if (value) XFree(value);
    return version;
  }

  // A timestamp of the server: the time of a property change on our window.
  Time ServerTime() {
    // Appending zero bytes leaves the name as it is but still raises a PropertyNotify carrying the
    // server's time.
    XChangeProperty(d_, source_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(d_, source_, PropertyChangeMask, &e);
    return e.xproperty.time;
  }

  void Send(Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d_;
    e.xclient.window = target_;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    // With an empty event mask the event goes to the client that created the target window.
    XSendEvent(d_, target_, False, NoEventMask, &e);
    XFlush(d_);
  }

  // The names for "text/uri-list", the offered types for TARGETS, nothing
  // for any other request.
  void Answer(const XSelectionRequestEvent& request, const std::string& data) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Older requestors may leave the property None; the target atom then serves as its name.
    reply.xselection.property = request.property != None ? request.property : request.target;
    if (request.selection != selection_) {
      // A property of None in the reply tells the requestor that it gets no data.
      reply.xselection.property = None;
    } else if (request.target == uriList_) {
      XChangeProperty(d_, request.requestor, reply.xselection.property, uriList_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    } else if (request.target == targets_) {
      const Atom offered[] = {targets_, uriList_};
      XChangeProperty(d_, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    } else {
      reply.xselection.property = None;
    }
    // Sent after the property is written, since the requestor reads it on this event.
    XSendEvent(d_, request.requestor, False, NoEventMask, &reply);
    XFlush(d_);
  }

  Display* d_;
  Window target_;
  Window source_ = 0;
  Atom aware_, selection_, enter_, position_, status_, leave_, drop_, finished_, copy_, uriList_, targets_;
};

}  // namespace

std::string DropFilesByXdnd(const std::string& display, unsigned long target, int x, int y,
                            const std::vector<std::string>& paths, int limitMs) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return "the display " + display + " could not be opened";
  std::string outcome;
  {
    // The inner block destroys the drag's window before the display is closed.
    XdndDrag drag(d, static_cast<Window>(target));
    outcome = drag.Run(x, y, UriList(paths), limitMs);
  }
  XCloseDisplay(d);
  return outcome;
}

}  // namespace qiv_road
