#pragma once

// Every OpenGL entry point the window's drawing calls, in one list. Each is in OpenGL ES 3.0 as
// well as in OpenGL 3.3 core, with the same meaning, so that the same drawing code runs on
// WebGL 2. Drawing code calls them through the gl:: table below, loaded once a context is
// current; drawing code never calls an entry point that is not listed here.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES  // the prototypes give each entry point its type
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#define BUSGAME_GL_ENTRY_POINTS(X)    \
    X(ActiveTexture)                  \
    X(AttachShader)                   \
    X(BindBuffer)                     \
    X(BindFramebuffer)                \
    X(BindRenderbuffer)               \
    X(BindTexture)                    \
    X(BindVertexArray)                \
    X(BlendFunc)                      \
    X(BlitFramebuffer)                \
    X(BufferData)                     \
    X(BufferSubData)                  \
    X(CheckFramebufferStatus)         \
    X(Clear)                          \
    X(ClearColor)                     \
    X(ColorMask)                      \
    X(CompileShader)                  \
    X(CreateProgram)                  \
    X(CreateShader)                   \
    X(CullFace)                       \
    X(DeleteBuffers)                  \
    X(DeleteFramebuffers)             \
    X(DeleteProgram)                  \
    X(DeleteRenderbuffers)            \
    X(DeleteShader)                   \
    X(DeleteTextures)                 \
    X(DeleteVertexArrays)             \
    X(DepthFunc)                      \
    X(DepthMask)                      \
    X(Disable)                        \
    X(DrawArrays)                     \
    X(DrawBuffers)                    \
    X(Enable)                         \
    X(EnableVertexAttribArray)        \
    X(FramebufferRenderbuffer)        \
    X(FramebufferTexture2D)           \
    X(GenBuffers)                     \
    X(GenFramebuffers)                \
    X(GenRenderbuffers)               \
    X(GenTextures)                    \
    X(GenVertexArrays)                \
    X(GenerateMipmap)                 \
    X(GetError)                       \
    X(GetIntegerv)                    \
    X(GetProgramInfoLog)              \
    X(GetProgramiv)                   \
    X(GetShaderInfoLog)               \
    X(GetShaderiv)                    \
    X(GetString)                      \
    X(GetUniformLocation)             \
    X(LinkProgram)                    \
    X(PixelStorei)                    \
    X(PolygonOffset)                  \
    X(ReadBuffer)                     \
    X(ReadPixels)                     \
    X(RenderbufferStorageMultisample) \
    X(ShaderSource)                   \
    X(TexImage2D)                     \
    X(TexParameteri)                  \
    X(Uniform1f)                      \
    X(Uniform1i)                      \
    X(Uniform2f)                      \
    X(Uniform3f)                      \
    X(Uniform4f)                      \
    X(UniformMatrix4fv)               \
    X(UseProgram)                     \
    X(VertexAttribPointer)            \
    X(Viewport)

namespace gl {

#define BUSGAME_GL_DECLARE(name) extern decltype(&::gl##name) name;
BUSGAME_GL_ENTRY_POINTS(BUSGAME_GL_DECLARE)
#undef BUSGAME_GL_DECLARE

// Looks every entry point up in the current context; false, naming the first one missing, when
// the context lacks one.
bool Load(std::string& missing);

}  // namespace gl
