// Stands in for Al-Mail32's AlMail.exe: takes the message file from "/file:NAME", registers
// the window class "ALMail32Class" and keeps running (see fake_common.h for the options).
#include "fake_common.h"

int main(int argc, char** argv) {
    fake::CFake fake("almail32", argc, argv);
    fake.Record(fake::ArgAfter(fake.Args(), "/file:"));
    fake.Run("ALMail32Class", 0, 3000, true);
}
