// Modules: the shared libraries of other modules qelfea loads at startup, and the installed data.
#pragma once

#include <filesystem>
#include <string>

// Loads the modules named by QEL_MODULE_PATH: ':'-separated entries, each a shared library or a
// folder standing for every lib*.so file in it (in name order). Loading a module runs its
// registration entry (ZOR_MODULE_ENTRY), so its providers and frames serve the panels opened
// after. A relative entry is taken from the current folder, never searched for. False with the
// reason in oError when an entry cannot be loaded; the modules loaded before stay.
bool LoadModules(std::string& oError);

// When QEL_RESOURCE_PATH is not set and qelfea is installed (share/qelfea/resources beside its
// bin folder), sets it to that folder, so the installed catalogs are read.
void UseInstalledCatalogs(const char* iArgv0);

// The folder of the running program.
std::filesystem::path ProgramFolder(const char* iArgv0);
// share/qelfea beside the program's bin folder when qelfea is installed, else empty.
std::filesystem::path InstalledData(const char* iArgv0);
