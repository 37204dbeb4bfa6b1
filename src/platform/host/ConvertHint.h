#pragma once
// The command a refused picture's hint gives: one that runs where the user is, and makes a
// picture the viewer shows.
#include <string>

// The converter's output beside the picture: the last extension of the file's own name
// gives way to "-320.pcx" (photo.png.pcx -> photo.png-320.pcx, dir.v2/x -> dir.v2/x-320.pcx).
std::string ConvertedName(const std::string& path);

// The converter as a shell runs it from the folder cwd: its name when a folder of PATH
// holds it; else the one beside the viewer, in its own folder (an install's bin) or in the
// source tree's tools/ for a build in build/TYPE/, as a path from cwd when it lies below
// cwd, else from the root; else its name.
std::string ConverterWord(const std::string& viewer, const std::string& cwd, const char* path);

// "CONVERTER NAME OUTPUT": the two names as a shell reads them back, never as options.
std::string ConvertCommand(const std::string& converter, const std::string& name);
