// Stands in for Al-Mail16's AlSend.exe: takes the message file from "/H=NAME", records it and
// exits (see fake_common.h for the options).
#include "fake_common.h"

int main(int argc, char** argv) {
    fake::CFake fake("alsend", argc, argv);
    fake.Record(fake::ArgAfter(fake.Args(), "/H="));
    fake.Run(nullptr, 0, 0, false);
}
