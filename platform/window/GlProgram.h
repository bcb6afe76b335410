// GlProgram: a compiled and linked GLSL program with its uniform locations looked up by name
// once, and the few GL objects the renderers share (a streaming vertex buffer).
//
//   GlProgram lit;
//   if (!lit.Build("lit", kLitVertex, kLitFragment, error)) Log::Error(error);
//   lit.Use(); glUniform3f(lit.Uniform("uFogColor"), r, g, b);
//
// Needs a current GL 3.3 core context.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace Platform::WindowDetail {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the compiler's log in error (the program stays unusable).
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
  bool Valid() const { return _program != 0; }
  void Use() const { glUseProgram(_program); }
  // -1 for a uniform the program does not have (GL ignores writes to -1).
  GLint Uniform(const char* name);

 private:
  GLuint _program = 0;
  std::unordered_map<std::string, GLint> _uniforms;
};

// A vertex buffer refilled every frame (orphaned before each fill, so the driver never waits for
// the GPU), with its vertex array.
class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  void Create();
  // Binds the vertex array and uploads the bytes.
  void Upload(const void* data, std::size_t bytes);
  void Bind() const { glBindVertexArray(_vao); }
  GLuint Vao() const { return _vao; }
  GLuint Vbo() const { return _vbo; }

 private:
  GLuint _vao = 0;
  GLuint _vbo = 0;
  std::size_t _capacity = 0;
};

}  // namespace Platform::WindowDetail
