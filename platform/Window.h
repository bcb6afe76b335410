// Window: the desktop window the game is played in. It draws every camera of the scene and every
// canvas of the UI with OpenGL 3.3 core (flat-shaded lit meshes under the sun, ambient light and
// fog into the sky, blob shadows, trails and particles, image-effect passes, UI quads and glyph
// atlases), and turns the mouse, touch, keyboard, focus and close into Input and the engine's
// application events. The renderer only reads the scene and the UI: no game state changes here.
//
//   std::string error;
//   auto window = Platform::Window::Open({}, error);          // nullptr without a display
//   while (window && !Platform::Engine::QuitRequested()) window->RunFrame();
//   window->SaveScreenshot("home.png", error);                 // the picture last drawn
//
// Coordinates: Input gets pixels of the drawable with the origin at the lower-left corner, as
// the UI and the cameras use them; the screen size (Camera and Device) follows the window's.
// A close of the window raises focus loss and Engine::Quit (so the player's data is saved); focus
// changes raise Engine::RaiseFocus, minimising Engine::RaisePause. Escape is fed as KeyCode::Escape
// (the back button), Space as KeyCode::Space (a swing key), typed text as Input::FeedText (on
// from the start; SetTextInput(false) stops it).
//
// One window per process, main thread only. Only platform/ includes SDL and OpenGL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/rendering/Texture2D.h"

namespace Platform {

struct WindowSettings {
  std::string title = "Parvenza";
  // The drawable's size in pixels: a phone upright (9:16), small enough for a desktop screen.
  int width = 450;
  int height = 800;
  bool resizable = true;
  // Swap with the display's refresh; where the driver refuses (Xvfb), the limiter holds 60 fps.
  bool vsync = true;
  // Frames per second the limiter holds when there is no vsync; 0: none (tests, screenshots,
  // benchmarks, which drive their own clock).
  int frameLimit = 60;
  // Image-effect programs besides the built-in ones (ImageEffectShaders): the shader name a
  // material gives, and a GLSL 3.30 core fragment stage that reads `in vec2 vUv`, the picture as
  // `uniform sampler2D _MainTex` and the material's properties as uniforms of their names. One
  // that does not compile is logged and its shader is not supported.
  struct EffectProgram {
    std::string shaderName;
    std::string fragmentSource;
  };
  std::vector<EffectProgram> effectPrograms;
};

// What the last Render cost and drew.
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  // CPU time of walking the scene and the UI and filling the vertex buffers, and of handing them
  // to OpenGL (without waiting for the GPU), in milliseconds.
  double buildMilliseconds = 0;
  double submitMilliseconds = 0;
};

class Window {
 public:
  // Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY set).
  static bool DisplayAvailable();
  // Opens the window with a GL 3.3 core context; nullptr, with the reason in error, when no
  // window or no such context can be had. Another window open already is an error too.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  // The open window, or nullptr.
  static Window* Current();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Takes the system's events: pointer, keys, text, focus, resize and close.
  void PumpEvents();
  // Draws the scene and the UI into the back buffer.
  void Render();
  // Shows the back buffer, then waits for vsync or the limiter.
  void Present();
  // One frame of the game: PumpEvents, Engine::Step, Render, Present.
  void RunFrame();

  // The drawable's size in pixels.
  int Width() const;
  int Height() const;
  // The window was closed (by the player or the system).
  bool CloseRequested() const;

  // The picture of the last Render, rows from the bottom up (as textures). After a Present the
  // scene is drawn again first (the back buffer is undefined then): the same picture, since
  // drawing changes nothing.
  std::unique_ptr<Texture2D> ReadPixels();
  // That picture as a PNG file. False, with the reason in error, when it cannot be written.
  bool SaveScreenshot(const std::string& path, std::string& error);

  const FrameStats& LastFrameStats() const;
  // Whether the image-effect program of that name compiled (Shader::IsSupported answers this).
  bool ShaderCompiled(const std::string& name) const;

  // Sets the window's size in window pixels, as the player dragging its edge would: the screen
  // size follows at the next PumpEvents (and the UI's canvas scalers at the next frame).
  void Resize(int width, int height);

  // Whether typed text goes to Input::FeedText (on when the window opens).
  void SetTextInput(bool on);

  // Events as the system would send them, pushed into the window's event queue and taken by the
  // next PumpEvents, so tests and demos go through the same path as the player. Positions are
  // window pixels from the upper-left corner, as the system gives them.
  void PushMouseButton(bool down, Vector2 windowPixel);
  void PushMouseMotion(Vector2 windowPixel);
  void PushFinger(int finger, int kind, Vector2 windowPixel);  // kind: 0 down, 1 move, 2 up
  void PushKey(bool down, int keyCode);                        // a KeyCode value
  void PushText(const std::string& utf8);
  void PushClose();

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

}  // namespace Platform
