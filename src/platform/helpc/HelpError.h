/*
 * Kinds of failure when writing or compiling a help project.
 */
#pragma once

namespace helpc {

enum class HelpError { EncodingMissing, WriteFailed, ProgramMissing, StartFailed, TimedOut, Cancelled, CompileFailed };

} // namespace helpc
