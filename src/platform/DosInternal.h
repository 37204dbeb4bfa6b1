#pragma once
// Shared between the platform's own sources.
#include <string>

void ResetDosState();
void ResetFiles();
void CloseAllFiles();
const std::string& FirstArgumentHostBytes();
// The host name of the file opened last, as found on disk.
const std::string& LastOpenedHostName();
