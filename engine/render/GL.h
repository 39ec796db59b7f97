/*
 * Two macro lists, each entry a pointer type and a call's name, are the single source for the
 * declarations here and for the definitions and loading done in GL.cpp. The list a call stands in
 * decides what its absence means: in the first it makes LoadGl fail, in the second it leaves a
 * null pointer behind. Prototypes are switched off before gl3.h is included, so that header
 * supplies only types and constants and the gl names are free for the pointers. Those are one
 * global set: make a context current, call LoadGl, then ask for the version or draw.
 */
#pragma once
// OpenGL for every file of the renderer that draws. The declarations are those of GLES 3.0, which desktop
// GL 3.3 core shares for every call and constant the renderer uses; each call is a pointer in namespace
// eng, filled by LoadGl from the current context through SDL_GL_GetProcAddress, so the same code runs on
// a desktop GL context, on EGL and on a phone's GLES one, with no loader library of its own.
//
//   std::string error;
//   if (!eng::LoadGl(&error)) …;          // a context is current
//   glClear(GL_COLOR_BUFFER_BIT);        // inside namespace eng; eng::glClear elsewhere
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

// The GLES 3.0 calls that desktop GL 3.3 core has too: a context must give every one.
#define SD_GL_CALLS(X)                                                                     \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                             \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                               \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                   \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                   \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                         \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                       \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                 \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                   \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                             \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                             \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                     \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                   \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                           \
    X(PFNGLCLEARPROC, glClear)                                                             \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                   \
    X(PFNGLCLEARSTENCILPROC, glClearStencil)                                               \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                             \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                               \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D)                         \
    X(PFNGLCOPYTEXIMAGE2DPROC, glCopyTexImage2D)                                           \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, glCopyTexSubImage2D)                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                             \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                               \
    X(PFNGLCULLFACEPROC, glCullFace)                                                       \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                             \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                   \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                             \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                 \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                               \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                     \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                     \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                               \
    X(PFNGLDISABLEPROC, glDisable)                                                         \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                   \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                               \
    X(PFNGLENABLEPROC, glEnable)                                                           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                         \
    X(PFNGLFINISHPROC, glFinish)                                                           \
    X(PFNGLFLUSHPROC, glFlush)                                                             \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                               \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                   \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                           \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                         \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                       \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                 \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib)                                         \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)                                       \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders)                                   \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)                                     \
    X(PFNGLGETBOOLEANVPROC, glGetBooleanv)                                                 \
    X(PFNGLGETBUFFERPARAMETERIVPROC, glGetBufferParameteriv)                               \
    X(PFNGLGETERRORPROC, glGetError)                                                       \
    X(PFNGLGETFLOATVPROC, glGetFloatv)                                                     \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                 \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                     \
    X(PFNGLGETRENDERBUFFERPARAMETERIVPROC, glGetRenderbufferParameteriv)                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                 \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                       \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource)                                         \
    X(PFNGLGETSTRINGPROC, glGetString)                                                     \
    X(PFNGLGETTEXPARAMETERFVPROC, glGetTexParameterfv)                                     \
    X(PFNGLGETTEXPARAMETERIVPROC, glGetTexParameteriv)                                     \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv)                                               \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv)                                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                   \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv)                                     \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv)                                     \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv)                         \
    X(PFNGLHINTPROC, glHint)                                                               \
    X(PFNGLISBUFFERPROC, glIsBuffer)                                                       \
    X(PFNGLISENABLEDPROC, glIsEnabled)                                                     \
    X(PFNGLISFRAMEBUFFERPROC, glIsFramebuffer)                                             \
    X(PFNGLISPROGRAMPROC, glIsProgram)                                                     \
    X(PFNGLISRENDERBUFFERPROC, glIsRenderbuffer)                                           \
    X(PFNGLISSHADERPROC, glIsShader)                                                       \
    X(PFNGLISTEXTUREPROC, glIsTexture)                                                     \
    X(PFNGLLINEWIDTHPROC, glLineWidth)                                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                 \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                 \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                             \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                   \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                 \
    X(PFNGLSAMPLECOVERAGEPROC, glSampleCoverage)                                           \
    X(PFNGLSCISSORPROC, glScissor)                                                         \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                               \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc)                                                 \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate)                                 \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                                                 \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate)                                 \
    X(PFNGLSTENCILOPPROC, glStencilOp)                                                     \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)                                     \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                   \
    X(PFNGLTEXPARAMETERFPROC, glTexParameterf)                                             \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv)                                           \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                             \
    X(PFNGLTEXPARAMETERIVPROC, glTexParameteriv)                                           \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                     \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                   \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                     \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                   \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                     \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                   \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                     \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv)                                                   \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                     \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                   \
    X(PFNGLUNIFORM3IPROC, glUniform3i)                                                     \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv)                                                   \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                     \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                   \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                     \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv)                                                   \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv)                                       \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv)                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                       \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                   \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram)                                         \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f)                                           \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv)                                         \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f)                                           \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv)                                         \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f)                                           \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv)                                         \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                           \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv)                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                 \
    X(PFNGLVIEWPORTPROC, glViewport)                                                       \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                   \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements)                                     \
    X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                   \
    X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D)                                             \
    X(PFNGLCOPYTEXSUBIMAGE3DPROC, glCopyTexSubImage3D)                                     \
    X(PFNGLCOMPRESSEDTEXIMAGE3DPROC, glCompressedTexImage3D)                               \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC, glCompressedTexSubImage3D)                         \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                                   \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                             \
    X(PFNGLISQUERYPROC, glIsQuery)                                                         \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                                   \
    X(PFNGLENDQUERYPROC, glEndQuery)                                                       \
    X(PFNGLGETQUERYIVPROC, glGetQueryiv)                                                   \
    X(PFNGLGETQUERYOBJECTUIVPROC, glGetQueryObjectuiv)                                     \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                 \
    X(PFNGLGETBUFFERPOINTERVPROC, glGetBufferPointerv)                                     \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                 \
    X(PFNGLUNIFORMMATRIX2X3FVPROC, glUniformMatrix2x3fv)                                   \
    X(PFNGLUNIFORMMATRIX3X2FVPROC, glUniformMatrix3x2fv)                                   \
    X(PFNGLUNIFORMMATRIX2X4FVPROC, glUniformMatrix2x4fv)                                   \
    X(PFNGLUNIFORMMATRIX4X2FVPROC, glUniformMatrix4x2fv)                                   \
    X(PFNGLUNIFORMMATRIX3X4FVPROC, glUniformMatrix3x4fv)                                   \
    X(PFNGLUNIFORMMATRIX4X3FVPROC, glUniformMatrix4x3fv)                                   \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                         \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)           \
    X(PFNGLFRAMEBUFFERTEXTURELAYERPROC, glFramebufferTextureLayer)                         \
    X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                                           \
    X(PFNGLFLUSHMAPPEDBUFFERRANGEPROC, glFlushMappedBufferRange)                           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                         \
    X(PFNGLISVERTEXARRAYPROC, glIsVertexArray)                                             \
    X(PFNGLBEGINTRANSFORMFEEDBACKPROC, glBeginTransformFeedback)                           \
    X(PFNGLENDTRANSFORMFEEDBACKPROC, glEndTransformFeedback)                               \
    X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                                         \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                           \
    X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, glTransformFeedbackVaryings)                     \
    X(PFNGLGETTRANSFORMFEEDBACKVARYINGPROC, glGetTransformFeedbackVarying)                 \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                               \
    X(PFNGLGETVERTEXATTRIBIIVPROC, glGetVertexAttribIiv)                                   \
    X(PFNGLGETVERTEXATTRIBIUIVPROC, glGetVertexAttribIuiv)                                 \
    X(PFNGLVERTEXATTRIBI4IPROC, glVertexAttribI4i)                                         \
    X(PFNGLVERTEXATTRIBI4UIPROC, glVertexAttribI4ui)                                       \
    X(PFNGLVERTEXATTRIBI4IVPROC, glVertexAttribI4iv)                                       \
    X(PFNGLVERTEXATTRIBI4UIVPROC, glVertexAttribI4uiv)                                     \
    X(PFNGLGETUNIFORMUIVPROC, glGetUniformuiv)                                             \
    X(PFNGLGETFRAGDATALOCATIONPROC, glGetFragDataLocation)                                 \
    X(PFNGLUNIFORM1UIPROC, glUniform1ui)                                                   \
    X(PFNGLUNIFORM2UIPROC, glUniform2ui)                                                   \
    X(PFNGLUNIFORM3UIPROC, glUniform3ui)                                                   \
    X(PFNGLUNIFORM4UIPROC, glUniform4ui)                                                   \
    X(PFNGLUNIFORM1UIVPROC, glUniform1uiv)                                                 \
    X(PFNGLUNIFORM2UIVPROC, glUniform2uiv)                                                 \
    X(PFNGLUNIFORM3UIVPROC, glUniform3uiv)                                                 \
    X(PFNGLUNIFORM4UIVPROC, glUniform4uiv)                                                 \
    X(PFNGLCLEARBUFFERIVPROC, glClearBufferiv)                                             \
    X(PFNGLCLEARBUFFERUIVPROC, glClearBufferuiv)                                           \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv)                                             \
    X(PFNGLCLEARBUFFERFIPROC, glClearBufferfi)                                             \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                                   \
    X(PFNGLCOPYBUFFERSUBDATAPROC, glCopyBufferSubData)                                     \
    X(PFNGLGETUNIFORMINDICESPROC, glGetUniformIndices)                                     \
    X(PFNGLGETACTIVEUNIFORMSIVPROC, glGetActiveUniformsiv)                                 \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                               \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, glGetActiveUniformBlockiv)                         \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, glGetActiveUniformBlockName)                     \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                                 \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                             \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                     \
    X(PFNGLISSYNCPROC, glIsSync)                                                           \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                                   \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                           \
    X(PFNGLWAITSYNCPROC, glWaitSync)                                                       \
    X(PFNGLGETINTEGER64VPROC, glGetInteger64v)                                             \
    X(PFNGLGETSYNCIVPROC, glGetSynciv)                                                     \
    X(PFNGLGETBUFFERPARAMETERI64VPROC, glGetBufferParameteri64v)                           \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                 \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                           \
    X(PFNGLISSAMPLERPROC, glIsSampler)                                                     \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                 \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                     \
    X(PFNGLSAMPLERPARAMETERIVPROC, glSamplerParameteriv)                                   \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                     \
    X(PFNGLSAMPLERPARAMETERFVPROC, glSamplerParameterfv)                                   \
    X(PFNGLGETSAMPLERPARAMETERIVPROC, glGetSamplerParameteriv)                             \
    X(PFNGLGETSAMPLERPARAMETERFVPROC, glGetSamplerParameterfv)                             \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)
// The GLES 3.0 calls that desktop GL has only from a later version: null on a context without them, so
// look at the pointer before calling one.
#define SD_GL_NEWER_CALLS(X)                                         \
    X(PFNGLCLEARDEPTHFPROC, glClearDepthf)                           \
    X(PFNGLDEPTHRANGEFPROC, glDepthRangef)                           \
    X(PFNGLGETSHADERPRECISIONFORMATPROC, glGetShaderPrecisionFormat) \
    X(PFNGLRELEASESHADERCOMPILERPROC, glReleaseShaderCompiler)       \
    X(PFNGLSHADERBINARYPROC, glShaderBinary)                         \
    X(PFNGLBINDTRANSFORMFEEDBACKPROC, glBindTransformFeedback)       \
    X(PFNGLDELETETRANSFORMFEEDBACKSPROC, glDeleteTransformFeedbacks) \
    X(PFNGLGENTRANSFORMFEEDBACKSPROC, glGenTransformFeedbacks)       \
    X(PFNGLISTRANSFORMFEEDBACKPROC, glIsTransformFeedback)           \
    X(PFNGLPAUSETRANSFORMFEEDBACKPROC, glPauseTransformFeedback)     \
    X(PFNGLRESUMETRANSFORMFEEDBACKPROC, glResumeTransformFeedback)   \
    X(PFNGLGETPROGRAMBINARYPROC, glGetProgramBinary)                 \
    X(PFNGLPROGRAMBINARYPROC, glProgramBinary)                       \
    X(PFNGLPROGRAMPARAMETERIPROC, glProgramParameteri)               \
    X(PFNGLINVALIDATEFRAMEBUFFERPROC, glInvalidateFramebuffer)       \
    X(PFNGLINVALIDATESUBFRAMEBUFFERPROC, glInvalidateSubFramebuffer) \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D)                         \
    X(PFNGLTEXSTORAGE3DPROC, glTexStorage3D)                         \
    X(PFNGLGETINTERNALFORMATIVPROC, glGetInternalformativ)

namespace eng {

// Makes one line such as extern PFNGLCLEARPROC glClear; from each entry. The extern is essential:
// without it each source file that includes this header would define its own pointers, and the
// program would fail to link on duplicate symbols. The type must match the one used for the
// definition, which holds because both come from the same entry.
#define SD_GL_DECLARE(type, name) extern type name;
// Both lists are declared alike, so the compiler does not tell a required call from one that may
// be null; only the list it stands in does. The helper macro is undefined again afterwards to keep
// it out of the including files, while the two list macros stay defined because GL.cpp expands
// them again to define and to load the pointers.
SD_GL_CALLS(SD_GL_DECLARE)
SD_GL_NEWER_CALLS(SD_GL_DECLARE)
#undef SD_GL_DECLARE

// What the current context is: GLES or desktop GL, and its version as 10 * major + minor.
struct GlVersion {
    // Check this along with the number, because the two families count their versions separately:
    // a GLES 3.2 context gives 32 and a desktop 3.2 context gives 32 as well, yet they offer
    // different calls. It can be true while number is 0, when the text named GLES but held no
    // readable version.
    bool es = false;
    // 0 means that the version is unknown: no text, text that could not be read, or
    // CurrentGlVersion called before LoadGl. Otherwise the minor part takes one digit and is
    // capped at 9, so within one family plain comparison puts versions in order: 3.3 is 33, 4.6 is
    // 46, and 33 < 46. A test for a minimum version such as number >= 43 therefore also turns down
    // the unknown case.
    int number = 0;
};
// Reads a GL_VERSION string: "4.6 (Core Profile) Mesa 22.3.6" or "OpenGL ES 3.0 Mesa 22.3.6".
GlVersion ParseGlVersion(const char* text);

// Fills every call from the current context (again for each context a renderer attaches to). False,
// with the calls it could not find named, when the context lacks one the renderer may use.
bool LoadGl(std::string* error);
// The version of the current context (after LoadGl).
GlVersion CurrentGlVersion();
}  // namespace eng
