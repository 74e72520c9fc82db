// Stands in for Al-Mail16's AlMail.exe: registers the window class "almail" only after a delay
// (500 ms unless told otherwise), with "accepts dropped files" set, so that a sender sees
// Al-Mail as not running at first (see fake_common.h for the options).
#include "fake_common.h"

int main(int argc, char** argv) {
    fake::CFake fake("almail16", argc, argv);
    fake.Record({});
    fake.Run("almail", 500, 3000, true);
}
