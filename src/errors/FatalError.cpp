#include "errors/FatalError.h"

#include "platform/Dos.h"
#include "platform/RunTime.h"

ModuleState uint8_t ErrorExitCode;

void FatalErrorInit() { ErrorExitCode = 1; }
void Fatal(const ShortString&, const ShortString&) { ProgramEnd(ErrorExitCode); }
void FatalDetail(const ShortString&, const ShortString&, const ShortString&) { ProgramEnd(ErrorExitCode); }
