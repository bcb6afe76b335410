/*
 * Wraps GL programs and streamed vertex data in owning objects. Build passes both stages through
 * Compile, links them and stores the program only on success; Uniform then serves locations from a
 * map. A StreamBuffer needs Create once before its first Upload. Both destructors delete GL names,
 * so the context must still be current when they run.
 */
#include "platform/window/GlProgram.h"

#include <vector>

namespace Platform::WindowDetail {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed byte, so an empty log still yields a terminated string.
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.data();
}

// Returns 0 on failure, with the log read before the shader is deleted; on success error is left
// alone.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  error = ShaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (_program) glDeleteProgram(_program);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  std::string stageError;
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, stageError);
  if (!vertex) {
    error = "program " + name + ", vertex stage: " + stageError;
    return false;
  }
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, stageError);
  if (!fragment) {
    glDeleteShader(vertex);
    error = "program " + name + ", fragment stage: " + stageError;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // An attached shader is only marked for deletion and goes when the program does, so this covers
  // a failed link too.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    error = "program " + name + ", link: " + log.data();
    return false;
  }
  _program = program;
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = _uniforms.find(name);
  if (it != _uniforms.end()) return it->second;
  GLint location = _program ? glGetUniformLocation(_program, name) : -1;
  // A -1 is cached like any other answer, so ask only after Build has succeeded.
  _uniforms.emplace(name, location);
  return location;
}

StreamBuffer::~StreamBuffer() {
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

void StreamBuffer::Create() {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  // Both stay bound, so the caller can go on to set the attribute pointers that the vertex array
  // records against this buffer.
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
}

void StreamBuffer::Upload(const void* data, std::size_t bytes) {
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // Growing reallocates; otherwise the old storage is orphaned so this frame never waits on the
  // GPU still reading the last one.
  if (bytes > _capacity) _capacity = bytes * 3 / 2 + 4096;
  // A fill of 10000 bytes raises the capacity to 19096; later fills up to that size keep it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace Platform::WindowDetail
