#pragma once

#include <QString>

namespace velmora {

// Set once at start-up, before any worker runs; read by every tool run.
extern QString MKVInfoPath;
extern QString MKVPropEditPath;
extern QString MKVExtractPath;
extern QString MKVMergePath;
// The frame grabber; shipped in the "Tools" subfolder rather than beside the program.
extern QString FFmpegPath;

// Each tool from the program's folder (ffmpeg from its "Tools" subfolder) when it is an
// executable file there, else the first one on PATH, else its bare name (which the check before a
// run then reports as missing).
void SetToolPathsFromProgramFolder(const QString &ProgramFolder);

} // namespace velmora
