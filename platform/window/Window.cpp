/*
 * Owns the game's one SDL window and its OpenGL 3.3 core context, and turns frames of the engine
 * into pictures on it. RunFrame is the path of a frame: SDL events become Input and Engine calls,
 * the engine steps, the cameras and then the overlay UI are drawn, and the back buffer is swapped.
 * Open also hands the rest of the engine callbacks that point at this window's Impl, so they are
 * taken back before the Impl goes. Sizes come in two kinds, window units for SDL's mouse positions
 * and drawable pixels for GL and Input, and UpdateSize keeps both current. The Push methods put
 * made-up events in SDL's queue, so they act at the next PumpEvents by the same path as a
 * player's.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/ImageEffects.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/Screen.h"
#include "platform/ui/InputField.h"
#include "platform/window/AdScreen.h"
#include "platform/window/GpuResources.h"
#include "platform/window/PostProcess.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"

namespace Platform {

using WindowDetail::FrameCounters;

// The state behind Window, kept at one heap address from Open until the window is destroyed.
// Open's callbacks rely on that, as they hold a raw pointer to it.
struct Window::Impl {
  WindowSettings settings;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The drawable size in pixels, at least 1 each way after UpdateSize. windowWidth and
  // windowHeight below are SDL's window units, which are fewer on a high-DPI display and may be 0.
  int width = 0;
  int height = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  // Whether the driver accepted vertical sync, not whether it was asked for: Present leaves the
  // pacing to the swap only when this is true.
  bool vsync = false;
  bool closed = false;
  // True while the back buffer holds no finished picture. It starts true, so that ReadPixels
  // before the first frame renders one itself.
  bool presentedSinceRender = true;
  std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
  FrameStats stats;

  // Everything that holds GL objects, gone before the context.
  struct Gpu {
    // Declared first so that it is destroyed last: ui and post are handed a reference to it in
    // their Create.
    WindowDetail::GpuResources resources;
    WindowDetail::SceneRenderer scene;
    WindowDetail::UiRenderer ui;
    WindowDetail::PostProcess post;
  };
  // On the heap so that ~Impl can choose the moment it dies. The references below are only
  // shorthand for its parts and dangle once it is reset.
  std::unique_ptr<Gpu> gpu = std::make_unique<Gpu>();
  WindowDetail::GpuResources& resources = gpu->resources;
  WindowDetail::SceneRenderer& scene = gpu->scene;
  WindowDetail::UiRenderer& ui = gpu->ui;
  WindowDetail::PostProcess& post = gpu->post;
  // The camera's picture before its image effects, and the one between two effects.
  std::unique_ptr<RenderTexture> pictures[2];

  // The order matters: the context is made current, the GL objects are freed in it, and only then
  // do the context and the window go. Left to the members' own destruction, gpu would outlive the
  // context. The null checks serve an Open that failed half way.
  ~Impl() {
    if (context) SDL_GL_MakeCurrent(window, context);
    gpu.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }

  // Reads both sizes afresh from SDL and passes the drawable one on to Device and Camera, so it
  // can be called any number of times. A size of 0 becomes 1, which keeps divisions and render
  // targets valid.
  void UpdateSize() {
    SDL_GL_GetDrawableSize(window, &width, &height);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    width = std::max(width, 1);
    height = std::max(height, 1);
    Device::Settings().screenWidth = width;
    Device::Settings().screenHeight = height;
    Camera::SetScreenSize(width, height);
  }

  // Window pixels from the upper-left corner to drawable pixels from the lower-left one.
  Vector2 ToScreen(float x, float y) const {
    // With a 400x300 window on an 800x600 drawable both scales are 2, so a click at (100, 50)
    // becomes (200, 600 - 100) = (200, 500). A window size of 0 falls back to a scale of 1.
    const float sx = windowWidth > 0 ? static_cast<float>(width) / windowWidth : 1;
    const float sy = windowHeight > 0 ? static_cast<float>(height) / windowHeight : 1;
    return {x * sx, static_cast<float>(height) - y * sy};
  }

  // Draws the scene and the world-space UI as one camera sees them, into its target texture or the
  // window, by way of its image effects if it has some.
  void DrawCamera(Camera& camera, FrameCounters& counters);

  void Close() {
    // Closing the last window can bring both a close event and SDL_QUIT, and both end here. The
    // flag is set before Engine::Quit, so the quit runs once even if something it calls comes back
    // to Close. The window itself stays until its owner, seeing CloseRequested, destroys it.
    if (closed) return;
    closed = true;
    // Focus loss and quit reach every component: the player's data is saved.
    Engine::Quit();
  }
};

namespace {

// The open window, or null. Open refuses a second one while it is set, and ~Window clears it.
Window* g_current = nullptr;

// Letters and digits are mapped by their distance from the start of their range, the rest one by
// one. None means a key the engine does not follow, and PumpEvents drops it.
KeyCode MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>('a' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

// The way back from MapKey, for PushKey. A code without a case here becomes SDLK_UNKNOWN, which
// MapKey turns into None, so such a push ends without reaching Input.
SDL_Keycode UnmapKey(int code) {
  const auto key = static_cast<KeyCode>(code);
  if (code >= 'a' && code <= 'z') return SDLK_a + (code - 'a');
  if (code >= '0' && code <= '9') return SDLK_0 + (code - '0');
  switch (key) {
    case KeyCode::Escape: return SDLK_ESCAPE;
    case KeyCode::Space: return SDLK_SPACE;
    case KeyCode::Return: return SDLK_RETURN;
    case KeyCode::Backspace: return SDLK_BACKSPACE;
    case KeyCode::Tab: return SDLK_TAB;
    case KeyCode::Delete: return SDLK_DELETE;
    case KeyCode::UpArrow: return SDLK_UP;
    case KeyCode::DownArrow: return SDLK_DOWN;
    case KeyCode::RightArrow: return SDLK_RIGHT;
    case KeyCode::LeftArrow: return SDLK_LEFT;
    default: return SDLK_UNKNOWN;
  }
}

double Milliseconds(double seconds) { return seconds * 1000.0; }

}  // namespace

// Either variable is enough, and one that is set but empty counts as missing. Open asks this
// before it starts SDL, so a machine without a display gets a plain message.
bool Window::DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

Window* Window::Current() { return g_current; }

Window::Window(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Every failure returns null with the reason in error and leaves g_current unset, so Open can be
// tried again. The callbacks are installed only at the end, when nothing can fail any more and the
// Impl has its final owner.
std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  if (g_current) {
    error = "a window is open already";
    return nullptr;
  }
  if (!DisplayAvailable()) {
    error = "no display (DISPLAY is not set)";
    return nullptr;
  }
  // Touch screens give fingers, not a mouse as well: one press is one pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Closing the window is the player's quit, whatever else SDL would do with it.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the engine has its own SIGTERM/SIGINT handling
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("the video system did not start: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  // The attributes count only for what is created after them, so they come before the window and
  // the context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 16), std::max(settings.height, 16), flags);
  if (!impl->window) {
    error = std::string("the window could not be made: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  // epoxy gives the version as ten times the major number plus the minor one: 3.3 is 33. A context
  // below that is refused even though SDL made it.
  if (!impl->context || epoxy_gl_version() < 33) {
    error = std::string("no OpenGL 3.3 core context: ") + (impl->context ? "the driver offers less" : SDL_GetError());
    // Reset by hand before the video system stops, because ~Impl still needs SDL to delete the
    // context and destroy the window.
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 180, 320);
  // SDL_GL_SetSwapInterval returns 0 on success. Where vertical sync is refused, the interval is
  // set to 0 and the frame limit in Present does the pacing.
  impl->vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!impl->vsync) SDL_GL_SetSwapInterval(0);
  impl->UpdateSize();
  // A desktop window has no notch: all of the drawable is safe, whatever size it takes.
  Screen::ResetSafeArea();
  // When SDL cannot tell the density, the value already in the device settings stays.
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(impl->window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
    Device::Settings().screenDpi = dpi;

  impl->resources.Create();
  if (!impl->scene.Create(error) || !impl->ui.Create(impl->resources, error)) {
    impl.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  // The built-in effects come first and the game's own after them. The result of post.Create is
  // not looked at, so a window opens whatever comes of the effects; ShaderCompiled tells by name
  // which are there.
  std::vector<WindowDetail::EffectProgram> programs = WindowDetail::PostProcess::BuiltInPrograms();
  for (const auto& extra : settings.effectPrograms) programs.push_back({extra.shaderName, extra.fragmentSource});
  impl->post.Create(impl->resources, programs);

  std::unique_ptr<Window> window(new Window(std::move(impl)));
  g_current = window.get();
  Impl* state = window->_impl.get();
  // The lambdas keep the Impl rather than the Window. ~Window must take them back before it resets
  // the Impl, or a later pass would use freed memory.
  Graphics::SetPassHandler([state](RenderTexture& source, RenderTexture* destination, const Material* material) {
    state->post.Pass(source, destination, material);
  });
  // The three scene shaders are answered without a lookup, since scene.Create has succeeded by
  // now; other names depend on the effect programs.
  Shader::SetSupportQuery([state](std::string_view name) {
    if (name == "Lit" || name == "Unlit" || name == "Transparent") return true;
    return state->post.Compiled(std::string(name));
  });
  WindowDetail::AdScreen::Install();
  // Input fields place the caret at a click with the glyph widths the texts are drawn with.
  InputField::SetGlyphAdvance(
      [state](char32_t codePoint, int pixelSize, bool bold) { return state->ui.Advance(codePoint, pixelSize, bold); });
  // Typed text always reaches Input: a desktop has no on-screen keyboard to raise, and the
  // input field with the focus is the one that reads it.
  SDL_StartTextInput();
  return window;
}

// The callbacks go first, because those Open set with a lambda point into the Impl that is freed
// at the end.
Window::~Window() {
  WindowDetail::AdScreen::Uninstall();
  InputField::SetGlyphAdvance(nullptr);
  Graphics::SetPassHandler(nullptr);
  Shader::SetSupportQuery(nullptr);
  if (g_current == this) g_current = nullptr;
  // The GL objects go while the context is still there. The video system stays up for the
  // process: the next window reuses the display connection and its driver, which some drivers
  // cannot load twice in one process.
  _impl.reset();
}

int Window::Width() const { return _impl->width; }
int Window::Height() const { return _impl->height; }
bool Window::CloseRequested() const { return _impl->closed; }
const FrameStats& Window::LastFrameStats() const { return _impl->stats; }
bool Window::ShaderCompiled(const std::string& name) const { return _impl->post.Compiled(name); }

void Window::Resize(int width, int height) {
  SDL_SetWindowSize(_impl->window, std::max(width, 16), std::max(height, 16));
}

void Window::SetTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Empties SDL's queue, so everything since the last frame reaches Input and Engine before the
// step. Positions are turned into drawable pixels with the origin at the lower left on the way.
void Window::PumpEvents() {
  Impl& s = *_impl;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        s.Close();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            s.Close();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Engine::RaiseFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // A key or finger let go while another window has the focus sends no event here, so
            // everything is released now, before the components hear of the loss.
            Input::ReleaseAll();
            Engine::RaiseFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            Engine::RaisePause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            Engine::RaisePause(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          // SDL may send both events for one change. UpdateSize reads the sizes from SDL and not
          // from the event, so the second call does no harm.
          case SDL_WINDOWEVENT_RESIZED:
            s.UpdateSize();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Mouse events SDL makes out of touches are skipped as well as switched off by the hint in
        // Open, because the finger cases already feed that press. Other buttons than the left one
        // are not pointers.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
          Input::FeedPointerDown(0, s.ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        else
          Input::FeedPointerUp(0, s.ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::FeedPointerMove(0, s.ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger ids are the device's; pointer 0 is the mouse.
        const int id = 1 + static_cast<int>(event.tfinger.fingerId % 1000);
        // SDL gives finger positions as fractions from the upper-left corner, so only the drawable
        // size is needed. On a drawable 800 high, y = 0.25 becomes 0.75 * 800 = 600 from the
        // bottom.
        const Vector2 at{event.tfinger.x * static_cast<float>(s.width), (1 - event.tfinger.y) * static_cast<float>(s.height)};
        if (event.type == SDL_FINGERDOWN) Input::FeedPointerDown(id, at);
        if (event.type == SDL_FINGERMOTION) Input::FeedPointerMove(id, at);
        if (event.type == SDL_FINGERUP) Input::FeedPointerUp(id, at);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // The system repeats a held key, but Input gets one down and one up per press. Repeated
        // letters still arrive through SDL_TEXTINPUT.
        if (event.key.repeat) break;
        const KeyCode key = MapKey(event.key.keysym.sym);
        if (key == KeyCode::None) break;
        if (event.type == SDL_KEYDOWN)
          Input::FeedKeyDown(key);
        else
          Input::FeedKeyUp(key);
        break;
      }
      case SDL_TEXTINPUT:
        Input::FeedText(event.text.text);
        break;
      default:
        break;
    }
  }
}

void Window::Impl::DrawCamera(Camera& camera, FrameCounters& counters) {
  const std::shared_ptr<RenderTexture>& target = camera.TargetTexture();
  // Framebuffer 0 is the window itself, used when the camera has no target texture.
  const GLuint finalFramebuffer = target ? resources.Target(*target).framebuffer : 0;
  const int w = target ? target->Width() : width, h = target ? target->Height() : height;
  std::vector<ImageEffect*> effects = ImageEffect::OnCamera(camera);
  if (effects.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, finalFramebuffer);
    scene.Draw(camera, w, h, counters);
    ui.DrawWorld(camera, counters);
    return;
  }
  // Drawn into a picture of its own, then passed through each effect; the last one draws into
  // the camera's target (or the screen).
  if (!pictures[0] || pictures[0]->Width() != w || pictures[0]->Height() != h) {
    // The pair is kept between frames and made again only when a camera with effects needs another
    // size.
    pictures[0] = std::make_unique<RenderTexture>(w, h, 24);
    pictures[1] = std::make_unique<RenderTexture>(w, h, 24);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, resources.Target(*pictures[0]).framebuffer);
  scene.Draw(camera, w, h, counters);
  ui.DrawWorld(camera, counters);
  const auto start = std::chrono::steady_clock::now();
  // An effect's null destination means the window, so post has to know its framebuffer and size
  // before the first pass.
  post.SetScreen(0, width, height);
  RenderTexture* source = pictures[0].get();
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const bool last = i + 1 == effects.size();
    // The two pictures take turns, so no effect reads what it is writing. With three effects the
    // path is pictures[0] to pictures[1], back to pictures[0], then to the camera's target.
    RenderTexture* destination = last ? target.get() : (source == pictures[0].get() ? pictures[1].get() : pictures[0].get());
    // Taken once before the effect and thrown away, so that the count taken after it holds this
    // effect's passes alone.
    post.TakePassCount(nullptr);
    effects[i]->OnRenderImage(*source, destination);
    int passes = post.TakePassCount(destination);
    // An effect that drew nothing (no material) must not lose the picture.
    if (passes == 0) {
      post.Pass(*source, destination, nullptr);
      passes = 1;
    }
    counters.drawCalls += passes;
    counters.triangles += passes;
    // Only the last effect can have a null destination, and nothing reads the source after it.
    if (destination) source = destination;
  }
  counters.submitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Draws a whole frame into the back buffer without showing it. The overlay comes last, on
// framebuffer 0, so it covers what the cameras drew.
void Window::Render() {
  Impl& s = *_impl;
  SDL_GL_MakeCurrent(s.window, s.context);
  FrameCounters counters;
  std::vector<Camera*> cameras = Camera::AllCameras();
  // Render textures first (the previews the UI shows), then the screen's cameras, each by depth.
  std::stable_partition(cameras.begin(), cameras.end(), [](const Camera* c) { return c->TargetTexture() != nullptr; });
  bool screenDrawn = false;
  for (Camera* camera : cameras) {
    if (!camera->Owner()) continue;
    screenDrawn |= camera->TargetTexture() == nullptr;
    s.DrawCamera(*camera, counters);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!screenDrawn) {
    // No camera on the screen: the sky colour, so the UI has a ground.
    const Color sky = RenderSettings::SkyColor();
    glViewport(0, 0, s.width, s.height);
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  s.ui.DrawOverlay(s.width, s.height, counters);
  s.resources.EndFrame();
  s.stats.drawCalls = counters.drawCalls;
  s.stats.triangles = counters.triangles;
  s.stats.buildMilliseconds = Milliseconds(counters.buildSeconds);
  s.stats.submitMilliseconds = Milliseconds(counters.submitSeconds);
  s.presentedSinceRender = false;
}

// Shows the back buffer and, where neither vertical sync nor a limit of 0 or less rules it out,
// sleeps until the next frame is due.
void Window::Present() {
  Impl& s = *_impl;
  SDL_GL_SwapWindow(s.window);
  s.presentedSinceRender = true;
  if (s.vsync || s.settings.frameLimit <= 0) return;
  // The limiter: the next frame starts a 1/limit second after the last one was due.
  using namespace std::chrono;
  const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / s.settings.frameLimit));
  // Counted from the last due time and not from now, so small delays do not add up. At a limit of
  // 50 the period is 20 ms: a frame 60 ms behind is not slept for and the lag is caught up, while
  // one more than 80 ms behind starts the count again.
  s.nextFrame += period;
  const auto now = steady_clock::now();
  if (s.nextFrame > now)
    std::this_thread::sleep_until(s.nextFrame);
  else if (now - s.nextFrame > period * 4)
    s.nextFrame = now;  // far behind (a stall): start counting again instead of racing
}

// Events come before the step so that the game acts on this frame's input, and the drawing after
// it so that the picture shows the result.
void Window::RunFrame() {
  PumpEvents();
  Engine::Step();
  Render();
  Present();
}

std::unique_ptr<Texture2D> Window::ReadPixels() {
  Impl& s = *_impl;
  // After a present the back buffer holds nothing defined: draw the same picture again.
  if (s.presentedSinceRender) Render();
  auto picture = std::make_unique<Texture2D>(s.width, s.height);
  std::vector<Color32> pixels(static_cast<std::size_t>(s.width) * s.height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL's rows run from the bottom up, as the texture's.
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The alpha left in the back buffer is a by-product of blending, so the picture is made opaque.
  for (Color32& p : pixels) p.a = 255;
  picture->SetPixels32(std::move(pixels));
  return picture;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
  const std::unique_ptr<Texture2D> picture = ReadPixels();
  const std::vector<std::uint8_t> png = picture->EncodeToPNG();
  if (png.empty()) {
    error = "the picture could not be encoded";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  // Tested after the close, so one check covers a file that did not open, a failed write and a
  // failed flush.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Takes window units from the upper-left corner, as SDL reports a real mouse; PumpEvents does the
// scaling and the flip.
void Window::PushMouseButton(bool down, Vector2 windowPixel) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SDL_GetWindowID(_impl->window);
  event.button.which = 0;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = static_cast<Sint32>(windowPixel.x);
  event.button.y = static_cast<Sint32>(windowPixel.y);
  SDL_PushEvent(&event);
}

void Window::PushMouseMotion(Vector2 windowPixel) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(_impl->window);
  event.motion.which = 0;
  event.motion.x = static_cast<Sint32>(windowPixel.x);
  event.motion.y = static_cast<Sint32>(windowPixel.y);
  SDL_PushEvent(&event);
}

// kind is 0 for down, 1 for a move and anything else for up. The position is divided by the window
// size because SDL's fingers use fractions: x = 90 in a window 360 wide is 0.25, which PumpEvents
// makes 180 on a drawable 720 wide. Finger 0 arrives in Input as pointer 1.
void Window::PushFinger(int finger, int kind, Vector2 windowPixel) {
  SDL_Event event{};
  event.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  event.tfinger.fingerId = finger;
  event.tfinger.x = windowPixel.x / static_cast<float>(std::max(_impl->windowWidth, 1));
  event.tfinger.y = windowPixel.y / static_cast<float>(std::max(_impl->windowHeight, 1));
  SDL_PushEvent(&event);
}

void Window::PushKey(bool down, int keyCode) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(_impl->window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = UnmapKey(keyCode);
  SDL_PushEvent(&event);
}

// One SDL text event holds 32 bytes with the closing zero, so longer text is cut at 31; push it in
// several calls.
void Window::PushText(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = SDL_GetWindowID(_impl->window);
  SDL_strlcpy(event.text.text, utf8.c_str(), sizeof(event.text.text));
  SDL_PushEvent(&event);
}

void Window::PushClose() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = SDL_GetWindowID(_impl->window);
  SDL_PushEvent(&event);
}

}  // namespace Platform
