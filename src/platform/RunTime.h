#pragma once
// What the run time gives every module: zeroed module state, the real type and its rounding.
#include <cmath>
#include <cstdint>

// Module-level variables live in one section that the run time's start-up clears, as the PC
// run time clears its data segment: every module starts from zero, in tests as in a real run.
#define ModuleState [[gnu::section("pcxlens_state")]]

// Sets every ModuleState variable of every module to zero.
void ClearModuleState();

// The real number type of the lens and the zoom.
using Real = double;

// Nearest integer, halves away from zero, as the run time's Round.
inline int32_t Round(Real v) { return static_cast<int32_t>(std::round(v)); }

// The program: the modules' initialisation steps and the main body, defined by the system.
// The run time calls it after its own start-up and ends the program with 0 when it returns.
void ProgramMain();
