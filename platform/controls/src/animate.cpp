// The animation control class (SysAnimate32): opens a clip from a module's
// resources or a file, shows one frame at a time on the window's image and
// steps through the frames on a window timer while it plays.
#include <fstream>
#include <iterator>
#include <sstream>

#include "clip.h"
#include "controls_internal.h"
#include "pf/animate.h"

namespace pf_controls {

namespace {

// AnimateProc turns window messages into calls on the window's Animation object, which holds the
// parsed clip and the play position. Open replaces the clip, Play sets the range and starts the
// timer, Step moves the frame at a tick, and Paint draws the frame the object names. They share no
// other state, so whoever changes the frame must also invalidate the window. Play fails until a
// clip is open, and both Close and WM_DESTROY go through Stop, which ends the timer and tells the
// parent.
constexpr UINT_PTR kFrameTimer = 1;

class Animation : public Control {
 public:
  using Control::Control;
  std::optional<Clip> clip;
  // Index into clip->frames, or -1 while no clip is open; Paint checks only for a negative value
  // before indexing.
  int frame = -1;
  int from = 0;
  int to = 0;
  int repeats = 0;  // plays of from..to still to come after this one; -1: for ever
  bool playing = false;
};

DWORD AnimationStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A small integer in lParam is a resource id, looked up in the module in wParam or, if that is
// null, in the window's own instance; otherwise lParam is a file path.
std::optional<std::string> ClipText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto name = reinterpret_cast<LPCSTR>(lParam);
  if (IS_INTRESOURCE(name)) {
    HMODULE module = reinterpret_cast<HMODULE>(wParam);
    if (!module) module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
    const auto* entry = static_cast<const PfImageResource*>(
        PfFindResource(module, PF_RT_CLIP, static_cast<UINT>(reinterpret_cast<UINT_PTR>(name))));
    if (!entry) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Stop(HWND hwnd, Animation* a) {
  if (!a->playing) return;
  // Cleared before the parent is notified, so a nested call to Stop returns at once and ACN_STOP
  // is sent once per play.
  a->playing = false;
  KillTimer(hwnd, kFrameTimer);
  NotifyParent(hwnd, ACN_STOP);
}

void Close(HWND hwnd, Animation* a) {
  Stop(hwnd, a);
  a->clip.reset();
  a->frame = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

BOOL Play(HWND hwnd, Animation* a, int repeats, int from, int to) {
  if (!a->clip) return FALSE;
  const int last = static_cast<int>(a->clip->frames.size()) - 1;
  // With 10 frames, a `to` of 0xFFFF or 25 becomes 9, and a `from` of 12 is then refused. A clip
  // with no frames gives -1 here and is refused too.
  if (to == 0xFFFF || to > last) to = last;
  if (from < 0 || from > to || repeats == 0) return FALSE;
  // Follows the checks, so a refused call leaves the current play running.
  Stop(hwnd, a);
  a->from = from;
  a->to = to;
  a->frame = from;
  InvalidateRect(hwnd, nullptr, TRUE);
  // A single frame shown once is a seek: nothing plays.
  if (from == to && repeats == 1) return TRUE;
  // The pass starting now is not counted: 3 plays store 2.
  a->repeats = repeats < 0 ? -1 : repeats - 1;
  a->playing = true;
  SetTimer(hwnd, kFrameTimer, static_cast<UINT>(a->clip->delayMs), nullptr);
  NotifyParent(hwnd, ACN_START);
  return TRUE;
}

// Playing 2..4 twice shows 2, 3, 4, 2, 3, 4; the tick after that stops and leaves frame 4 on show.
void Step(HWND hwnd, Animation* a) {
  if (!a->playing || !a->clip) return;
  if (a->frame < a->to) {
    ++a->frame;
  } else if (a->repeats != 0) {
    if (a->repeats > 0) --a->repeats;
    a->frame = a->from;
  } else {
    Stop(hwnd, a);
    return;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

BOOL Open(HWND hwnd, Animation* a, WPARAM wParam, LPARAM lParam) {
  // Runs before anything is loaded, so a null name or a failed load leaves the control empty.
  Close(hwnd, a);
  if (!lParam) return FALSE;
  const std::optional<std::string> text = ClipText(hwnd, wParam, lParam);
  std::optional<Clip> clip = text ? ParseClip(*text) : std::nullopt;
  if (!clip) return FALSE;
  a->clip = std::move(clip);
  a->frame = 0;
  const DWORD style = AnimationStyle(hwnd);
  if (!(style & ACS_CENTER)) {
    SetWindowPos(hwnd, nullptr, 0, 0, a->clip->width, a->clip->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  if (style & ACS_AUTOPLAY) Play(hwnd, a, -1, 0, 0xFFFF);
  return TRUE;
}

COLORREF Background(HWND hwnd, HDC dc) {
  if (AnimationStyle(hwnd) & ACS_TRANSPARENT) {
    const Colors colors = AskColors(hwnd, dc, WM_CTLCOLORSTATIC);
    return BrushColor(colors.brush, colors.background);
  }
  return GetSysColor(COLOR_WINDOW);
}

void Paint(HWND hwnd, Animation* a) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const COLORREF background = Background(hwnd, dc);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  if (a->clip && a->frame >= 0) {
    const Clip& clip = *a->clip;
    // The frame as a top-down 32-bit DIB, the background under clear pixels.
    const std::uint32_t under = (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    // A copy, because the background may differ at the next paint. COLORREF has red in its low
    // byte and the DIB has blue there, so pure red 0x0000FF becomes 0xFF0000 in `under`.
    std::vector<std::uint32_t> bits(clip.frames[static_cast<std::size_t>(a->frame)]);
    for (std::uint32_t& pixel : bits) {
      if (pixel == kClipBackground) pixel = under;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = clip.width;
    info.bmiHeader.biHeight = -clip.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    int x = 0, y = 0;
    if (AnimationStyle(hwnd) & ACS_CENTER) {
      // Negative for a clip wider than the window, which crops both sides: 100 against 140 gives
      // -20.
      x = (client.right - clip.width) / 2;
      y = (client.bottom - clip.height) / 2;
    }
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(clip.width), static_cast<DWORD>(clip.height), 0, 0, 0,
                      static_cast<UINT>(clip.height), bits.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK AnimateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Lifecycle<Animation>(hwnd, message, wParam, lParam, &result)) return result;
  Animation* a = ControlOf<Animation>(hwnd);
  if (!a) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case ACM_OPENA:
      return Open(hwnd, a, wParam, lParam);
    case ACM_PLAY:
      // The signed cast keeps a repeat count of -1 negative; LOWORD and HIWORD are unsigned, so an
      // end of 0xFFFF arrives as 65535, as Play expects.
      return Play(hwnd, a, static_cast<int>(static_cast<INT_PTR>(wParam)), LOWORD(static_cast<DWORD_PTR>(lParam)),
                  HIWORD(static_cast<DWORD_PTR>(lParam)));
    case ACM_STOP:
      Stop(hwnd, a);
      return TRUE;
    case ACM_ISPLAYING:
      return a->playing ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam == kFrameTimer) Step(hwnd, a);
      return 0;
    case WM_DESTROY:
      Stop(hwnd, a);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd, a);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace pf_controls

using namespace pf_controls;

// Without a clip this succeeds with frame -1 and zero sizes; on FALSE `state` is untouched.
BOOL PfGetAnimationState(HWND animation, PfAnimationState* state) {
  Animation* a = ControlOf<Animation>(animation);
  if (!a || !state) return FALSE;
  state->frame = a->frame;
  state->frameCount = a->clip ? static_cast<int>(a->clip->frames.size()) : 0;
  state->width = a->clip ? a->clip->width : 0;
  state->height = a->clip ? a->clip->height : 0;
  state->playing = a->playing ? TRUE : FALSE;
  return TRUE;
}
