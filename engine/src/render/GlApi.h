/*
 * Describes each GL function once, in a list macro that takes another macro as its argument and
 * applies it to every entry. Here the list yields the pointer declarations in namespace gl;
 * GlApi.cpp expands the same list for the definitions and for the lookups in Load, so the three
 * cannot drift apart. The pointers are shared by all code that includes the header and start out
 * null, so a context has to be current and Load has to succeed before the first call through them.
 */
#pragma once
// OpenGL entry points, loaded at run time through SDL_GL_GetProcAddress so
// that nothing links libGL and the same code runs on a GLES 3.0 context.
// Only functions present in both GL 3.3 core and GLES 3.0 are listed.
#include <SDL2/SDL_opengl.h>

// An entry holds the return type, the GL name without its gl prefix, and the parameter list in its
// own parentheses, which keep its commas from splitting the macro's arguments. The entry for Clear
// thus becomes the pointer gl::Clear and is looked up as "glClear". Names and signatures must
// match GL exactly, because Load casts the address to the declared type and nothing checks it.
// Adding a function takes one entry here, but Load then fails on a driver that lacks it. Every
// line except the last needs its trailing backslash.
#define HH_GL_FUNCTIONS(X)                                                                                 \
    X(void, Clear, (GLbitfield mask))                                                                      \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                      \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                            \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                             \
    X(void, Enable, (GLenum cap))                                                                          \
    X(void, Disable, (GLenum cap))                                                                         \
    X(void, BlendFunc, (GLenum s, GLenum d))                                                               \
    X(void, DepthFunc, (GLenum f))                                                                         \
    X(void, DepthMask, (GLboolean m))                                                                      \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                               \
    X(void, CullFace, (GLenum m))                                                                          \
    X(void, FrontFace, (GLenum m))                                                                         \
    X(void, PolygonOffset, (GLfloat f, GLfloat u))                                                         \
    X(GLenum, GetError, (void))                                                                            \
    X(const GLubyte*, GetString, (GLenum name))                                                            \
    X(void, GetIntegerv, (GLenum name, GLint * data))                                                      \
    X(void, PixelStorei, (GLenum name, GLint v))                                                           \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* p))             \
    X(void, ReadBuffer, (GLenum src))                                                                      \
    X(void, DrawBuffers, (GLsizei n, const GLenum* bufs))                                                  \
    X(void, GenTextures, (GLsizei n, GLuint * t))                                                          \
    X(void, DeleteTextures, (GLsizei n, const GLuint* t))                                                  \
    X(void, BindTexture, (GLenum target, GLuint t))                                                        \
    X(void, ActiveTexture, (GLenum unit))                                                                  \
    X(void, TexImage2D,                                                                                    \
      (GLenum target, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint b, GLenum fmt, GLenum type,     \
       const void* data))                                                                                  \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint v))                                          \
    X(void, GenerateMipmap, (GLenum target))                                                               \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                         \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* idx))                      \
    X(void, DrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* idx, GLsizei n))  \
    X(void, GenBuffers, (GLsizei n, GLuint * b))                                                           \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* b))                                                   \
    X(void, BindBuffer, (GLenum target, GLuint b))                                                         \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                  \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))           \
    X(void, GenVertexArrays, (GLsizei n, GLuint * a))                                                      \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* a))                                              \
    X(void, BindVertexArray, (GLuint a))                                                                   \
    X(void, EnableVertexAttribArray, (GLuint i))                                                           \
    X(void, VertexAttribPointer,                                                                           \
      (GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* p))                  \
    X(void, VertexAttribDivisor, (GLuint i, GLuint d))                                                     \
    X(GLuint, CreateShader, (GLenum type))                                                                 \
    X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* src, const GLint* len))               \
    X(void, CompileShader, (GLuint s))                                                                     \
    X(void, GetShaderiv, (GLuint s, GLenum name, GLint * v))                                               \
    X(void, GetShaderInfoLog, (GLuint s, GLsizei max, GLsizei * len, GLchar * log))                        \
    X(void, DeleteShader, (GLuint s))                                                                      \
    X(GLuint, CreateProgram, (void))                                                                       \
    X(void, AttachShader, (GLuint p, GLuint s))                                                            \
    X(void, LinkProgram, (GLuint p))                                                                       \
    X(void, GetProgramiv, (GLuint p, GLenum name, GLint * v))                                              \
    X(void, GetProgramInfoLog, (GLuint p, GLsizei max, GLsizei * len, GLchar * log))                       \
    X(void, DeleteProgram, (GLuint p))                                                                     \
    X(void, UseProgram, (GLuint p))                                                                        \
    X(GLint, GetUniformLocation, (GLuint p, const GLchar* name))                                           \
    X(void, Uniform1i, (GLint loc, GLint v))                                                               \
    X(void, Uniform1f, (GLint loc, GLfloat v))                                                             \
    X(void, Uniform2f, (GLint loc, GLfloat a, GLfloat b))                                                  \
    X(void, Uniform3f, (GLint loc, GLfloat a, GLfloat b, GLfloat c))                                       \
    X(void, Uniform4f, (GLint loc, GLfloat a, GLfloat b, GLfloat c, GLfloat d))                            \
    X(void, UniformMatrix4fv, (GLint loc, GLsizei n, GLboolean t, const GLfloat* v))                       \
    X(void, GenFramebuffers, (GLsizei n, GLuint * f))                                                      \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* f))                                              \
    X(void, BindFramebuffer, (GLenum target, GLuint f))                                                    \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attach, GLenum textarget, GLuint t, GLint level)) \
    X(GLenum, CheckFramebufferStatus, (GLenum target))

namespace gl {
// For Clear this expands to extern void(APIENTRY* Clear)(GLbitfield mask). APIENTRY carries the
// calling convention of the platform's GL, so it has to appear here, in the definition and in the
// cast inside Load alike, or a call could pass its arguments wrongly. The extern leaves storage to
// the single definition in GlApi.cpp; without it each source file including this header would
// define the pointers again and linking would fail.
#define HH_GL_DECLARE(ret, name, args) extern ret(APIENTRY* name) args;
// The results are variables, so gl::Clear(mask) calls through a pointer, and code can compare one
// with null, as GlRenderBackend's destructor does. The namespace keeps short names such as Enable
// and Clear from clashing with other code. The helper macro is undefined straight after use so
// that it does not reach including files, whereas HH_GL_FUNCTIONS stays defined for GlApi.cpp to
// expand.
HH_GL_FUNCTIONS(HH_GL_DECLARE)
#undef HH_GL_DECLARE

// Loads every entry point from the current context; false names the first
// missing one in `missing`.
bool Load(const char** missing);
}  // namespace gl
