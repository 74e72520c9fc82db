#pragma once
/// windows.h for the Windows services, included after every project header of a file: the
/// system's macros would otherwise rename or replace the project's own names (FindWindow of
/// IWindowSystem becomes FindWindowW; REG_SZ and ERROR_SUCCESS of the settings store are
/// macros there). Headers of this folder never include it.

#include <windows.h>

#undef FindWindow
