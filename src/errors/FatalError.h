#pragma once
// The French report that ends the program on a failure.
#include <cstdint>

#include "platform/ShortString.h"

extern uint8_t ErrorExitCode;

void FatalErrorInit();
[[noreturn]] void Fatal(const ShortString& action, const ShortString& message);
[[noreturn]] void FatalDetail(const ShortString& action, const ShortString& message, const ShortString& detail);
