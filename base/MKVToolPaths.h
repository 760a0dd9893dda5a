#pragma once

#include <QString>

namespace velmora {

// Set once at start-up, before any worker runs; read by every tool run.
extern QString MKVInfoPath;
extern QString MKVPropEditPath;
extern QString MKVExtractPath;
extern QString MKVMergePath;

// Each tool from the program's folder when it is there, else the first one on PATH, else its
// bare name (which the check before a run then reports as missing).
void SetToolPathsFromProgramFolder(const QString &ProgramFolder);

} // namespace velmora
