#pragma once
/// Where the mailers' programs run: the platform's IProgramPlaces.
///
/// On Windows every program runs here. On Linux a program whose name ends in ".exe" (letter
/// case ignored) is a Windows program at its Linux path inside a Wine prefix: the prefix is
/// WINEPREFIX from the environment, else the mailer's WinePrefix setting, else Wine's own
/// default. Such a program is started in that prefix through tessora-winwin.exe with the
/// exact command line the adapter built (see platform/command_line.h), every file path
/// argument turned into its Windows form ("/tmp/m.txt" is "Z:\tmp\m.txt", as Wine maps "/";
/// also after a switch: "/file:/tmp/m.txt" is "/file:Z:\tmp\m.txt"), and its windows are looked
/// up by the same helper, running in the prefix and asked over a pipe (a lookup is then a line,
/// not a start of Wine). TMPDIR is never changed for what runs under Wine: Wine keeps its
/// server's socket under it, and another TMPDIR would mean another server that sees none of the
/// mailer's windows.
///
/// tessora-winwin.exe is the one cross-built for Windows (scripts/build-windows.sh): named by
/// TESSORA_WINWIN, else found beside the running program or in ../lib/tessora from it.

#include <memory>

#include "core/system/program_places.h"

namespace tessora {

std::unique_ptr<IProgramPlaces> CreateProgramPlaces();

}  // namespace tessora
