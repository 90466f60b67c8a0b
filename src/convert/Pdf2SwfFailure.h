#pragma once

#include "CheckedToolRun.h"

#include <QString>

namespace flintvale {

// Why a pdf2swf run failed, in the window's words: the rest of a sentence whose subject is the
// PDF file ("is protected by a password"). The kind of failure is the one the tool's exit status
// states (`pdf2swf -h` lists them); its own line, written for its command line, is used only for
// failures of no listed kind, cut before any advice on its switches. tool: the program that
// was run; output: the movie it was to write.
QString Pdf2SwfFailure(const ToolEnd& end, const QString& tool, const QString& output);

} // namespace flintvale
