// Stands in for Al-Mail16's AlSend.exe: records its command line and a copy of the file
// named after "/H=" (see fake_win32.h), then ends.
#include "fake_win32.h"

int wmain() {
    fake::Record(L"alsend", fake::ArgAfter(L"/H="));
    return 0;
}
