#pragma once
// DOS and run-time services: program, standard output, heap, files, run-time errors.
#include <cstdint>

#include "platform/ShortString.h"

// Program.
ShortString FirstArgument();  // empty when there is none
[[noreturn]] void ProgramEnd(uint8_t exitCode);

// Standard output, guarded: a failed write is a run-time error.
void StdoutWrite(const ShortString& text);
void StdoutWriteInt(int32_t value);
void StdoutWriteLn();

// Heap. Allocation of a block that does not fit is run-time error 203; releasing a block the
// heap did not give is 204; releasing 0 bytes does nothing.
int32_t HeapFreeBytes();
uint8_t* HeapAllocate(uint16_t size);
void HeapRelease(uint8_t* block, uint16_t size);

// Files of one-byte records. Only the open is unguarded: it leaves its error code pending
// for FileFetchError. Every other call ends the program with a run-time error on failure.
struct FileVar {
    int32_t Handle;  // 0 while closed
    uint8_t NameLen;
    uint8_t Name[79];
};

void FileAssign(FileVar& f, const ShortString& name);  // keeps the first 79 characters
void FileSetOpenMode(uint8_t mode);                    // 0 read, 1 write, 2 both; stays set
void FileOpenExisting(FileVar& f);
uint8_t FileFetchError();                                    // the pending code, which is cleared
void FileRead(FileVar& f, uint8_t* buffer, uint16_t count);  // fewer bytes left is error 100
int32_t FileLength(FileVar& f);
int32_t FilePosition(FileVar& f);
void FileClose(FileVar& f);

// Ends the program with run-time error n: the message on the standard output, exit code n.
[[noreturn]] void RunTimeError(uint8_t n);
